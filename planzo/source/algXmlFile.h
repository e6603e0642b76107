#pragma once

// The file ends of the framework's XML formats ("alg_data", "algorithm_v2"): the error ids a
// reader and writer of a named file report.

#include <string>

class CxmlNode;

namespace platform {
class CfileStream;
} // namespace platform

namespace alg {
namespace _private {

/// Opens `file` for reading into `in`; `CthrowBase` ERR_FILEOPEN (14) with the file name (and
/// the system's text) when it cannot. The XML reader's path form would report an existing but
/// unreadable file as a parse error instead.
void openXmlFile(platform::CfileStream& in, const std::string& file);

/// Writes the tree `root` to `file` through a temporary file and a rename, so an old file stays
/// when anything fails; a file that cannot be written gives `CthrowBase` ERR_FILECREAT (13) with
/// the file name (the system's text as extra information).
void writeXmlFile(const std::string& file, const CxmlNode& root);

} // namespace _private
} // namespace alg
