/*
 * Shared XML helpers for scene files: attribute text with an empty default, a case-insensitive
 * "true" test, and reading and writing a 4×4 matrix as number text.
 */
#include "sceneXml.h"

#include "CxmlNode.h"
#include "scn/CscanThrow.h"
#include "xmlNumberText.h"

#include <boost/algorithm/string/case_conv.hpp>
#include <locale>

namespace scan {
namespace sceneXml {

std::string attribute(const CxmlNode& element, const char* name)
{
    std::string value;
    element.searchAttribute(name, value);
    return value;
}

bool isTrue(const std::string& text)
{
    return boost::algorithm::to_lower_copy(text, std::locale::classic()) == "true";
}

bool readMatrix(const CxmlNode& parent, const char* name, core::Cfsmatrix<double, 4>& m)
{
    const CxmlNode* node = parent.searchNode(name, nullptr);
    if (node == nullptr)
        return false;
    // A missing child returns false, but a present child with malformed text throws, so callers
    // can tell an absent matrix from a broken one.
    if (!readMatrixText(node->getNodeValue(), m))
        CORE_THROW(CscanThrow(CscanThrow::ERR_IO_MATRIX, std::c_empty) << name);
    return true;
}

void writeMatrix(CxmlNode& parent, const char* name, const core::Cfsmatrix<double, 4>& m)
{
    parent.insertNode(name, matrixText(m));
}

} // namespace sceneXml
} // namespace scan
