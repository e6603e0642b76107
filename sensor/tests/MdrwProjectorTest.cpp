/*
 * Covers the projector commands. Primitives (line, ellipse, rectangle, image) and code pages (gray
 * code, phase shift) are made from ids 19 to 24 or from a creation table. The tests check their
 * one-line and markup output, their names under translation, attribute reset, cloning, and that
 * execute passes each command to the matching drawer operation. Code pages also derive a level
 * from a stripe count and hold a shift that must lie in [0, 2π).
 */
#include "MdrwProjector.h"

#include "Cimage.h"
#include "testFiles.h"
#include "testProjector.h"

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

using namespace MdrwProjector;

namespace {

// The short, one-line form of a command.
std::string printed(const Cobject& command)
{
    std::ostringstream out;
    command.print(out);
    return out.str();
}

// The indented markup form, with coordinates for primitives and attributes for every command.
std::string dumped(const Cobject& command)
{
    std::ostringstream out;
    command.dump(out);
    return out.str();
}

} // namespace

TEST(MdrwProjector, LevelForAStripeCount)
{
    // create returns a new object owned here; it is cast to the code page base to reach levelFor.
    auto gray = std::unique_ptr<Cobject>(CgrayCode::create());
    const auto& pages = static_cast<const CcodePages&>(*gray);
    // The level grows with the count up to a ceiling of 16. Counts of 1 or less, including 0 and
    // negatives, give 0. A count barely past a power of two, such as 4097 past 4096, still gives
    // that power's exponent, while 4098 moves on to 13.
    const std::pair<int, int> table[]
        = { { 1, 0 }, { 2, 1 }, { 3, 2 }, { 1000, 10 }, { 1024, 10 }, { 1025, 11 }, { 4097, 12 },
              { 4098, 13 }, { 0, 0 }, { -5, 0 }, { 65536, 16 }, { 65537, 16 } };
    for (const auto& row : table) {
        SCOPED_TRACE(row.first);
        EXPECT_EQ(row.second, pages.levelFor(row.first));
    }
    // Every power of two up to 2^30 gives its exponent despite rounding errors.
    for (int bits = 0; bits <= 30; ++bits) {
        SCOPED_TRACE(bits);
        // 1 << 30 is the largest such power that fits a signed int.
        EXPECT_EQ(bits, pages.levelFor(1 << bits));
    }
}

TEST(MdrwProjector, ShiftMustLieInOneTurn)
{
    CphaseShift shift;
    shift.setShift(0.0);
    EXPECT_EQ(0.0, shift.getShift());
    shift.setShift(1.5);
    // The rejected values are 2π itself, a small negative and NaN. Each failed set leaves the
    // previous 1.5 in place.
    for (double bad : { 6.283185307179586, -0.001, std::nan("") }) {
        SCOPED_TRACE(bad);
        try {
            shift.setShift(bad);
            ADD_FAILURE() << "nothing was thrown";
        } catch (const CthrowProj& ex) {
            EXPECT_EQ(CthrowProj::ERR_PCP_SHIFT, ex.getError());
            // The single parameter is the rejected value as text.
            ASSERT_EQ(1u, ex.getParameter().size());
        }
        EXPECT_EQ(1.5, shift.getShift());
    }
    // The value is formatted as -0.001 both in the parameter and in the rendered message.
    try {
        shift.setShift(-0.001);
    } catch (const CthrowProj& ex) {
        EXPECT_EQ("-0.001", ex.getParameter().front());
        EXPECT_EQ("Codepage-Shift -0.001 is out range.", ex.getErrStr(false));
    }
    shift.setLevel(-7); // unchecked
    EXPECT_EQ(-7, shift.getLevel());
}

