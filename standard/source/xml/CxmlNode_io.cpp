#include "CxmlNode_io.h"

#include "CinputStdStreamSource.h"
#include "Clog.h"
#include "CmyHandler.h"
#include "CstreamOutput.h"
#include "CxmlNode.h"
#include "CxmlThrow.h"
#include "platform/PatomicFile.h"
#include "platform/PfileStream.h"
#include "platform/Psystem.h"
#include "xmlText.h"

#include <boost/filesystem/operations.hpp>
#include <memory>
#include <mutex>
#include <new>
#include <sstream>
#include <utility>
#include <vector>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/common/Grammar.hpp>

using namespace xercesc;

namespace {

// Created while the library loads and never destroyed: a read or write may still run while
// the process exits.
alignas(CsemThread) unsigned char s_semStorage[sizeof(CsemThread)];

/// How many entity references one document may expand. The documents of this system define
/// no entities; the limit stops a document whose entities expand into each other
/// exponentially.
const unsigned s_entityExpansionLimit = 10000;

/// The deepest element nesting the writer accepts. The XML library's serializer recurses once
/// per level and pretty printing indents every level, so a deeper tree would exhaust the stack
/// or write gigabytes of blanks.
const unsigned s_maxWriteDepth = 4096;

const char* const s_outOfMemory = "out of memory";

/// The encoding name of the option `encoding`.
const XMLCh* encodingName(int encoding)
{
    switch (encoding) {
    case 1:
        return u"UTF-16";
    case 2:
        return u"ISO-8859-1";
    default:
        return u"UTF-8";
    }
}

/// Releases an object of the XML library's DOM when the scope ends.
template <class T> class Creleased
{
public:
    explicit Creleased(T* object = nullptr)
        : m_object(object)
    {
    }
    ~Creleased()
    {
        if (m_object)
            m_object->release();
    }
    Creleased(const Creleased&) = delete;
    Creleased& operator=(const Creleased&) = delete;

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    /// Hands the object to a new owner (a document adopting its document type).
    T* take() { return std::exchange(m_object, nullptr); }

private:
    T* m_object;
};

/// Keeps the first error the serializer reports; stops it at an error, lets warnings pass.
class CwriteErrors : public DOMErrorHandler
{
public:
    bool handleError(const DOMError& error) override
    {
        if (error.getSeverity() == DOMError::DOM_SEVERITY_WARNING)
            return true;
        if (m_message.empty())
            m_message = xmlText::message(error.getMessage());
        return false;
    }
    const std::string& message() const { return m_message; }

private:
    std::string m_message;
};

[[noreturn]] void throwWriteError(const std::string& message)
{
    CORE_THROW(CxmlThrow(CxmlThrow::XML_WRITE_ERROR, std::c_empty) << message);
}

/// Tree text converted for the DOM. A NUL character cannot be written in XML and would cut the
/// text short, so it is refused with CxmlThrow XML_WRITE_ERROR.
class CdomText
{
public:
    explicit CdomText(const std::string& text)
        : m_text(refuseNul(text))
    {
    }
    operator const XMLCh*() const { return m_text.get(); }

private:
    static const std::string& refuseNul(const std::string& text)
    {
        const std::size_t nul = text.find('\0');
        if (nul != std::string::npos)
            throwWriteError("NUL-Zeichen im Text \"" + text.substr(0, nul) + "\"");
        return text;
    }

