/*
 * Tests CxmlNode_io, which reads XML from streams or files into a CxmlNode tree and writes a tree
 * back under the options of CxmlParams. Helpers turn a tree into one comparable text, and round
 * trips write, read again and compare dumps with attributes sorted, because the writer orders
 * attributes by name. The cases cover white space, CDATA, namespaces, encodings, refusal of
 * external entities, limits on expansion and depth, and validation against an in-memory schema.
 * They also cover error codes and log entries, files replaced only after a complete write, and
 * concurrent threads.
 */
#include "CxmlNode_io.h"

#include "CxmlNode.h"
#include "CxmlThrow.h"
#include "testFiles.h"
#include "testLogRecorder.h"
#include "testObserver.h"
#include "testSupport.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using Params = CxmlNode_io::CxmlParams;

namespace {

const std::string s_umlauts = "Größe: äöü ÄÖÜ ß";

std::string readFile(const std::string& path)
{
    // Binary mode keeps the bytes as stored, so non-UTF-8 encodings and line ends compare
    // unchanged.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary);
    out << content;
}

// The whole tree as one text: names, attributes in order (or sorted by name), values, CDATA
// flags and children.
void dumpInto(const CxmlNode& node, std::string& out, bool sorted)
{
    // The format is "<name attrs>", an optional "[CDATA]", the value in braces, the children, then
    // "</>". For example, "<a x='1'><b>t</b></a>" becomes "<a x='1'>{}<b>{t}</></>".
    out += "<" + node.getNodeName();
    std::vector<std::string> attributes;
    for (const CxmlNode::Tattribute& attribute : node.getAttributeLst())
        attributes.push_back(" " + attribute.name + "='" + attribute.value + "'");
    // Sorting the whole " name='value'" strings makes the order independent of insertion, which is
    // all a round-trip comparison needs.
    if (sorted)
        std::sort(attributes.begin(), attributes.end());
    for (const std::string& attribute : attributes)
        out += attribute;
    out += ">";
    if (node.isObjectTypeCDATA())
        out += "[CDATA]";
    out += "{" + node.getNodeValue() + "}";
    for (const Cnode* child : node.ndGetChildList())
        dumpInto(*static_cast<const CxmlNode*>(child), out, sorted);
    out += "</>";
}

std::string dump(const CxmlNode& node)
{
    std::string out;
    dumpInto(node, out, false);
    return out;
}

// The tree as a written and read document must give it back: XML gives the order of attributes
// no meaning, and the serializer writes them by name.
std::string dumpSorted(const CxmlNode& node)
{
    // The sorted dump is what round trips compare, since the written order of attributes differs
    // from the inserted one.
    std::string out;
    dumpInto(node, out, true);
    return out;
}

void readText(const std::string& text, CxmlNode& root, const Params& params = Params())
{
    // Binary mode hands the parser the raw bytes, including the zero bytes of UTF-16.
    std::istringstream in(text, std::ios::in | std::ios::binary);
    CxmlNode_io::read(in, root, params);
}

// The tree of a written document, read back, with its attributes sorted (see dumpSorted).
std::string dumpRead(const std::string& document)
{
    CxmlNode root;
    readText(document, root);
    return dumpSorted(root);
}

std::string writeText(const CxmlNode& root, const Params& params = Params())
{
    std::ostringstream out(std::ios::out | std::ios::binary);
    CxmlNode_io::write(out, root, params);
    return out.str();
}

int countOf(const std::string& text, const std::string& part)
{
    int count = 0;
    // The search resumes one character after each hit, so overlapping occurrences are counted too.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// UTF-16 little-endian bytes of ASCII text, as the UTF-16 writer produces them on this machine.
std::string utf16le(const std::string& ascii)
{
    std::string out;
    // Each byte is followed by a zero byte, which gives the UTF-16LE form only for characters
    // below 128.
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

std::vector<unsigned char> bytes(const std::string& text)
{
    return std::vector<unsigned char>(text.begin(), text.end());
}

// A tree with umlauts in element names, attribute names and values, text and CDATA.
void buildUmlautTree(CxmlNode& root)
{
    root.setNodeName("Maße");
    root.insertAttribute("Länge", s_umlauts);
    CxmlNode* text = root.insertNode("Größe", s_umlauts);
    // The attribute value holds all five characters that XML escapes in markup or quoted values.
    text->insertAttribute("ä", "ö<&>\"'");
    CxmlNode* cdata = root.insertNode("cdata", "ÄÖÜ <ß>");
    cdata->setObjectTypeCDATA(true);
}

template <class F> CxmlThrow catchXml(F&& action)
{
    // The action runs here, and an expected CxmlThrow is returned by copy for the caller to
    // inspect.
    try {
        action();
    } catch (const CxmlThrow& ex) {
        return ex;
    }
    // This is reached only when nothing was thrown: the failure is recorded and a NO_ERR exception
    // is returned so the caller's checks still run.
    ADD_FAILURE() << "no CxmlThrow";
    return CxmlThrow(CthrowBase::NO_ERR, std::c_empty);
}

int errorMessages(const TlogRecorder& log, ClogDefs::enLogType type)
{
    return static_cast<int>(std::count_if(
        log.entries.begin(), log.entries.end(), [type](const TlogRecorder::Tentry& e) {
            // Only LN_MESSAGE entries of the given type count; any other recorded entries are
            // ignored.
            return e.code == ClogDefs::LN_MESSAGE && e.type == type;
        }));
}

// The schema accepts a root "a" holding one or more "b" elements whose text must be an xs:int.
const char* const s_schema = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="a">
    <xs:complexType>
      <xs:sequence>
        <xs:element name="b" type="xs:int" maxOccurs="unbounded"/>
      </xs:sequence>
    </xs:complexType>
  </xs:element>
</xs:schema>)";

// A temporary directory of its own for each test.
class CxmlNode_ioFiles : public ::testing::Test
{
protected:
    // Each fixture object owns its own CtempDir, so the files of one test never meet another's.
    std::string path(const std::string& name) const { return m_dir.file(name); }
    std::vector<std::string> names() const
    {
        std::vector<std::string> all;
        for (const auto& entry : fs::directory_iterator(m_dir.path()))
            all.push_back(entry.path().filename().string());
        // The names are sorted, so the listing compares equal regardless of directory order.
        std::sort(all.begin(), all.end());
        return all;
    }

    testFiles::CtempDir m_dir;
};

ssize_t writeNoSpace(int, const void*, size_t)
{
    // Replaces the write call in the failing-write test: every write fails with ENOSPC, as on a
    // full disk.
    errno = ENOSPC;
    return -1;
}

} // namespace

TEST(CxmlNode_io, ParamsDefaults)
{
    const Params params;
    // Encoding 0 selects UTF-8, as the encoding round-trip cases show.
    EXPECT_EQ(0, params.encoding);
    EXPECT_TRUE(params.docTypeName.empty());
    EXPECT_TRUE(params.docTypePublicId.empty());
    EXPECT_TRUE(params.docTypeSystemId.empty());
    EXPECT_FALSE(params.useStyleSheet);
    EXPECT_TRUE(params.styleSheetType.empty());
    EXPECT_TRUE(params.styleSheetHref.empty());
    EXPECT_FALSE(params.validate);
    EXPECT_TRUE(params.schema.empty());
}

TEST(CxmlNode_io, ReadGivesAttributesChildrenAndEmptyValues)
{
    CxmlNode root;
    readText(R"(<a x="1"><b>t</b><b/></a>)", root);
    // An element holding only child elements and an empty element both get an empty value.
    EXPECT_EQ("<a x='1'>{}<b>{t}</><b>{}</></>", dump(root));
}

TEST(CxmlNode_io, ReadKeepsAttributeOrderAndDeclarations)
{
    CxmlNode root;
    readText(
        R"(<p:r xmlns:p="urn:p" z="1" a="2" p:m="3" xmlns="urn:d"><c b="x" a="y"/></p:r>)", root);
    EXPECT_EQ("<p:r xmlns:p='urn:p' z='1' a='2' p:m='3' xmlns='urn:d'>{}<c b='x' a='y'>{}</></>",
        dump(root));
}

TEST(CxmlNode_io, ReadAppliesTheWhiteSpaceRules)
{
    struct Case
    {
        const char* document;
        const char* tree;
    };
    // Whitespace-only text between children is dropped, other text keeps its blanks, and the
    // pieces of mixed content are joined, so "x" and "y" around b give "xy". In the third case
    // only the piece around "text" holds more than blanks, so that piece, with its line breaks and
    // indents, becomes the value.
    const Case cases[] = {
        { "<a> x </a>", "<a>{ x }</>" },
        { "<a>\n  <b/>\n  <c/>\n</a>", "<a>{}<b>{}</><c>{}</></>" },
        { "<a>\n  <b/>\n  text\n  <c/>\n</a>", "<a>{\n  text\n  }<b>{}</><c>{}</></>" },
        { "<a>x<b/>y</a>", "<a>{xy}<b>{}</></>" },
        { "<a>\t\r\n </a>", "<a>{}</>" },
        { "<a>&lt;&amp;&#228;</a>", "<a>{<&ä}</>" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        CxmlNode root;
        readText(c.document, root);
        EXPECT_EQ(c.tree, dump(root));
    }
}

TEST(CxmlNode_io, ReadMarksCdataAndWriteGivesItBack)
{
    CxmlNode root;
    // The CDATA section sets the flag on a; the escaped text of b gives the same value without the
    // flag.
    readText("<r><a><![CDATA[<x>]]></a><b>&lt;x&gt;</b></r>", root);
    EXPECT_EQ("<r>{}<a>[CDATA]{<x>}</><b>{<x>}</></>", dump(root));

    const std::string written = writeText(root);
    // The writer puts a flagged value into a CDATA section and escapes an unflagged one.
    EXPECT_NE(std::string::npos, written.find("<a><![CDATA[<x>]]></a>"));
    EXPECT_NE(std::string::npos, written.find("<b>&lt;x&gt;</b>"));
    EXPECT_EQ(dumpSorted(root), dumpRead(written));
}

// A CDATA value holding the end marker "]]>" lost it on the way through a file.
TEST(CxmlNode_io, CdataValueWithTheEndMarkerReadsBackUnchanged)
{
    // The marker sits inside the text, alone, twice with trailing brackets, and after an extra
    // bracket, so each way of splitting it is exercised.
    for (const char* value : { "a ]]> b", "]]>", "x]]>]]>y]]", "]]]>>" }) {
        SCOPED_TRACE(value);
        CxmlNode root("r");
        CxmlNode* node = root.insertNode("p", value);
        node->setObjectTypeCDATA(true);
        CxmlNode read;
        readText(writeText(root), read);
        // With no attributes, the sorted dump and the plain dump coincide.
        EXPECT_EQ(dumpSorted(root), dump(read));
    }
}

TEST(CxmlNode_io, RootValueIsWrittenAsPlainText)
{
    CxmlNode root("r");
    root.setNodeValue("<v>");
    root.setObjectTypeCDATA(true);
    const std::string written = writeText(root);
    // The root's CDATA flag is not honoured on writing; its value appears escaped.
    EXPECT_EQ(std::string::npos, written.find("CDATA"));
    EXPECT_NE(std::string::npos, written.find("&lt;v&gt;"));
}

TEST(CxmlNode_io, ReadIntoARootKeepsWhatItHeld)
{
    CxmlNode root("old");
    root.insertAttribute("k", "0");
    root.insertNode("first", "1");
    readText(R"(<a x="1"><b/></a>)", root);
    // Reading into a filled root keeps what it held: the name is replaced, new attributes follow
    // the old ones, and new children follow "first".
    EXPECT_EQ("<a k='0' x='1'>{}<first>{1}</><b>{}</></>", dump(root));
}

TEST(CxmlNode_io, ReadNotifiesObserversOfTheRoot)
{
    CxmlNode root;
    TtestObserver observer;
    observer.ooConnect(root, true);
    readText("<a><b><c/></b><b/></a>", root);
    // Only the root's own child list is observed: two code-1 calls for the two "b" children, none
    // for "c".
    ASSERT_EQ(2u, observer.calls.size());
    EXPECT_EQ(1, observer.calls[0].code);
    EXPECT_EQ(1, observer.calls[1].code);
}

TEST(CxmlNode_io, ReadDetectsTheDocumentsEncoding)
{
    // Each case holds the same content in its own encoding, and all must read into this one UTF-8
    // tree.
    const std::string expected = "<a x='ä'>{" + s_umlauts + "}</>";
    struct Case
    {
        const char* name;
        std::string document;
    };
    const Case cases[] = {
        { "UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a x=\"ä\">" + s_umlauts + "</a>" },
        { "ISO-8859-1",
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a x=\"\xe4\">Gr\xf6\xdf"
            "e: \xe4\xf6\xfc \xc4\xd6\xdc \xdf</a>" },
        { "UTF-16LE with BOM",
            "\xff\xfe" + utf16le("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a x=\"") + "\xe4"
                + std::string(1, '\0') + utf16le("\">Gr") + "\xf6" + std::string(1, '\0') + "\xdf"
                + std::string(1, '\0') + utf16le("e: ") + "\xe4" + std::string(1, '\0') + "\xf6"
                + std::string(1, '\0') + "\xfc" + std::string(1, '\0') + utf16le(" ") + "\xc4"
                + std::string(1, '\0') + "\xd6" + std::string(1, '\0') + "\xdc"
                + std::string(1, '\0') + utf16le(" ") + "\xdf" + std::string(1, '\0')
                + utf16le("</a>") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CxmlNode root;
        readText(c.document, root);
        EXPECT_EQ(expected, dump(root));
    }
}

TEST(CxmlNode_io, MalformedDocumentThrowsWithLineAndColumnAndLogsOneError)
{
    TlogRecorder log;
    CxmlNode root;
    const CxmlThrow ex = catchXml([&] { readText("<a>\n  <b>\n</a>", root); });
    EXPECT_EQ(CxmlThrow::XML_ERROR_SAX, ex.getError());
    const std::string text = ex.getErrStr(false);
    // The text starts with the message for XML_ERROR_SAX and carries the line and column.
    EXPECT_EQ(0u, text.find("Fehler beim Öffen des XML-Dokuments : ")) << text;
    EXPECT_NE(std::string::npos, text.find("(Zeile: 3, Spalte: ")) << text;
    EXPECT_NE(std::string::npos, ex.getExtErrStr(false).find("./source/xml/CxmlNode_io.cpp"));

    EXPECT_EQ(1, errorMessages(log, ClogDefs::LT_ERROR));
    ASSERT_EQ(1u, log.entries.size());
    // The error is logged once, at level 400.
    EXPECT_EQ(400, log.entries[0].level);
    EXPECT_NE(std::string::npos, log.entries[0].text.find("(Zeile: 3, Spalte: "));
    // Logged once: the caller asking for a logged text does not log it again.
    ex.getErrStr(true);
    EXPECT_EQ(1u, log.entries.size());

    // What was read before the error stays.
    EXPECT_EQ("<a>{}<b>{}</></>", dump(root));
}

TEST(CxmlNode_io, MalformedDocumentsAreRefused)
{
    // Refused in turn: an empty document, text without an element, an unclosed element, a
    // mismatched end tag, a repeated attribute, two roots, an undeclared prefix, an undefined
    // entity and a byte that is not valid UTF-8.
    const char* const documents[] = {
        "",
        "text",
        "<a>",
        "<a></b>",
        "<a x='1' x='2'/>",
        "<a/><b/>",
        "<p:a/>",
        "<a>&undefined;</a>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xff</a>",
    };
    for (const char* document : documents) {
        SCOPED_TRACE(document);
        CxmlNode root;
        const CxmlThrow ex = catchXml([&] { readText(document, root); });
        EXPECT_EQ(CxmlThrow::XML_ERROR_SAX, ex.getError());
    }
}

TEST(CxmlNode_io, ExternalEntitiesAndDtdsOnDiskAreNotRead)
{
    const testFiles::CtempDir dir;
    // Three files hold content that must never reach a tree or a message: a text file, a DTD
    // defining an entity and an attribute default with it, and a schema.
    const std::string secret = dir.file("secret.txt");
    const std::string dtd = dir.file("secret.dtd");
    const std::string xsd = dir.file("secret.xsd");
    writeFile(secret, "GEHEIM");
    writeFile(dtd, "<!ENTITY leak \"GEHEIM\"><!ATTLIST a leak CDATA \"GEHEIM\">");
    // A schema that would refuse every document with an element "b".
    writeFile(xsd,
        R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"><xs:element name="a"/></xs:schema>)");

    struct Case
    {
        std::string document;
        const char* tree;
        // The XML library leaks a little memory when it validates a document whose document
        // type names an external subset; that case is read without validation here.
        bool validate;
    };
    // The cases are an external general entity given by path and by file URL, an external DTD
    // subset, and an external parameter entity. The first case shows the entity expanding to
    // nothing, which leaves "xy".
    const Case cases[] = {
        { "<!DOCTYPE a [<!ENTITY e SYSTEM \"" + secret + "\">]><a>x&e;y</a>", "<a>{xy}</>", true },
        { "<!DOCTYPE a [<!ENTITY e SYSTEM \"file://" + secret + "\">]><a>&e;</a>", "<a>{}</>",
            true },
        { "<!DOCTYPE a SYSTEM \"" + dtd + "\"><a/>", "<a>{}</>", false },
        { "<!DOCTYPE a [<!ENTITY % p SYSTEM \"" + dtd + "\"> %p;]><a/>", "<a>{}</>", true },
    };
    for (const Case& c : cases) {
        // When a case does not allow validation, the loop simply reads it twice without it.
        for (bool validate : { false, c.validate }) {
            SCOPED_TRACE(c.document + (validate ? " validating" : ""));
            CxmlNode root;
            Params params;
            params.validate = validate;
            try {
                readText(c.document, root, params);
                EXPECT_EQ(c.tree, dump(root));
            } catch (const CxmlThrow& ex) {
                // Validating against a DTD that was not loaded may refuse the document; it
                // must not have read the file for that.
                EXPECT_TRUE(validate) << ex.getErrStr(false);
                // Neither the message nor, below, the tree may hold the file's content.
                EXPECT_EQ(std::string::npos, ex.getErrStr(false).find("GEHEIM"));
            }
            EXPECT_EQ(std::string::npos, dump(root).find("GEHEIM"));
        }
    }

    // A schema the document names is not loaded; the one held in memory decides.
    Params params;
    params.validate = true;
    params.schema = bytes(s_schema);
    CxmlNode root;
    // The document names the schema on disk through xsi:noNamespaceSchemaLocation, yet the
    // in-memory schema applies and the "b" child is accepted.
    readText("<a xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
             "xsi:noNamespaceSchemaLocation=\""
            + xsd + "\"><b>1</b></a>",
        root, params);
    EXPECT_NE(nullptr, root.searchNode("b", nullptr));
}

TEST(CxmlNode_io, EntityExpansionIsLimited)
{
    // e0 is ten characters and each level holds ten references to the one below, so e9 would
    // expand to 10 × 10^9 = 10^10 characters.
    std::string document = "<!DOCTYPE a [<!ENTITY e0 \"xxxxxxxxxx\">";
    for (int level = 1; level <= 9; ++level) {
        document += "<!ENTITY e" + std::to_string(level) + " \"";
        for (int i = 0; i < 10; ++i)
            document += "&e" + std::to_string(level - 1) + ";";
        document += "\">";
    }
    document += "]><a>&e9;</a>";
    CxmlNode root;
    const CxmlThrow ex = catchXml([&] { readText(document, root); });
    EXPECT_EQ(CxmlThrow::XML_ERROR_SAX, ex.getError());
    // Whatever the reader stored before refusing stays far below that size.
    EXPECT_LT(root.getNodeValue().size(), 1000000u);

    // Internal entities within the limit still expand.
    CxmlNode small;
    // Two references to a one-character entity give two characters.
    readText("<!DOCTYPE a [<!ENTITY e \"ä\">]><a>&e;&e;</a>", small);
    EXPECT_EQ("ää", small.getNodeValue());
}

TEST(CxmlNode_io, ValidationUsesTheSchemaInMemory)
{
    Params params;
    params.validate = true;
    params.schema = bytes(s_schema);

    CxmlNode valid;
    // Both "b" values are integers, so validation passes and the tree is complete.
    readText("<a><b>1</b><b>2</b></a>", valid, params);
    EXPECT_EQ("<a>{}<b>{1}</><b>{2}</></>", dump(valid));

    // An invalid document is an error, logged as an Info, not an Error.
    TlogRecorder log;
    CxmlNode invalid;
    // "x" is not an xs:int, so validation fails.
    const CxmlThrow ex = catchXml([&] { readText("<a><b>x</b></a>", invalid, params); });
    EXPECT_EQ(CxmlThrow::XML_ERROR_SAX, ex.getError());
    EXPECT_EQ(1, errorMessages(log, ClogDefs::LT_INFO));
    EXPECT_EQ(0, errorMessages(log, ClogDefs::LT_ERROR));
    ASSERT_EQ(1u, log.entries.size());
    // The single log entry is an info at level 200, against 400 for a malformed document.
    EXPECT_EQ(200, log.entries[0].level);

    // Without validation the schema is not applied.
    params.validate = false;
    CxmlNode unchecked;
    // With validate off, the schema bytes are ignored even though they are set.
    readText("<a><b>x</b></a>", unchecked, params);
    EXPECT_EQ("x", unchecked.searchNode("b", nullptr)->getNodeValue());
}

TEST(CxmlNode_io, BrokenSchemaIsReported)
{
    Params params;
    params.validate = true;
    // The schema is cut off after its first tag and cannot be parsed, and reading fails with the
    // same code as a parse error.
    params.schema = bytes("<xs:schema");
    CxmlNode root;
    const CxmlThrow ex = catchXml([&] { readText("<a/>", root, params); });
    EXPECT_EQ(CxmlThrow::XML_ERROR_SAX, ex.getError());
}

TEST(CxmlNode_io, NamespacedDocumentRoundTripsWithOneDeclaration)
{
    const char* const document
        = R"(<p:doc xmlns:p="urn:x" xmlns:q="urn:q" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" q:k="v">)"
          R"(<p:child q:a="1" xsi:type="t"><q:inner xmlns:r="urn:r" r:b="2">text</q:inner></p:child>)"
          R"(<plain/></p:doc>)";
    CxmlNode root;
    // The document declares p, q and xsi on the root and r on an inner element; when written back,
    // each of p, q and r must be declared once.
    readText(document, root);

    const std::string written = writeText(root);
    EXPECT_EQ(1, countOf(written, "xmlns:p=")) << written;
    EXPECT_EQ(1, countOf(written, "xmlns:q=")) << written;
    EXPECT_EQ(1, countOf(written, "xmlns:r=")) << written;
    EXPECT_EQ(dumpSorted(root), dumpRead(written));
}

// The declaration of the root's prefix was written twice, and the file could not be read back.
TEST(CxmlNode_io, PrefixedRootWithItsDeclarationIsWrittenInThatNamespace)
{
    CxmlNode root("p:doc");
    root.insertAttribute("xmlns:p", "urn:x");
    root.insertNode("p:item", "1");
    const std::string written = writeText(root);
    EXPECT_EQ(1, countOf(written, "xmlns:p=\"urn:x\"")) << written;
    // The declaration comes directly after the prefixed root name.
    EXPECT_NE(std::string::npos, written.find("<p:doc xmlns:p=\"urn:x\">")) << written;

    EXPECT_EQ(dumpSorted(root), dumpRead(written));
}

TEST(CxmlNode_io, AttributesAreWrittenByNameAfterTheRootsDeclaration)
{
    CxmlNode root("p:doc");
    root.insertAttribute("z", "1");
    root.insertAttribute("xmlns:p", "urn:x");
    root.insertAttribute("a", "2");
    CxmlNode* child = root.insertNode("c", "");
    child->insertAttribute("y", "3");
    child->insertAttribute("b", "4");
    const std::string written = writeText(root);
    // The root's namespace declaration goes first and the other attributes follow by name: a
    // before z, and on the child b before y.
    EXPECT_NE(std::string::npos, written.find(R"(<p:doc xmlns:p="urn:x" a="2" z="1">)")) << written;
    EXPECT_NE(std::string::npos, written.find(R"(<c b="4" y="3">)")) << written;
}

TEST(CxmlNode_io, DefaultNamespaceRoundTrips)
{
    CxmlNode root;
    readText(R"(<doc xmlns="urn:d" a="1"><child><x xmlns="urn:e"/></child></doc>)", root);
    const std::string written = writeText(root);
    // The inner x redeclares the default namespace, yet the root's declaration must still appear
    // only once.
    EXPECT_EQ(1, countOf(written, "xmlns=\"urn:d\"")) << written;
    EXPECT_EQ(dumpSorted(root), dumpRead(written));
}

TEST(CxmlNode_io, EveryEncodingRoundTripsUmlauts)
{
    struct Case
    {
        int encoding;
        std::string declaration;
    };
    // Codes 0, 1 and 2 select UTF-8, UTF-16 and ISO-8859-1, while the unknown codes 7 and -1 fall
    // back to UTF-8. The UTF-16 declaration is matched as little-endian bytes.
    const Case cases[] = {
        { 0, "<?xml version=\"1.0\" encoding=\"UTF-8\"" },
        { 1, utf16le("<?xml version=\"1.0\" encoding=\"UTF-16\"") },
        { 2, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"" },
        { 7, "<?xml version=\"1.0\" encoding=\"UTF-8\"" },
        { -1, "<?xml version=\"1.0\" encoding=\"UTF-8\"" },
    };
    CxmlNode root;
    buildUmlautTree(root);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding);
        Params params;
        params.encoding = c.encoding;
        const std::string written = writeText(root, params);
        EXPECT_NE(std::string::npos, written.find(c.declaration));
        // In ISO-8859-1 the umlauts of the element name are expected as single bytes, not as
        // character references.
        if (c.encoding == 2) {
            EXPECT_NE(std::string::npos,
                written.find("Gr\xf6\xdf"
                             "e"));
        }
        // dumpRead detects the encoding from the written bytes, so every case reads back to the
        // same tree.
        EXPECT_EQ(dumpSorted(root), dumpRead(written));
    }
}