TEST(MdrwProjector, PrintAndDump)
{
    Cline line;
    // A default line runs from (0 0) to (100 100), with a white foreground, a black background and
    // pen width 1.
    EXPECT_EQ("Line (0 0),(100 100)\n", printed(line));
    EXPECT_EQ("<primitive name=\"Cline\">\n"
              "  <coords>\n"
              "    <P1>0 0</P1>\n"
              "    <P2>100 100</P2>\n"
              "  </coords>\n"
              "  <attribs>\n"
              "    <fg>255 255 255</fg>\n"
              "    <bg>0 0 0</bg>\n"
              "    <pw>1</pw>\n"
              "  </attribs>\n"
              "</primitive>\n",
        dumped(line));

    CgrayCode gray;
    // The print form shows level and shift, but the markup of a code page holds only its
    // attributes.
    gray.setLevel(3);
    gray.setShift(0.5);
    EXPECT_EQ("Graycoder (level: 3 shift: 0.5)\n", printed(gray));
    EXPECT_EQ("<codepage name=\"CgrayCode\">\n"
              "  <attribs>\n"
              "    <fg>255 255 255</fg>\n"
              "    <bg>0 0 0</bg>\n"
              "    <pw>1</pw>\n"
              "  </attribs>\n"
              "</codepage>\n",
        dumped(gray));

    Cimg image;
    // Only P1 moves; P2 keeps its default of 100 100.
    image.P1 = { -3, 4 };
    image.setForeground(Ccolor(1, 2, 3));
    EXPECT_EQ("Image (-3 4),(100 100)\n", printed(image));
    // The markup uses the class name Cimage, not the C++ type name.
    EXPECT_NE(std::string::npos, dumped(image).find("<primitive name=\"Cimage\">\n"));
    EXPECT_NE(std::string::npos, dumped(image).find("    <fg>1 2 3</fg>\n"));
}

TEST(MdrwProjector, NamesAndCreationTable)
{
    struct Tcase
    {
        int id;
        const char* type;
        const char* cls;
        const char* text;
        int kind;
    };
    // For the gray code the type name, Graycoder, differs from its default translated name,
    // Graycode. Kind 0 marks primitives and kind 1 code pages.
    const Tcase cases[] = {
        { 19, "Line", "Cline", "Line", 0 },
        { 20, "Ellipse", "Cellipse", "Ellipse", 0 },
        { 21, "Rectangle", "Crectangle", "Rectangle", 0 },
        { 22, "Image", "Cimage", "Image", 0 },
        { 23, "Graycoder", "CgrayCode", "Graycode", 1 },
        { 24, "Phaseshift", "CphaseShift", "Phaseshift", 1 },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.id);
        std::unique_ptr<Cobject> command(createObject(c.id));
        ASSERT_NE(nullptr, command);
        EXPECT_STREQ(c.type, command->typeName());
        EXPECT_EQ(c.cls, command->className());
        EXPECT_EQ(c.text, command->translatedName());
        EXPECT_EQ(c.kind, command->objectKind());
        // The creation table is indexed from id 19, so entry 0 creates the line.
        std::unique_ptr<Cobject> fromTable(creationTable()[c.id - 19]());
        EXPECT_STREQ(c.type, fromTable->typeName());
    }
    // Ids just outside 19 to 24 give no object.
    EXPECT_EQ(nullptr, createObject(18));
    EXPECT_EQ(nullptr, createObject(25));
}

TEST(MdrwProjector, TranslationFileRenamesTheType)
{
    testFiles::CtempDir dir;
    const std::string file = dir.file("prj_transl.txt");
    // Each line of the file holds a key and the text that replaces the default name.
    std::ofstream(file) << "T_PRJOT_GRAYCODE   Gray-Code-Folge\n";
    ASSERT_TRUE(Ctranslator::trInsertFile(file));
    EXPECT_EQ("Gray-Code-Folge", CgrayCode().translatedName());
    EXPECT_EQ("Line", Cline().translatedName());
    // The translator is global; clearing it brings the default names back for later tests.
    Ctranslator::trClear();
    EXPECT_EQ("Graycode", CgrayCode().translatedName());
}

TEST(MdrwProjector, AttributesAndReset)
{
    Crectangle rectangle;
    rectangle.setPenWidth(5);
    rectangle.setForeground(Ccolor(CcolorBase::COL_RED));
    rectangle.setBackground(Ccolor(9, 9, 9));
    EXPECT_EQ(5, rectangle.penWidth());
    // Reset restores white, black and pen width 1, whatever was set before.
    rectangle.resetAttribs();
    EXPECT_EQ(1, rectangle.penWidth());
    EXPECT_EQ(Ccolor(255, 255, 255), rectangle.foreground());
    EXPECT_EQ(Ccolor(0, 0, 0), rectangle.background());

    Tattribs attribs;
    attribs.pw = -2; // unchecked
    attribs.fg = Ccolor(10, 20, 30);
    rectangle.setAttribs(attribs);
    EXPECT_EQ(-2, rectangle.penWidth());
    EXPECT_EQ(Ccolor(10, 20, 30), rectangle.foreground());
    rectangle.hook(nullptr);
}

