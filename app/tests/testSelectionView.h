#pragma once

// The view of the selection tests of the scene objects.

#include "Carray.h"
#include "Cpolygon2.h"

#include <vector>

// Row-major orthographic view of half size 1 on a 100 × 100 viewport: (x, y) maps to window
// ((x + 1) · 50, (y + 1) · 50).
struct Tview
{
    double mv[4][4] = { { 1, 0, 0, 0 }, { 0, 1, 0, 0 }, { 0, 0, 1, 0 }, { 0, 0, 0, 1 } };
