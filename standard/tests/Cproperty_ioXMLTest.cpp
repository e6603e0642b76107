/*
 * Checks how a property set is written and read as XML. The set becomes one property element with
 * an attrib child per item, placed under a given parent node, in a stream, or in a file that holds
 * either that set alone or a root holding several sets. The tests build owners from the shared
 * helpers and write them with Cproperty_ioXML. They then parse the result back with CxmlNode_io
 * and compare the layout-free text from treeText, or read it into a fresh owner and compare
 * valuesOf. The owners' counters m_get and m_set show how often a set was asked for its values and
 * told of a read, and file tests use a temporary directory so each starts from a missing or
 * freshly written file.
 */
#include "Cproperty_ioXML.h"

#include "CxmlNode.h"
#include "CxmlNode_io.h"
#include "CxmlThrow.h"
#include "testFiles.h"
#include "testPropertyFiles.h"

#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

using testFiles::CtempDir;
using testFiles::expectThrow;
using testPropertyFiles::CcamOwner;
using testPropertyFiles::CkindsOwner;
using testPropertyFiles::CnumbersOwner;
using testPropertyFiles::readText;
using testPropertyFiles::valuesOf;
using testPropertyFiles::writeText;

namespace {

// A tree as text, to compare whole documents independently of their layout: each element as
// name, attributes in brackets, "=" and its text, then its children in braces.
std::string treeText(const CxmlNode& node)
{
    // The text is built recursively, so <a x="1"><b>t</b></a> becomes a[x=1]{b=t;}; braces appear
    // only for nodes with children, so leaves carry none.
    std::string text = node.getNodeName();
    for (const CxmlNode::Tattribute& attribute : node.getAttributeLst())
        text += "[" + attribute.name + "=" + attribute.value + "]";
    if (!node.getNodeValue().empty())
        text += "=" + node.getNodeValue();
    if (!node.ndGetChildList().empty()) {
        text += "{";
        for (const Cnode* child : node.ndGetChildList())
            text += treeText(*static_cast<const CxmlNode*>(child)) + ";";
        text += "}";
    }
    return text;
}

// Parses the whole file with default parameters, so a malformed file throws CxmlThrow here instead
// of yielding text.
std::string fileTree(const std::string& file)
{
    CxmlNode root;
    std::istringstream in(readText(file));
    CxmlNode_io::read(in, root, CxmlNode_io::CxmlParams());
    return treeText(root);
}

// The element expected for a CcamOwner at its defaults, f 1.5 and i 3, with the items in the order
// the set writes them.
const char* const s_camElement = "property[name=cam]{attrib[name=f]=1.5;attrib[name=i]=3;}";

// A file with another set before and after "cam", and what the rewrite does not keep: further
// attributes, elements three levels deep, a comment.
const char* const s_mixedFile
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<Settings version=\"2\">\n"
      "  <property name=\"lens\" extra=\"x\">\n"
      "    <attrib name=\"zoom\" unit=\"mm\">2</attrib>\n"
      "    <attrib name=\"deep\"><inner>lost</inner></attrib>\n"
      "  </property>\n"
      "  <!-- comment -->\n"
      "  <property name=\"cam\"><attrib name=\"i\">-4</attrib></property>\n"
      "  <note>text</note>\n"
      "</Settings>\n";

} // namespace

TEST(Cproperty_ioXML, NamesOfTheFormat)
{
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", Cproperty_ioXML::xmlMainLine());
    EXPECT_EQ("Configuration", Cproperty_ioXML::xmlTokenEntry());
    EXPECT_EQ("property", Cproperty_ioXML::xmlTokenName());
    EXPECT_EQ("attrib", Cproperty_ioXML::xmlTokenAttrib());
    EXPECT_EQ("name", Cproperty_ioXML::xmlAttribName());
}

