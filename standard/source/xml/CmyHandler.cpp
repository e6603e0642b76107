/*
 * Builds a `CxmlNode` tree from the parser's events. `m_current` is the open element: it is null
 * before the document element, which reuses the caller's root, and each nested element becomes a
 * new node under it. `endElement` climbs back up. Text is appended to the open node's value, and
 * the CDATA flag follows the section events. Errors record their severity and throw, ending the
 * parse.
 */
#include "CmyHandler.h"

#include "CxmlNode.h"
#include "xmlText.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>

using namespace xercesc;

namespace {

// Only these four characters count as blank, so indentation between elements never reaches a
// node's value.
bool isWhiteSpaceOnly(const XMLCh* chars, XMLSize_t length)
{
    for (XMLSize_t i = 0; i < length; ++i) {
        const XMLCh c = chars[i];
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
            return false;
    }
    return true;
}

} // namespace

CmyHandler::CmyHandler(CxmlNode& root)
    : m_root(root)
{
}

void CmyHandler::startElement(
    const XMLCh* const, const XMLCh* const, const XMLCh* const qname, const Attributes& attrs)
{
    const std::string name = xmlText::toUtf8(qname);
    if (!m_current) {
        // The document element: the caller's root keeps what it held, the document's
        // attributes and children follow.
        m_current = &m_root;
        m_root.setNodeName(name);
    } else {
        // The constructor inserts the node into its parent's children, so the tree owns it.
        m_current = new CxmlNode(name, m_current);
    }
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i)
        m_current->insertAttribute(
            xmlText::toUtf8(attrs.getQName(i)), xmlText::toUtf8(attrs.getValue(i)));
}

void CmyHandler::endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const)
{
    if (!m_current)
        return;
    // Children of an XML node are XML nodes; above the document element reading ends.
    m_current = m_current == &m_root ? nullptr : static_cast<CxmlNode*>(m_current->ndGetParent());
}

void CmyHandler::characters(const XMLCh* const chars, const XMLSize_t length)
{
    if (!m_current || isWhiteSpaceOnly(chars, length))
        return;
    if (m_cdata)
        m_current->setObjectTypeCDATA(true);
    // The parser may report one text in several chunks; appending joins them.
    m_current->m_value += xmlText::toUtf8(chars, length);
}

void CmyHandler::startCDATA()
{
    m_cdata = true;
}

void CmyHandler::endCDATA()
{
    m_cdata = false;
}

InputSource* CmyHandler::resolveEntity(const XMLCh* const, const XMLCh* const systemId)
{
    // A zero-length buffer, so every resolved entity reads as empty.
    static const XMLByte nothing[] = { 0 };
    // The parser owns the returned source.
    return new MemBufInputSource(nothing, 0, systemId ? systemId : u"", false);
}

void CmyHandler::warning(const SAXParseException&)
{
}

void CmyHandler::error(const SAXParseException& exc)
{
    m_lastErrorFatal = false;
    // Throwing stops the parse; the caller tells the cases apart through `lastErrorFatal`.
    throw SAXParseException(exc);
}

void CmyHandler::fatalError(const SAXParseException& exc)
{
    m_lastErrorFatal = true;
    throw SAXParseException(exc);
}