TEST(CxmlNode_io, Latin1WritesOtherCharactersAsReferences)
{
    CxmlNode root("r");
    root.insertNode("v", "5 €");
    Params params;
    params.encoding = 2;
    const std::string written = writeText(root, params);
    // The euro sign has no ISO-8859-1 byte, so it is written as a hexadecimal character reference
    // and decoded again on reading.
    EXPECT_NE(std::string::npos, written.find("&#x20AC;")) << written;
    CxmlNode again;
    readText(written, again);
    EXPECT_EQ("5 €", again.searchNode("v", nullptr)->getNodeValue());
}

TEST(CxmlNode_io, WriteAddsDocumentTypeAndStyleSheet)
{
    CxmlNode root("doc");
    root.insertNode("a", "1");
    Params params;
    params.docTypeName = "doc";
    params.docTypePublicId = "-//Talvor//Test//DE";
    params.docTypeSystemId = "doc.dtd";
    params.useStyleSheet = true;
    params.styleSheetType = "text/xsl";
    params.styleSheetHref = "doc.xsl";
    const std::string written = writeText(root, params);
    EXPECT_NE(std::string::npos,
        written.find("<!DOCTYPE doc PUBLIC \"-//Talvor//Test//DE\" \"doc.dtd\">"))
        << written;
    const std::size_t styleSheet
        = written.find("<?xml-stylesheet type=\"text/xsl\" href=\"doc.xsl\"?>");
    EXPECT_NE(std::string::npos, styleSheet) << written;
    // The style-sheet instruction precedes the root element.
    EXPECT_LT(styleSheet, written.find("<doc>"));

    // The written document reads back; its document type names a file that is not loaded.
    EXPECT_EQ(dumpSorted(root), dumpRead(written));
}