TEST(Cproperty_ioXML, TheElementOfASetHoldsOneAttribPerItem)
{
    CcamOwner cam;
    CxmlNode parent("parent");
    parent.insertNode("first", "");
    // Writing under a node appends after the children already there, as first before property
    // shows, and asks the owner for its values once (m_get 1).
    Cproperty_ioXML(cam).write(parent);
    EXPECT_EQ(std::string("parent{first;") + s_camElement + ";}", treeText(parent));
    EXPECT_EQ(1, cam.m_get);

    std::ostringstream out;
    // Parsed back, the stream form has the property element itself as its root, with no
    // surrounding document element.
    Cproperty_ioXML(cam).write(out);
    std::istringstream in(out.str());
    CxmlNode root;
    CxmlNode_io::read(in, root, CxmlNode_io::CxmlParams());
    EXPECT_EQ(s_camElement, treeText(root));
}

TEST(Cproperty_ioXML, ReadingAnElementTakesTheFirstOfTheSetsName)
{
    CxmlNode parent("parent");
    CxmlNode* other = parent.insertNode("property", "");
    other->insertAttribute("name", "lens");
    other->insertNode("attrib", "9")->insertAttribute("name", "i");
    CxmlNode* wrongKind = parent.insertNode("group", "");
    wrongKind->insertAttribute("name", "cam");
    wrongKind->insertNode("attrib", "8")->insertAttribute("name", "i");
    CxmlNode* first = parent.insertNode("property", "");
    first->insertAttribute("name", "cam");
    first->insertNode("attrib", "7")->insertAttribute("name", "i");
    first->insertNode("attrib", "1")->insertAttribute("name", "unknown");
    first->insertNode("attrib", "2");
    first->insertNode("other", "3")->insertAttribute("name", "f");
    first->insertNode("attrib", "6.5")->insertAttribute("name", "f");
    CxmlNode* second = parent.insertNode("property", "");
    second->insertAttribute("name", "cam");
    second->insertNode("attrib", "5")->insertAttribute("name", "i");

    CcamOwner cam;
    // Only the first property child named cam counts: lens and the group element of the same name
    // are passed over, and second's i of 5 never replaces the 7. Inside that element, attribs with
    // an unknown or missing name and children other than attrib are skipped, and the owner is told
    // once.
    Cproperty_ioXML(cam).read(parent);
    EXPECT_EQ(7, cam.m_i);
    EXPECT_EQ(6.5f, cam.m_f);
    EXPECT_EQ(1, cam.m_set);

    // No element of the set: nothing is read, the owner hears nothing.
    CcamOwner absent("absent");
    Cproperty_ioXML(absent).read(parent);
    EXPECT_EQ(0, absent.m_set);
}

TEST(Cproperty_ioXML, AnItemsErrorStopsTheRead)
{
    CxmlNode parent("Configuration");
    CxmlNode* element = parent.insertNode("property", "");
    element->insertAttribute("name", "cam");
    element->insertNode("attrib", "200")->insertAttribute("name", "f");
    element->insertNode("attrib", "9")->insertAttribute("name", "i");
    CcamOwner cam;
    // The f of 200 is refused and the exception leaves the read; i, listed after it, keeps its
    // default 3, and the owner is not told (m_set 0).
    expectThrow<Cproperty::Cthrow>([&] { Cproperty_ioXML(cam).read(parent); }, 44);
    EXPECT_EQ(1.5f, cam.m_f);
    EXPECT_EQ(3, cam.m_i);
    EXPECT_EQ(0, cam.m_set);
}

TEST(Cproperty_ioXML, ASetRoundTripsThroughAFileOfItsOwn)
{
    CtempDir dir;
    const std::string file = dir.file("numbers.xml");
    std::string written;
    {
        CnumbersOwner owner("numbers");
        owner.change();
        // Writing to a file that does not exist creates one whose root is the property element
        // itself.
        Cproperty_ioXML(owner).write(file, false);
        written = valuesOf(owner);
    }
    EXPECT_EQ(0u, fileTree(file).find("property[name=numbers]{")) << fileTree(file);

    CnumbersOwner owner("numbers");
    ASSERT_NE(written, valuesOf(owner));
    Cproperty_ioXML(owner).read(file);
    EXPECT_EQ(written, valuesOf(owner));

    // Written again, the document of one set stays a document of one set.
    CcamOwner cam("numbers");
    // Another owner with the same set name replaces that root element instead of wrapping it, so
    // only cam's values remain.
    Cproperty_ioXML(cam).write(file, false);
    EXPECT_EQ("property[name=numbers]{attrib[name=f]=1.5;attrib[name=i]=3;}", fileTree(file));
}

