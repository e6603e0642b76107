/*
 * Tests for the colour property item, which writes its owner's Ccolor as "[ r g b ]" and reads
 * that form back. The written text always follows the owner's current channels. Reading and
 * setColor recompute the colour's grey flag, and every failed read leaves all three channels
 * unchanged. The error cases are run through readTxt, testTxt and setVal: range errors carry the
 * same id on each path, while format errors get a general id from stream reads and a more specific
 * id from setVal. The standard colour is restored with its grey flag, and clones and copies still
 * write into the owner's colour.
 */
#include "CpropItemColor.h"

#include "Cproperty.h"
#include "propTestSupport.h"

#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

using propTest::errorOf;

namespace {

// Only the three channels are compared. The grey flag is checked separately where it matters.
void expectRgb(const Ccolor& c, int r, int g, int b)
{
    EXPECT_EQ(r, c.r());
    EXPECT_EQ(g, c.g());
    EXPECT_EQ(b, c.b());
}

// A colour item "col" on the colour (10, 20, 30).
class CpropItemColorTest : public ::testing::Test
{
protected:
    Cproperty set { nullptr };
    Ccolor colour { 10, 20, 30 };
    // Declared after set and colour, so both exist when the item is built and bound to them.
    CpropItemColor* item = set.appendToken("col", colour);
};

} // namespace

TEST_F(CpropItemColorTest, WritesRedGreenBlueAsAVector)
{
    EXPECT_STREQ("CpropItemColor", item->clName());
    EXPECT_EQ(0x20008ul, item->clType());
    // One row per channel: red, green and blue.
    EXPECT_EQ(3u, item->rowsGet());
    EXPECT_EQ("col=[ 10 20 30 ]", propTest::written(*item));
    // The owner may change its colour directly: the written value follows it.
    colour.set(255, 0, 128);
    EXPECT_EQ("[ 255 0 128 ]", item->getVal());
    colour.b() = 7;
    EXPECT_EQ("col=[ 255 0 7 ]", propTest::written(*item));
}

TEST_F(CpropItemColorTest, ReadsAColourAndRecomputesTheGreyFlag)
{
    propTest::readAll(*item, "[255 0 128]");
    expectRgb(colour, 255, 0, 128);
    EXPECT_FALSE(colour.isGrey());
    EXPECT_EQ(&colour, &item->getColor());

    item->setVal(" [ 40 40 40 ] ", false);
    expectRgb(colour, 40, 40, 40);
    // Three equal channels, 40 40 40, make the recomputed grey flag true.
    EXPECT_TRUE(colour.isGrey());
    EXPECT_EQ("[ 40 40 40 ]", item->getVal());

    std::istringstream in("[1 2 3] next=1");
    item->readTxt(in, true);
    expectRgb(colour, 1, 2, 3);
    EXPECT_EQ(" next=1", propTest::rest(in));

    propTest::testAll(*item, "[9 9 9]");
    // testTxt accepted "[9 9 9]" but stored nothing, so the colour read before stays.
    expectRgb(colour, 1, 2, 3);
}

TEST_F(CpropItemColorTest, RefusesBadTextsWithTheIdsOfEachPathAndKeepsTheColour)
{
    const char* const format = "Property 'col' Farb-Wert erwartet, z.B. '[ r g b ]'!";
    struct Case
    {
        const char* text;
        int readId; // readTxt and testTxt
        int setValId;
        const char* readMessage;
    };
    // readId holds for readTxt and testTxt. setValId is what setVal reports. 47, 48 and 49 name
    // the channel that is out of 0..255 and are the same on every path. Shape errors give 36 on a
    // stream but differ in setVal: 29 for a wrong count, 40 for a missing bracket, 41 for a
    // non-number and 24 for trailing data.
    const Case cases[] = {
        { "[256 0 0]", 47, 47,
            "Rot-Wert '256' des Color-Properties 'col' ausserhalb des Bereichs von [0,255]!" },
        { "[0 -1 0]", 48, 48,
            "Grün-Wert '-1' des Color-Properties 'col' ausserhalb des Bereichs von [0,255]!" },
        { "[0 0 1000]", 49, 49,
            "Blau-Wert '1000' des Color-Properties 'col' ausserhalb des Bereichs von [0,255]!" },
        { "[0 0]", 36, 29, format },
        { "[0 0 0 0]", 36, 29, format },
        { "0 0 0", 36, 40, format },
        { "[0 x 0]", 36, 41, format },
        { "[0 0 0] 1", 36, 24, format },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (propTest::Tpath path : propTest::allPaths) {
            SCOPED_TRACE(propTest::pathName(path));
            const auto err = propTest::errorOfPath(*item, c.text, path);
            // The setVal message is not compared, only its id.
            if (path != propTest::SET_VAL) {
                EXPECT_EQ(c.readId, err.first);
                EXPECT_EQ(c.readMessage, err.second);
            } else {
                EXPECT_EQ(c.setValId, err.first);
            }
            // No channel is taken over from a refused text: with "[0 -1 0]" red does not become 0.
            expectRgb(colour, 10, 20, 30);
            EXPECT_EQ("[ 10 20 30 ]", item->getVal());
        }
    }
}

TEST_F(CpropItemColorTest, StandardColourKeepsAllFourBytes)
{
    EXPECT_TRUE(item->isStdValue());
    item->setColor(Ccolor(1, 1, 1));
    expectRgb(colour, 1, 1, 1);
    EXPECT_TRUE(colour.isGrey());
    // The new colour differs from the standard (10, 20, 30), so the item no longer reports its
    // standard value.
    EXPECT_FALSE(item->isStdValue());
    item->setStdValue();
    expectRgb(colour, 10, 20, 30);
    EXPECT_FALSE(colour.isGrey());

    // The grey flag is not compared, but it is restored with the standard colour.
    Ccolor stale(0, 0, 0);
    // Setting a channel directly does not recompute the flag, so stale holds 0, 200, 0 with the
    // grey flag left over from 0, 0, 0.
    stale.g() = 200;
    item->setColor(stale);
    // The current colour, stale flag included, becomes the new standard value.
    item->setStdFromVal();
    colour.set(5, 6, 7);
    item->setStdValue();
    expectRgb(colour, 0, 200, 0);
    EXPECT_TRUE(colour.isGrey());
    EXPECT_TRUE(item->isStdValue());
}

TEST_F(CpropItemColorTest, ClonesWorkOnTheirOwnVector)
{
    // The clone is bound to the owner's colour and writes into it, so the original's getVal shows
    // the clone's value.
    std::unique_ptr<CpropItem> clone(item->clone());
    EXPECT_STREQ("CpropItemColor", clone->clName());
    clone->setVal("[100 110 120]", false);
    expectRgb(colour, 100, 110, 120);
    EXPECT_EQ("[ 100 110 120 ]", item->getVal());
    clone->setStdValue();
    expectRgb(colour, 10, 20, 30);

    // A copy made with the copy constructor also writes into the owner's colour, as the original's
    // getVal shows.
    CpropItemColor copy(*item);
    copy.setVal("[1 2 3]", false);
    EXPECT_EQ("[ 1 2 3 ]", copy.getVal());
    EXPECT_EQ("[ 1 2 3 ]", item->getVal());
}
