#pragma once

// Helpers shared by the movement and sensor parts of the scene XML. Internal to the library.

#include "Cfsmatrix.h"

#include <string>

class CxmlNode;

namespace scan {
namespace sceneXml {

/// The text of attribute `name`, empty when the element lacks it.
std::string attribute(const CxmlNode& element, const char* name);

/// True when the text, turned to lower case (classic locale), is "true"; "1" and the rest are
/// false.
bool isTrue(const std::string& text);

/// The matrix in the first child `name` of `parent` into `m`; false, with `m` unchanged, when
/// there is no such child. A text that is not exactly 16 numbers (white space around and
/// between them allowed) throws `CscanThrow` ERR_IO_MATRIX with `name`.
bool readMatrix(const CxmlNode& parent, const char* name, core::Cfsmatrix<double, 4>& m);

/// Appends a child `name` holding the matrix text (16 numbers, each followed by one blank).
void writeMatrix(CxmlNode& parent, const char* name, const core::Cfsmatrix<double, 4>& m);

} // namespace sceneXml
} // namespace scan
