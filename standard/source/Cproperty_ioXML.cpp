#include "Cproperty_ioXML.h"

// The XML format of property sets, and the whole-registry XML reads and writes of
// Cproperty_io, which need the same element names.

#include "CpropItem.h"
#include "Csingleton.h"
#include "CxmlNode.h"
#include "CxmlNode_io.h"
#include "platform/PfileStream.h"

#include <memory>
#include <sstream>
#include <vector>

namespace {

bool isBlank(const std::string& text)
{
    return text.find_first_not_of(" \t\n\v\f\r") == std::string::npos;
}

// The attribute "name" of an element, "" when it has none.
std::string nameOf(const CxmlNode& element)
{
    std::string name;
    element.searchAttribute(Cproperty_ioXML::xmlAttribName(), name);
    return name;
}

const CxmlNode& asXmlNode(const Cnode* node)
{
    // Every child of an XML node is an XML node: trees are built only through CxmlNode.
    return *static_cast<const CxmlNode*>(node);
}

// True when `element` is the element of a set: "property" with the attribute "name".
bool isSetElement(const CxmlNode& element)
{
    std::string name;
    return element.getNodeName() == Cproperty_ioXML::xmlTokenName()
        && element.searchAttribute(Cproperty_ioXML::xmlAttribName(), name);
}

// A copy of `element` with only its name, its attribute "name" (empty when it has none) and
// its text.
std::unique_ptr<CxmlNode> shallowCopy(const CxmlNode& element)
{
    auto copy = std::make_unique<CxmlNode>(element.getNodeName());
    copy->insertAttribute(Cproperty_ioXML::xmlAttribName(), nameOf(element));
    copy->setNodeValue(element.getNodeValue());
    return copy;
}

} // namespace

Cproperty_ioXML::Cproperty_ioXML(const Cproperty& set)
    : Cproperty_io(set)
{
}

Cproperty_ioXML::~Cproperty_ioXML() = default;

std::string Cproperty_ioXML::xmlMainLine()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
}

std::string Cproperty_ioXML::xmlTokenEntry()
{
    return "Configuration";
}

std::string Cproperty_ioXML::xmlTokenName()
{
    return "property";
}

std::string Cproperty_ioXML::xmlTokenAttrib()
{
    return "attrib";
}

std::string Cproperty_ioXML::xmlAttribName()
{
    return "name";
}

// --- elements ---

void Cproperty_ioXML::fillElement(CxmlNode& element) const
{
    set().getCnfParams();
    element.insertAttribute(xmlAttribName(), set().prGetName());
    for (const CpropItem* item : set().prGetList()) {
        // The value text as a file holds it (`getVal` may show a value that could not be read
        // back; the file writer refuses it).
        std::ostringstream value;
        item->writeVal(value, true);
        CxmlNode* attrib = element.insertNode(xmlTokenAttrib(), value.str());
        attrib->insertAttribute(xmlAttribName(), item->getName());
    }
}

bool Cproperty_ioXML::isOwnElement(const CxmlNode& element) const
{
    std::string name;
    return element.getNodeName() == xmlTokenName() && element.searchAttribute(xmlAttribName(), name)
        && name == set().prGetName();
}

void Cproperty_ioXML::write(CxmlNode& parent) const
{
    // Built completely before the parent takes it: a failure leaves the parent as it was.
    auto element = std::make_unique<CxmlNode>(xmlTokenName());
    fillElement(*element);
    parent.insertNode(element.release());
}

void Cproperty_ioXML::readElement(const CxmlNode& element) const
{
    for (const Cnode* node : element.ndGetChildList()) {
        const CxmlNode& attrib = asXmlNode(node);
        std::string key;
        if (attrib.getNodeName() != xmlTokenAttrib()
            || !attrib.searchAttribute(xmlAttribName(), key))
            continue;
        if (CpropItem* item = set().prSearch(key))
            item->setVal(attrib.getNodeValue(), true);
    }
    set().setCnfParams();
}

void Cproperty_ioXML::read(const CxmlNode& parent) const
{
    for (const Cnode* node : parent.ndGetChildList()) {
        const CxmlNode& child = asXmlNode(node);
        if (isOwnElement(child)) {
            readElement(child);
            return;
        }
    }
}