TEST(MdrwProjector, ClonesKeepWhatTheyShould)
{
    Tattribs attribs;
    attribs.pw = 4;
    attribs.fg = Ccolor(1, 2, 3);
    attribs.bg = Ccolor(4, 5, 6);

    // Primitives: attributes and corners.
    for (int id = 19; id <= 22; ++id) {
        SCOPED_TRACE(id);
        std::unique_ptr<Cobject> source(createObject(id));
        // The static cast holds because ids 19 to 22 create primitives.
        auto& primitive = static_cast<Cprimitive&>(*source);
        primitive.setAttribs(attribs);
        primitive.P1 = { 7, 8 };
        primitive.P2 = { -9, 10 };
        std::unique_ptr<Cobject> copy(source->clone());
        EXPECT_EQ(source->className(), copy->className());
        const auto& cloned = static_cast<const Cprimitive&>(*copy);
        EXPECT_EQ(4, cloned.penWidth());
        EXPECT_EQ(Ccolor(1, 2, 3), cloned.foreground());
        EXPECT_EQ(Ccolor(4, 5, 6), cloned.background());
        EXPECT_EQ(7, cloned.P1.x);
        EXPECT_EQ(8, cloned.P1.y);
        EXPECT_EQ(-9, cloned.P2.x);
        EXPECT_EQ(10, cloned.P2.y);
    }

    // Code pages: attributes, level and shift; the further fields start again at -1.
    for (int id = 23; id <= 24; ++id) {
        SCOPED_TRACE(id);
        std::unique_ptr<Cobject> source(createObject(id));
        auto& pages = static_cast<CcodePages&>(*source);
        pages.setAttribs(attribs);
        pages.setLevel(6);
        pages.setShift(2.5);
        // The further fields are reset to -1 in the clone instead of being copied.
        pages.further1 = 11;
        pages.further2 = 12;
        std::unique_ptr<Cobject> copy(source->clone());
        const auto& cloned = static_cast<const CcodePages&>(*copy);
        EXPECT_EQ(6, cloned.getLevel());
        EXPECT_EQ(2.5, cloned.getShift());
        EXPECT_EQ(4, cloned.penWidth());
        EXPECT_EQ(-1, cloned.further1);
        EXPECT_EQ(-1, cloned.further2);
    }

    // The image copy shares the source's pixels.
    Cimg image;
    *image.image = Cimage(CimgDefs::IMG_GRAY, 6, 4, true);
    std::unique_ptr<Cobject> copy(image.clone());
    const Cimg& cloned = static_cast<const Cimg&>(*copy);
    // The copy holds its own image pointer, and that image compares equal to the source's.
    EXPECT_NE(image.image, cloned.image);
    EXPECT_TRUE(*image.image == *cloned.image);
    EXPECT_EQ(6, cloned.image->width());
    // A default image command already owns an image object, which is not yet valid.
    EXPECT_FALSE(Cimg().image->valid());
}

TEST(MdrwProjector, ExecuteCallsTheMatchingDrawerOperation)
{
    // The operation names are listed in id order, starting with 19.
    const char* operations[] = { "drawLine", "drawEllipse", "drawRectangle", "drawImage",
        "drawGrayCode", "drawPhaseShift" };
    for (int id = 19; id <= 24; ++id) {
        SCOPED_TRACE(id);
        TfakeProjector projector;
        std::unique_ptr<Cobject> command(createObject(id));
        command->execute(projector);
        ASSERT_EQ(1u, projector.drawer.calls.size());
        EXPECT_EQ(operations[id - 19], projector.drawer.calls[0].operation);
        // The drawer got the command itself (single inheritance: one address).
        EXPECT_EQ(static_cast<const void*>(command.get()), projector.drawer.calls[0].command);

        // Setting refuse to the command's type name makes the fake drawer refuse it. execute then
        // throws ERR_PRJOBJECT with the type name as its parameter.
        projector.drawer.refuse = command->typeName();
        try {
            command->execute(projector);
            ADD_FAILURE() << "nothing was thrown";
        } catch (const CthrowProj& ex) {
            EXPECT_EQ(CthrowProj::ERR_PRJOBJECT, ex.getError());
            EXPECT_EQ(command->typeName(), ex.getParameter().front());
        }
    }
}
