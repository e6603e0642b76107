#pragma once

#include <xercesc/sax2/DefaultHandler.hpp>

class CxmlNode;

/// Builds a `CxmlNode` tree from the parser's events: elements become nodes, attributes are
/// appended in the order reported, text that is not only white space is appended to the value
/// of the element it belongs to, and text from a CDATA section sets the node's CDATA flag.
/// Every external entity the document or schema names resolves to nothing, so no file outside
/// the document is ever opened. Errors end the parse.
class CmyHandler : public xercesc::DefaultHandler
{
public:
    /// `root` receives the document element; it must outlive the handler.
    explicit CmyHandler(CxmlNode& root);

    void startElement(const XMLCh* const uri, const XMLCh* const localname,
        const XMLCh* const qname, const xercesc::Attributes& attrs) override;
    void endElement(
        const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname) override;
    void characters(const XMLCh* const chars, const XMLSize_t length) override;
    void startCDATA() override;
    void endCDATA() override;

    /// An empty input source for every entity (external DTD subsets, external general and
    /// parameter entities, schemas named by a schema).
    xercesc::InputSource* resolveEntity(
        const XMLCh* const publicId, const XMLCh* const systemId) override;

    void warning(const xercesc::SAXParseException& exc) override;
    /// Records that the error was not fatal and throws a copy of `exc`.
    void error(const xercesc::SAXParseException& exc) override;
    /// Records that the error was fatal and throws a copy of `exc`.
    void fatalError(const xercesc::SAXParseException& exc) override;

    /// True when the last error reported was a fatal one (a malformed document), false for a
    /// recoverable one (a validity error).
    bool lastErrorFatal() const { return m_lastErrorFatal; }

private:
    CxmlNode& m_root;
    CxmlNode* m_current = nullptr;
    bool m_cdata = false;
    bool m_lastErrorFatal = false;
};