void Cproperty_ioXML::readDocument(const CxmlNode& root) const
{
    // A document written for this set alone has the set's element as its root.
    if (isOwnElement(root))
        readElement(root);
    else
        read(root);
}

// --- documents on streams ---

void Cproperty_ioXML::write(std::ostream& out) const
{
    CxmlNode root(xmlTokenName());
    fillElement(root);
    CxmlNode_io::write(out, root, CxmlNode_io::CxmlParams());
}

void Cproperty_ioXML::read(std::istream& in) const
{
    CxmlNode root;
    CxmlNode_io::read(in, root, CxmlNode_io::CxmlParams());
    readDocument(root);
    set().setCnfParams();
}

// --- files ---

void Cproperty_ioXML::read(const std::string& file) const
{
    const std::string path = absoluteName(file);
    platform::CfileStream in;
    openForReading(path, in);
    read(in);
}

void Cproperty_ioXML::write(const std::string& file, bool drop) const
{
    const std::string path = absoluteName(file);
    std::string old;
    // An empty file (what dropping the only set leaves) holds no document and no other set.
    const bool exists = readFileIfExists(path, old) && !isBlank(old);

    std::ostringstream text;
    CxmlNode oldRoot;
    if (exists) {
        // A file that is not well-formed throws here, before anything is written.
        std::istringstream in(old);
        CxmlNode_io::read(in, oldRoot, CxmlNode_io::CxmlParams());
    }

    if (!exists || isOwnElement(oldRoot)) {
        // No file, or a document of this set alone: the new document is the set's alone.
        if (!drop)
            write(text);
    } else {
        // The document of another set alone becomes a file of sets with that set as its first
        // element: rebuilt under its own root it would lose its name and could not be read.
        const bool otherSetAlone = isSetElement(oldRoot);
        if (otherSetAlone && drop)
            return;
        std::vector<const Cnode*> children;
        if (otherSetAlone)
            children.push_back(&oldRoot);
        else
            children.assign(oldRoot.ndGetChildList().begin(), oldRoot.ndGetChildList().end());
        CxmlNode newRoot(otherSetAlone ? xmlTokenEntry() : oldRoot.getNodeName());
        bool replaced = false;
        for (const Cnode* node : children) {
            const CxmlNode& child = asXmlNode(node);
            std::string name;
            if (child.searchAttribute(xmlAttribName(), name) && name == set().prGetName()) {
                replaced = true;
                if (!drop)
                    write(newRoot);
                continue;
            }
            // Only what the format uses is kept, two levels deep.
            std::unique_ptr<CxmlNode> copy = shallowCopy(child);
            for (const Cnode* grandChild : child.ndGetChildList())
                copy->insertNode(shallowCopy(asXmlNode(grandChild)).release());
            newRoot.insertNode(copy.release());
        }
        if (!replaced && !drop)
            write(newRoot);
        CxmlNode_io::write(text, newRoot, CxmlNode_io::CxmlParams());
    }

    writeFile(path, text.str());
}

// --- whole registry ---

void Cproperty_io::writeAllXML(const std::string& file)
{
    const std::string path = absoluteName(file);
    CxmlNode root(Cproperty_ioXML::xmlTokenEntry());
    {
        core::CclassLockGuard guard(Cproperty::propLock());
        for (const Cproperty* set : Cproperty::propContainer())
            Cproperty_ioXML(*set).write(root);
    }
    std::ostringstream text;
    CxmlNode_io::write(text, root, CxmlNode_io::CxmlParams());
    writeFile(path, text.str());
}

void Cproperty_io::readAllXML(const std::string& file)
{
    const std::string path = absoluteName(file);
    platform::CfileStream in;
    openForReading(path, in);
    // Parsed before the registry lock is taken: the registry does not wait for the parser.
    CxmlNode root;
    CxmlNode_io::read(in, root, CxmlNode_io::CxmlParams());
    core::CclassLockGuard guard(Cproperty::propLock());
    for (Cproperty* set : Cproperty::propContainer())
        Cproperty_ioXML(*set).readDocument(root);
}