TEST(CxmlNode_io, RootWithEmptyNameWritesNothing)
{
    CxmlNode root;
    root.insertNode("a", "1");
    // A root without a name gives no output at all, not even a declaration, although it has a
    // child.
    EXPECT_EQ("", writeText(root));
}

TEST(CxmlNode_io, WriteRefusesWhatXmlCannotHold)
{
    struct Case
    {
        const char* what;
        std::string rootName;
        std::string childName;
        std::string value;
    };
    // Names with a blank, a leading digit or no characters are not XML names; an undeclared
    // prefix, a NUL, bytes that are not UTF-8 and control characters cannot be written either.
    const Case cases[] = {
        { "child name with a blank", "r", "a b", "" },
        { "child name with a digit first", "r", "1a", "" },
        { "empty child name", "r", "", "" },
        { "prefix without declaration", "p:doc", "a", "" },
        { "NUL in a value", "r", "a", std::string("x\0y", 3) },
        { "text that is not UTF-8", "r", "a", "\xff\xfe" },
        { "control character", "r", "a", "\x01" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CxmlNode root(c.rootName);
        root.insertNode(c.childName, c.value);
        const CxmlThrow ex = catchXml([&] { writeText(root); });
        EXPECT_EQ(CxmlThrow::XML_WRITE_ERROR, ex.getError());
        // Every case is reported as XML_WRITE_ERROR, with the write message first.
        EXPECT_EQ(0u, ex.getErrStr(false).find("Fehler beim Schreiben des XML-Dokuments: "));
    }
}

TEST(CxmlNode_io, WriteRefusesTreesNestedTooDeep)
{
    CxmlNode root("r");
    CxmlNode* node = &root;
    // 5000 levels are more than the writer accepts, so writing fails instead of producing a
    // document.
    for (int i = 0; i < 5000; ++i)
        node = node->insertNode("a", "");
    const CxmlThrow ex = catchXml([&] { writeText(root); });
    EXPECT_EQ(CxmlThrow::XML_WRITE_ERROR, ex.getError());
}

// Written in place (the file has a second name), a write that failed while the document was
// made left the file empty: it was opened, and so cut short, first.
TEST(CxmlNode_io, AFailedWriteInPlaceLeavesTheOldFile)
{
    testFiles::CtempDir dir;
    const std::string file = dir.file("doc.xml");
    const std::string other = dir.file("link.xml");
    std::ofstream(file, std::ios::binary) << "<old/>";
    // The hard link gives the file a second name; if the file were cut short before the document
    // was complete, both names would show it.
    std::filesystem::create_hard_link(file, other);
    CxmlNode root("r");
    CxmlNode* node = &root;
    for (int i = 0; i < 5000; ++i)
        node = node->insertNode("a", "");
    // The 5000-level tree makes the write fail while the document is being produced.
    const CxmlThrow ex = catchXml([&] { CxmlNode_io::write(file, root, Params()); });
    EXPECT_EQ(CxmlThrow::XML_WRITE_ERROR, ex.getError());
    for (const std::string& name : { file, other }) {
        std::ifstream in(name, std::ios::binary);
        EXPECT_EQ("<old/>", std::string(std::istreambuf_iterator<char>(in), {})) << name;
    }
}

TEST(CxmlNode_io, WriteToAFailedStreamThrows)
{
    CxmlNode root("r");
    std::ostringstream out;
    // A stream that is already bad is refused.
    out.setstate(std::ios::badbit);
    const CxmlThrow ex = catchXml([&] { CxmlNode_io::write(out, root, Params()); });
    EXPECT_EQ(CxmlThrow::XML_WRITE_ERROR, ex.getError());
}

TEST(CxmlNode_io, ReadAndWriteWorkAgainAfterFailures)
{
    // Each round fails once in reading and once in writing; nothing left by these failures may
    // block the good read and write that follow.
    for (int i = 0; i < 3; ++i) {
        CxmlNode bad;
        EXPECT_THROW(readText("<a>", bad), CxmlThrow);
        CxmlNode badName("r");
        badName.insertNode("a b", "");
        EXPECT_THROW(writeText(badName), CxmlThrow);
    }
    CxmlNode root;
    readText("<a><b>1</b></a>", root);
    EXPECT_EQ(dumpSorted(root), dumpRead(writeText(root)));
}

TEST(CxmlNode_io, LockIsReentrantForItsOwner)
{
    // A caller may hold the lock around several reads and writes of its own.
    std::lock_guard<CsemThread> hold(CxmlNode_io::s_sem);
    CxmlNode root;
    // The read takes s_sem again in the same thread while the guard holds it, and must not block.
    readText("<a/>", root);
    EXPECT_EQ("<a>{}</>", dump(root));
}

TEST(CxmlNode_io, ThrowTextsAndKeys)
{
    struct Case
    {
        int id;
        const char* key;
        const char* text;
    };
    // Codes 24 to 29 each have a key and a German text. The three streamed strings fill the
    // placeholders, and only XML_ERROR_SAX uses the second and third, as line and column.
    const Case cases[] = {
        { 24, "CxmlThrow::XML_ERROR", "Fehler beim Öffen des XML-Dokuments : m." },
        { 25, "CxmlThrow::XML_ERROR_SAX",
            "Fehler beim Öffen des XML-Dokuments : m. (Zeile: 2, Spalte: 3)" },
        { 26, "CxmlThrow::XML_INIT_ERROR",
            "Fehler beim Initialisierung für die XML-Behandlung: m." },
        { 27, "CxmlThrow::XML_DEINIT_ERROR",
            "Fehler beim Deinitialisierung für die XML-Behandlung: m." },
        { 28, "CxmlThrow::XML_PARSE_ERROR", "Fehler beim Lesen des XML-Dokuments: m." },
        { 29, "CxmlThrow::XML_WRITE_ERROR", "Fehler beim Schreiben des XML-Dokuments: m." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const CxmlThrow ex = CxmlThrow(c.id, std::c_empty) << "m"
                                                           << "2"
                                                           << "3";
        EXPECT_STREQ(c.key, ex.id2tab(c.id).key);
        EXPECT_EQ(c.text, std::string(ex));
    }
    // A code from CthrowBase keeps its base key in CxmlThrow's table.
    EXPECT_STREQ("CthrowBase::ERR_FILEOPEN",
        CxmlThrow(CthrowBase::ERR_FILEOPEN, std::c_empty).id2tab(CthrowBase::ERR_FILEOPEN).key);
}

TEST_F(CxmlNode_ioFiles, FileRoundTrip)
{
    CxmlNode root;
    buildUmlautTree(root);
    const boost::filesystem::path file = path("doc.xml");
    CxmlNode_io::write(file, root, Params());
    CxmlNode again;
    CxmlNode_io::read(file, again, Params());
    EXPECT_EQ(dumpSorted(root), dumpSorted(again));
    // Only doc.xml remains, so no temporary file is left after the write.
    EXPECT_EQ((std::vector<std::string> { "doc.xml" }), names());
}

TEST_F(CxmlNode_ioFiles, ReadOfAMissingOrIrregularFileThrowsFileOpen)
{
    fs::create_directory(path("dir"));
    // Both a missing path and a directory fail before any parsing.
    for (const std::string& name : { path("missing.xml"), path("dir") }) {
        SCOPED_TRACE(name);
        CxmlNode root;
        try {
            CxmlNode_io::read(boost::filesystem::path(name), root, Params());
            ADD_FAILURE() << "no exception";
        } catch (const CxmlThrow&) {
            // The CxmlThrow handler comes first, so an XML error is told apart from the expected
            // CthrowBase error.
            ADD_FAILURE() << "CxmlThrow instead of CthrowBase";
        } catch (const CthrowBase& ex) {
            EXPECT_EQ(CthrowBase::ERR_FILEOPEN, ex.getError());
            // The text names the path exactly as given.
            EXPECT_EQ("Datei '" + name + "' konnte nicht geöffnet werden!", ex.getErrStr(false));
        }
    }
}

TEST_F(CxmlNode_ioFiles, WriteWithEmptyRootNameCreatesNoFile)
{
    CxmlNode root;
    root.insertNode("a", "1");
    // An empty root name writes nothing, so no file appears and an existing one keeps its content.
    CxmlNode_io::write(boost::filesystem::path(path("none.xml")), root, Params());
    EXPECT_TRUE(names().empty());

    writeFile(path("old.xml"), "old");
    CxmlNode_io::write(boost::filesystem::path(path("old.xml")), root, Params());
    EXPECT_EQ("old", readFile(path("old.xml")));
}

TEST_F(CxmlNode_ioFiles, WriteIntoAMissingDirectoryThrowsFileSave)
{
    CxmlNode root("r");
    const std::string target = path("missing/doc.xml");
    try {
        CxmlNode_io::write(boost::filesystem::path(target), root, Params());
        ADD_FAILURE() << "no exception";
    } catch (const CthrowBase& ex) {
        EXPECT_EQ(CthrowBase::ERR_FILESAVE, ex.getError());
        // The save error names the target path.
        EXPECT_EQ("Datei '" + target + "' konnte nicht geschrieben werden!", ex.getErrStr(false));
    }
}

TEST_F(CxmlNode_ioFiles, FailedWriteLeavesTheOldFile)
{
    writeFile(path("doc.xml"), "old");
    CxmlNode badName("r");
    badName.insertNode("a b", "");
    // An invalid child name fails while the document is being made; the old content stays, and no
    // other file remains.
    EXPECT_THROW(
        CxmlNode_io::write(boost::filesystem::path(path("doc.xml")), badName, Params()), CxmlThrow);
    EXPECT_EQ("old", readFile(path("doc.xml")));
    EXPECT_EQ((std::vector<std::string> { "doc.xml" }), names());

    CxmlNode good("r");
    // The restore object puts back the system-call table when the test ends, after write has been
    // replaced.
    testSupport::CsysCallsRestore restore;
    platform::sysCalls().write = &writeNoSpace;
    try {
        CxmlNode_io::write(boost::filesystem::path(path("doc.xml")), good, Params());
        ADD_FAILURE() << "no exception";
    } catch (const CthrowBase& ex) {
        EXPECT_EQ(CthrowBase::ERR_FILESAVE, ex.getError());
        // The extended text carries the system message for ENOSPC.
        EXPECT_NE(std::string::npos, ex.getExtErrStr(false).find("No space left on device"));
    }
    EXPECT_EQ("old", readFile(path("doc.xml")));
    EXPECT_EQ((std::vector<std::string> { "doc.xml" }), names());
}

TEST_F(CxmlNode_ioFiles, TwoThreadsWritingAtOnceGiveTwoCompleteFiles)
{
    // Trees large enough that the writes overlap if they were not serialised.
    CxmlNode trees[2];
    // Each tree has 2000 items with umlaut text and an attribute, so each write takes long enough
    // for the two threads to overlap.
    for (int t = 0; t < 2; ++t) {
        trees[t].setNodeName("tree" + std::to_string(t));
        for (int i = 0; i < 2000; ++i) {
            CxmlNode* item = trees[t].insertNode("item", s_umlauts + std::to_string(i));
            item->insertAttribute("n", std::to_string(i));
        }
    }
    const int rounds = 5;
    std::vector<std::string> failures[2];
    std::vector<std::thread> writers;
    for (int t = 0; t < 2; ++t) {
        writers.emplace_back([&, t] {
            for (int round = 0; round < rounds; ++round) {
                try {
                    Params params;
                    // Thread 0 writes UTF-8 and thread 1 writes UTF-16, each into its own file.
                    params.encoding = t; // UTF-8 and UTF-16 at the same time
                    CxmlNode_io::write(
                        boost::filesystem::path(path("out" + std::to_string(t) + ".xml")), trees[t],
                        params);
                } catch (const CthrowBase& ex) {
                    // A failure is recorded rather than rethrown, since an exception leaving a
                    // thread function ends the program.
                    failures[t].push_back(ex.getErrStr(false));
                }
            }
        });
    }
    for (std::thread& writer : writers)
        writer.join();
    for (int t = 0; t < 2; ++t) {
        SCOPED_TRACE(t);
        // Every write of both threads must succeed, and the file left after five rounds must read
        // back to its tree.
        EXPECT_TRUE(failures[t].empty());
        CxmlNode again;
        CxmlNode_io::read(
            boost::filesystem::path(path("out" + std::to_string(t) + ".xml")), again, Params());
        EXPECT_EQ(dumpSorted(trees[t]), dumpSorted(again));
    }
}

TEST(CxmlNode_io, ThreadsReadingAndWritingAtOnceKeepTheirTrees)
{
    CxmlNode source;
    buildUmlautTree(source);
    const std::string expected = dumpSorted(source);
    const std::string document = writeText(source);
    std::vector<std::string> results[4];
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                try {
                    CxmlNode root;
                    // Odd threads read the prepared document, while even ones write the tree anew
                    // and read that, so reads and writes run at the same time.
                    readText(t % 2 ? document : writeText(source), root);
                    results[t].push_back(dumpSorted(root));
                } catch (const CthrowBase& ex) {
                    // Errors go into the results as text, so any failure shows up as a mismatch
                    // below.
                    results[t].push_back(ex.getErrStr(false));
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (const std::vector<std::string>& result : results) {
        // Each thread records exactly 20 results, all equal to the source tree's dump.
        ASSERT_EQ(20u, result.size());
        for (const std::string& tree : result)
            EXPECT_EQ(expected, tree);
    }
}