    xmlText::Cutf16 m_text;
};

/// Sets the attributes of `node` on `element` in list order, except those named `skip`.
/// They are plain (not namespace-aware) attributes, as the elements are: the serializer writes
/// them as they stand and adds no declarations of its own below the document element.
void setAttributes(DOMElement* element, const CxmlNode& node, const std::string& skip)
{
    for (const CxmlNode::Tattribute& attribute : node.getAttributeLst()) {
        if (attribute.name != skip)
            element->setAttribute(CdomText(attribute.name), CdomText(attribute.value));
    }
}

/// The namespace of the document element "p:doc": the value of its first attribute "xmlns:p",
/// whose name `declaration` receives. Empty for a root without prefix (it is written exactly as
/// the tree holds it, a default namespace declaration included) and when there is no such
/// attribute.
std::string documentNamespace(const CxmlNode& root, std::string& declaration)
{
    const std::string& name = root.getNodeName();
    const std::size_t colon = name.find(':');
    declaration.clear();
    if (colon == std::string::npos)
        return std::string();
    std::string uri;
    if (root.searchAttribute("xmlns:" + name.substr(0, colon), uri))
        declaration = "xmlns:" + name.substr(0, colon);
    return uri;
}

/// Appends `value` as CDATA. A section cannot hold "]]>", so the value is cut after each "]]"
/// that such an end marker begins with, and the pieces go into adjacent sections; a reader joins
/// the text of adjacent sections, so the value reads back unchanged.
void appendCdata(DOMDocument* doc, DOMElement* element, const std::string& value)
{
    std::size_t start = 0;
    for (std::size_t end = value.find("]]>"); end != std::string::npos;
         end = value.find("]]>", end + 2)) {
        element->appendChild(doc->createCDATASection(CdomText(value.substr(start, end + 2 - start))));
        start = end + 2;
    }
    element->appendChild(doc->createCDATASection(CdomText(value.substr(start))));
}

/// Appends the elements of the children of `root` below `rootElement`, depth first, without
/// recursion.
void appendChildren(DOMDocument* doc, DOMElement* rootElement, const CxmlNode& root)
{
    struct Tpending
    {
        const CxmlNode* node;
        DOMElement* parent;
        unsigned depth;
    };
    std::vector<Tpending> pending;
    const auto pushChildren
        = [&pending](const CxmlNode& node, DOMElement* element, unsigned depth) {
              const Cnode::TchildList& children = node.ndGetChildList();
              // Reversed, so that the children come off the stack in document order.
              for (auto it = children.rbegin(); it != children.rend(); ++it)
                  pending.push_back(Tpending { static_cast<const CxmlNode*>(*it), element, depth });
          };
    pushChildren(root, rootElement, 2);
    while (!pending.empty()) {
        const Tpending item = pending.back();
        pending.pop_back();
        if (item.depth > s_maxWriteDepth)
            throwWriteError(
                "Elemente tiefer als " + std::to_string(s_maxWriteDepth) + " Ebenen verschachtelt");
        const CxmlNode& node = *item.node;
        DOMElement* element = doc->createElement(CdomText(node.getNodeName()));
        if (node.isObjectTypeCDATA())
            appendCdata(doc, element, node.getNodeValue());
        else
            element->appendChild(doc->createTextNode(CdomText(node.getNodeValue())));
        item.parent->appendChild(element);
        setAttributes(element, node, std::string());
        pushChildren(node, element, item.depth + 1);
    }
}

DOMDocumentType* createDocumentType(DOMImplementation* impl, const CxmlNode_io::CxmlParams& params)
{
    return impl->createDocumentType(CdomText(params.docTypeName), CdomText(params.docTypePublicId),
        CdomText(params.docTypeSystemId));
}

void writeDocument(std::ostream& out, const CxmlNode& root, const CxmlNode_io::CxmlParams& params)
{
    try {
        DOMImplementation* impl = DOMImplementationRegistry::getDOMImplementation(u"Core");
        if (!impl)
            throwWriteError("DOM implementation \"Core\" not available");

        Creleased<DOMDocumentType> docType(
            params.docTypeName.empty() ? nullptr : createDocumentType(impl, params));
        std::string declaration;
        const std::string uri = documentNamespace(root, declaration);
        const CdomText rootUri(uri);
        Creleased<DOMDocument> doc(
            impl->createDocument(uri.empty() ? nullptr : static_cast<const XMLCh*>(rootUri),
                CdomText(root.getNodeName()), docType.get()));
        docType.take(); // the document owns its type now

        DOMElement* rootElement = doc->getDocumentElement();
        // The root's own value is always plain text.
        rootElement->appendChild(doc->createTextNode(CdomText(root.getNodeValue())));
        if (params.useStyleSheet) {
            const std::string data
                = "type=\"" + params.styleSheetType + "\" href=\"" + params.styleSheetHref + "\"";
            // "xml-stylesheet" is the target readers of style-sheet links look for; a colon in
            // the target would make the file unreadable for a namespace-aware parser.
            doc->insertBefore(
                doc->createProcessingInstruction(u"xml-stylesheet", CdomText(data)), rootElement);
        }
        // A document made in a namespace declares its prefix on the document element by itself;
        // the tree's own declaration of it would be written a second time.
        setAttributes(rootElement, root, uri.empty() ? std::string() : declaration);
        appendChildren(doc.get(), rootElement, root);

        auto* implLs = static_cast<DOMImplementationLS*>(impl);
        Creleased<DOMLSSerializer> serializer(implLs->createLSSerializer());
        CwriteErrors errors;
        DOMConfiguration* config = serializer->getDomConfig();
        config->setParameter(XMLUni::fgDOMWRTFormatPrettyPrint, true);
        config->setParameter(XMLUni::fgDOMErrorHandler, static_cast<DOMErrorHandler*>(&errors));
        Creleased<DOMLSOutput> output(implLs->createLSOutput());
        output->setEncoding(encodingName(params.encoding));
        CstreamOutput target(out);
        output->setByteStream(&target);
        const bool written = serializer->write(doc.get(), output.get());
        if (!errors.message().empty())
            throwWriteError(errors.message());
        if (!written)
            throwWriteError("serializer failed");
        if (!target.good())
            throwWriteError("Ausgabe-Stream fehlerhaft");
    } catch (const DOMException& ex) {
        throwWriteError(xmlText::message(ex.getMessage()));
    } catch (const XMLException& ex) {
        throwWriteError(xmlText::message(ex.getMessage()));
    } catch (const OutOfMemoryException&) {
        throwWriteError(s_outOfMemory);
    }
}

/// Reports a parse error: logs it and throws it as CxmlThrow XML_ERROR_SAX with the throw site
/// of this reader. A fatal error (a malformed document) is logged as the exception, an Error of
/// level 400, and counts as logged; a validity error is logged as an Info of level 200 and is
/// left for the caller to log.
[[noreturn]] void throwParseError(const SAXParseException& ex, bool fatal)
{
    try {
        CORE_THROW(CxmlThrow(CxmlThrow::XML_ERROR_SAX, std::c_empty)
            << xmlText::message(ex.getMessage()) << std::to_string(ex.getLineNumber())
            << std::to_string(ex.getColumnNumber()));
    } catch (const CxmlThrow& error) {
        if (fatal)
            error.getErrStr(true);
        else
            Clog(ClogDefs::LT_INFO, 200) << error.getErrStr(false);
        throw;
    }
}

void readDocument(std::istream& in, CxmlNode& root, const CxmlNode_io::CxmlParams& params)
{
    CmyHandler handler(root);
    SecurityManager security;
    security.setEntityExpansionLimit(s_entityExpansionLimit);
    try {
        std::unique_ptr<SAX2XMLReader> reader(XMLReaderFactory::createXMLReader());
        reader->setFeature(XMLUni::fgSAX2CoreNameSpaces, true);
        reader->setFeature(XMLUni::fgSAX2CoreNameSpacePrefixes, true);
        reader->setFeature(XMLUni::fgXercesSchema, true);
        reader->setFeature(XMLUni::fgXercesSchemaFullChecking, true);
        reader->setFeature(XMLUni::fgSAX2CoreValidation, params.validate);
        if (params.validate)
            reader->setFeature(XMLUni::fgXercesDynamic, false);
        // Nothing outside the document is read: no external DTD, no schema the document names,
        // and no entity the resolver does not supply (it supplies an empty one for each).
        reader->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
        reader->setFeature(XMLUni::fgXercesLoadSchema, false);
        reader->setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
        reader->setProperty(XMLUni::fgXercesSecurityManager, &security);

        reader->setContentHandler(&handler);
        reader->setLexicalHandler(&handler);
        reader->setErrorHandler(&handler);
        reader->setEntityResolver(&handler);

        if (params.validate && !params.schema.empty()) {
            reader->setFeature(XMLUni::fgXercesUseCachedGrammarInParse, true);
            MemBufInputSource schema(params.schema.data(), params.schema.size(), u"schema", false);
            reader->loadGrammar(schema, Grammar::SchemaGrammarType, true);
        }
        CinputStdStreamSource source(in.rdbuf());
        reader->parse(source);
    } catch (const SAXParseException& ex) {
        throwParseError(ex, handler.lastErrorFatal());
    } catch (const XMLException& ex) {
        CORE_THROW(
            CxmlThrow(CxmlThrow::XML_ERROR, std::c_empty) << xmlText::message(ex.getMessage()));
    } catch (const SAXException& ex) {
        CORE_THROW(
            CxmlThrow(CxmlThrow::XML_ERROR, std::c_empty) << xmlText::message(ex.getMessage()));
    } catch (const OutOfMemoryException&) {
        CORE_THROW(CxmlThrow(CxmlThrow::XML_ERROR, std::c_empty) << s_outOfMemory);
    }
}

/// Runs `body` under `s_sem` with the XML library initialised, and terminates the library
/// before anything `body` throws reaches the caller.
template <class F> void withXmlLibrary(F&& body)
{
    std::lock_guard<CsemThread> lock(CxmlNode_io::s_sem);
    try {
        XMLPlatformUtils::Initialize();
    } catch (const XMLException& ex) {
        CORE_THROW(CxmlThrow(CxmlThrow::XML_INIT_ERROR, std::c_empty)
            << xmlText::message(ex.getMessage()));
    } catch (const OutOfMemoryException&) {
        CORE_THROW(CxmlThrow(CxmlThrow::XML_INIT_ERROR, std::c_empty) << s_outOfMemory);
    }
    try {
        body();
    } catch (...) {
        try {
            XMLPlatformUtils::Terminate();
        } catch (...) {
            // The body's failure is the one the caller hears of.
        }
        throw;
    }
    try {
        XMLPlatformUtils::Terminate();
    } catch (const XMLException& ex) {
        CORE_THROW(CxmlThrow(CxmlThrow::XML_DEINIT_ERROR, std::c_empty)
            << xmlText::message(ex.getMessage()));
    }
}

} // namespace