TEST(Cproperty_ioXML, ARoundTripKeepsEveryTextChoiceVectorAndColourKind)
{
    CtempDir dir;
    const std::string file = dir.file("kinds.xml");
    // The file already holds a Configuration root with another set; the new set is appended after
    // it.
    writeText(file, "<Configuration><property name=\"before\"/></Configuration>");
    std::string written;
    {
        CkindsOwner owner("kinds");
        owner.change();
        Cproperty_ioXML(owner).write(file, false);
        written = valuesOf(owner);
    }
    const std::string tree = fileTree(file);
    EXPECT_EQ(0u, tree.find("Configuration{property[name=before];property[name=kinds]{")) << tree;
    // A vector item is written as a bracketed list with a space around each value.
    EXPECT_NE(std::string::npos, tree.find("attrib[name=steps]=[ 9 8 7 6 5 4 3 2 1 ];")) << tree;
    EXPECT_NE(std::string::npos, tree.find("attrib[name=name]=other probe;")) << tree;

    CkindsOwner owner("kinds");
    ASSERT_NE(written, valuesOf(owner));
    Cproperty_ioXML(owner).read(file);
    EXPECT_EQ(written, valuesOf(owner));
}

TEST(Cproperty_ioXML, ReadingAStreamNotifiesTheOwnerTwiceWhenTheSetWasFound)
{
    CcamOwner cam;
    std::istringstream found("<Configuration><property name=\"cam\">"
                             "<attrib name=\"i\">12</attrib></property></Configuration>");
    // A stream read that finds the set raises m_set by two; a document without the set raises it
    // by one, from 2 to 3; a malformed stream throws CxmlThrow before any notification.
    Cproperty_ioXML(cam).read(found);
    EXPECT_EQ(12, cam.m_i);
    EXPECT_EQ(2, cam.m_set);

    std::istringstream absent("<Configuration/>");
    Cproperty_ioXML(cam).read(absent);
    EXPECT_EQ(3, cam.m_set);

    std::istringstream broken("<Configuration><property name=\"cam\">");
    EXPECT_THROW(Cproperty_ioXML(cam).read(broken), CxmlThrow);
    EXPECT_EQ(3, cam.m_set);
}

TEST(Cproperty_ioXML, RewritingASetKeepsOnlyWhatTheFormatUses)
{
    CtempDir dir;
    const std::string file = dir.file("cfg.xml");
    writeText(file, s_mixedFile);
    CcamOwner cam;
    // The rewrite rebuilds the document from element names, name attributes and text only. lens
    // loses extra, zoom its unit, deep its inner element, the comment disappears and note gains an
    // empty name attribute, while cam is replaced in place between lens and note.
    Cproperty_ioXML(cam).write(file, false);
    EXPECT_EQ(std::string("Settings{"
                          "property[name=lens]{attrib[name=zoom]=2;attrib[name=deep];};")
            + s_camElement + ";note[name=]=text;}",
        fileTree(file));

    // Dropped: the other elements stay.
    Cproperty_ioXML(cam).write(file, true);
    EXPECT_EQ("Settings{property[name=lens]{attrib[name=zoom]=2;attrib[name=deep];};"
              "note[name=]=text;}",
        fileTree(file));

    // Missing: appended at the end.
    Cproperty_ioXML(cam).write(file, false);
    EXPECT_EQ(std::string("Settings{property[name=lens]{attrib[name=zoom]=2;attrib[name=deep];};"
                          "note[name=]=text;")
            + s_camElement + ";}",
        fileTree(file));
}

TEST(Cproperty_ioXML, EveryChildNamedLikeTheSetIsReplaced)
{
    CtempDir dir;
    const std::string file = dir.file("twice.xml");
    writeText(file,
        "<Configuration><property name=\"cam\"/><property name=\"x\"/>"
        "<other name=\"cam\"/></Configuration>");
    CcamOwner cam;
    // Matching is on the name attribute alone, so the other element named cam also becomes a
    // property element; each match is replaced where it stands, and x is untouched.
    Cproperty_ioXML(cam).write(file, false);
    EXPECT_EQ(
        std::string("Configuration{") + s_camElement + ";property[name=x];" + s_camElement + ";}",
        fileTree(file));
}

