#pragma once

/// Registers the workbench's embedded Qt resources (icons, splash image, colour bar under
/// ":/new/prefix1/"). They live in the static core library, whose resource object the linker
/// would otherwise leave out; every widget that shows them calls this first. Any number of calls
/// register once. GUI thread only.
void initAppResources();