CsemThread& CxmlNode_io::s_sem = *new (s_semStorage) CsemThread;

CxmlNode_io::CxmlParams::CxmlParams() = default;

void CxmlNode_io::read(std::istream& in, CxmlNode& root, const CxmlParams& params)
{
    withXmlLibrary([&] { readDocument(in, root, params); });
}

void CxmlNode_io::read(
    const boost::filesystem::path& file, CxmlNode& root, const CxmlParams& params)
{
    boost::system::error_code error;
    if (!boost::filesystem::is_regular_file(file, error))
        CORE_THROW(CthrowBase(CthrowBase::ERR_FILEOPEN, std::c_empty) << file.string());
    // A file that exists but cannot be opened reads as an empty document, which the parser
    // reports.
    platform::CfileStream in(file.string(), std::ios::in | std::ios::binary);
    read(in, root, params);
}

void CxmlNode_io::write(std::ostream& out, const CxmlNode& root, const CxmlParams& params)
{
    if (root.getNodeName().empty())
        return;
    withXmlLibrary([&] { writeDocument(out, root, params); });
}

void CxmlNode_io::write(
    const boost::filesystem::path& file, const CxmlNode& root, const CxmlParams& params)
{
    if (root.getNodeName().empty())
        return;
    // The whole document is made before the file is opened: a failure on the way (a tree XML
    // cannot hold, no memory) leaves the file as it was, also where it is written in place.
    std::ostringstream text(std::ios::out | std::ios::binary);
    write(text, root, params);
    const std::string bytes = text.str();
    text.str(std::string());
    platform::CatomicFile target(file.string());
    if (!target.open())
        CORE_THROW(CthrowBase(CthrowBase::ERR_FILESAVE, platform::errorText(target.error()))
            << file.string());
    if (!target.write(bytes.data(), bytes.size()) || !target.commit())
        CORE_THROW(CthrowBase(CthrowBase::ERR_FILESAVE, platform::errorText(target.error()))
            << file.string());
}