TEST(Cproperty_ioXML, AListThatCouldNotBeReadBackIsRefusedAndTheFileKept)
{
    CtempDir dir;
    const std::string file = dir.file("kinds.xml");
    CkindsOwner owner("kinds");
    Cproperty_ioXML(owner).write(file, false);
    const std::string before = readText(file);
    owner.m_names = { "a]b" };
    // A text item holding ] is refused with ERR_FORMAT_STRING before the file is touched, so its
    // bytes stay as they were.
    expectThrow<Cproperty::Cthrow>(
        [&] { Cproperty_ioXML(owner).write(file, false); }, Cproperty::Cthrow::ERR_FORMAT_STRING);
    EXPECT_EQ(before, readText(file));
}

// A second set written into the document of one set used to rebuild the root without the first
// set's name, so the first set read back its defaults.
TEST(Cproperty_ioXML, ASecondSetKeepsTheSetOfASingleSetDocumentReadable)
{
    // Both orders run, so the single-set document is converted starting from either set.
    const bool orders[] = { true, false };
    for (const bool camFirst : orders) {
        SCOPED_TRACE(camFirst ? "cam first" : "lens first");
        CtempDir dir;
        const std::string file = dir.file("two.xml");
        CcamOwner cam("cam");
        CcamOwner lens("lens");
        cam.m_f = 7.25f;
        cam.m_i = -9;
        lens.m_f = 42.5f;
        lens.m_i = 17;
        Cproperty_ioXML(camFirst ? cam : lens).write(file, false);
        // Dropping a set that the document does not hold changes nothing.
        const std::string single = readText(file);
        Cproperty_ioXML(camFirst ? lens : cam).write(file, true);
        EXPECT_EQ(single, readText(file));
        // Adding the second set turns the single-set document into a Configuration root holding
        // both elements in write order, and the first set keeps its name and values.
        Cproperty_ioXML(camFirst ? lens : cam).write(file, false);

        const std::string camElement = "property[name=cam]{attrib[name=f]=7.25;attrib[name=i]=-9;}";
        const std::string lensElement
            = "property[name=lens]{attrib[name=f]=42.5;attrib[name=i]=17;}";
        EXPECT_EQ("Configuration{"
                + (camFirst ? camElement + ";" + lensElement : lensElement + ";" + camElement)
                + ";}",
            fileTree(file));

        // The readers start at the defaults, so equal valuesOf shows that each set read its own
        // element back from the two-set file.
        CcamOwner camRead("cam", false);
        CcamOwner lensRead("lens", false);
        Cproperty_ioXML(camRead).read(file);
        Cproperty_ioXML(lensRead).read(file);
        EXPECT_EQ(valuesOf(cam), valuesOf(camRead));
        EXPECT_EQ(valuesOf(lens), valuesOf(lensRead));
    }
}

TEST(Cproperty_ioXML, DroppingFromAMissingFileLeavesAnEmptyFile)
{
    CtempDir dir;
    const std::string file = dir.file("new.xml");
    CcamOwner cam;
    // Dropping when there is no file still creates the file, and leaves it empty.
    Cproperty_ioXML(cam).write(file, true);
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ("", readText(file));

    // That empty file takes a set again.
    Cproperty_ioXML(cam).write(file, false);
    EXPECT_EQ(s_camElement, fileTree(file));
    // Dropping the only set of a document of one set empties the file.
    Cproperty_ioXML(cam).write(file, true);
    EXPECT_EQ("", readText(file));
}

TEST(Cproperty_ioXML, AFileThatIsNotWellFormedIsNeitherReadNorRewritten)
{
    CtempDir dir;
    const std::string file = dir.file("broken.xml");
    const std::string broken = "<Configuration><property name=\"cam\">";
    writeText(file, broken);
    CcamOwner cam;
    // Neither adding nor dropping rewrites a file that fails to parse; the CxmlThrow propagates
    // and the bytes stay unchanged.
    EXPECT_THROW(Cproperty_ioXML(cam).write(file, false), CxmlThrow);
    EXPECT_THROW(Cproperty_ioXML(cam).write(file, true), CxmlThrow);
    EXPECT_EQ(broken, readText(file));
    EXPECT_THROW(Cproperty_ioXML(cam).read(file), CxmlThrow);
    EXPECT_EQ(0, cam.m_set);
    // On read, a missing file throws Cproperty_io::Cthrow naming the path, whereas a write creates
    // the file.
    expectThrow<Cproperty_io::Cthrow>(
        [&] { Cproperty_ioXML(cam).read(dir.file("none.xml")); }, 51, dir.file("none.xml"));
}

TEST(Cproperty_ioXML, AllRegisteredSetsRoundTripThroughOneXmlFile)
{
    CtempDir dir;
    const std::string file = dir.file("all.xml");
    CcamOwner cam("camXml");
    CnumbersOwner numbers("numbersXml");
    CcamOwner hidden("hiddenXml", false);
    cam.m_i = -8;
    numbers.change();
    const std::string camValues = valuesOf(cam);
    const std::string numberValues = valuesOf(numbers);

    // cnfWriteAll puts the registered sets under one Configuration root; hidden, built with false,
    // is left out, and cam, constructed before numbers, comes first.
    Cproperty::cnfWriteAll(file);
    CxmlNode root;
    std::istringstream in(readText(file));
    CxmlNode_io::read(in, root, CxmlNode_io::CxmlParams());
    EXPECT_EQ("Configuration", root.getNodeName());
    const std::string tree = treeText(root);
    const std::string camElement = "property[name=camXml]{attrib[name=f]=1.5;attrib[name=i]=-8;}";
    EXPECT_NE(std::string::npos, tree.find(camElement)) << tree;
    EXPECT_LT(tree.find("[name=camXml]"), tree.find("[name=numbersXml]"));
    EXPECT_EQ(std::string::npos, tree.find("hiddenXml"));

    // prStdSetVal resets both sets to their defaults, so the read has to restore the changed
    // values; cnfReadAll then tells cam once and leaves hidden untold.
    cam.prStdSetVal();
    numbers.prStdSetVal();
    Cproperty::cnfReadAll(file);
    EXPECT_EQ(camValues, valuesOf(cam));
    EXPECT_EQ(numberValues, valuesOf(numbers));
    EXPECT_EQ(1, cam.m_set);
    EXPECT_EQ(0, hidden.m_set);

    // A set without an element keeps its values and hears nothing.
    CcamOwner late("lateXml");
    late.m_i = 40;
    Cproperty_io::readAllXML(file);
    EXPECT_EQ(40, late.m_i);
    EXPECT_EQ(0, late.m_set);
}

TEST(Cproperty, CnfForwardsReachTheXmlFormat)
{
    CtempDir dir;
    const std::string file = dir.file("cam.cfg");
    CcamOwner cam;
    cam.m_i = 6;
    // The owner's cnf forwards write XML whatever the file's extension, here .cfg.
    cam.cnfWriteXML(file, false);
    EXPECT_EQ("property[name=cam]{attrib[name=f]=1.5;attrib[name=i]=6;}", fileTree(file));
    cam.m_i = 0;
    cam.cnfReadXML(file);
    EXPECT_EQ(6, cam.m_i);

    std::ostringstream out;
    cam.m_i = 2;
    cam.cnfWriteXML(out);
    cam.m_i = 0;
    // The stream output begins with the declaration line, so the text from <property onward is
    // wrapped in doc to make the set a child of the document the stream overload reads.
    std::istringstream in("<doc>" + out.str().substr(out.str().find("<property")) + "</doc>");
    cam.cnfReadXML(in);
    EXPECT_EQ(2, cam.m_i);

    CxmlNode parent("parent");
    // The node overloads write under parent and read from it, as Cproperty_ioXML does for a node.
    cam.cnfWriteXML(parent);
    cam.m_i = 0;
    cam.cnfReadXML(parent);
    EXPECT_EQ(2, cam.m_i);

    // Dropping the only set of the single-set file empties it.
    cam.cnfWriteXML(file, true);
    EXPECT_EQ("", readText(file));
}
