/*
 * Checks the static helpers for four-character chunk identifiers: packing characters into a 32-bit
 * id and back into a string, big-endian byte conversion, classification of the group ids, and the
 * texts of the parser's exception. The case tables each run under SCOPED_TRACE, so a failure names
 * the id that broke.
 */
#include "io/CparseIFF.h"

#include <gtest/gtest.h>

TEST(CparseIFF, WellKnownIdsAreTheirCharacters)
{
    struct Case
    {
        std::uint32_t id;
        const char* text;
        std::uint32_t value;
    };
    const Case cases[] = {
        { CparseIFF::ID_FORM, "FORM", 0x464F524D },
        { CparseIFF::ID_LIST, "LIST", 0x4C495354 },
        { CparseIFF::ID_CAT, "CAT ", 0x43415420 },
        { CparseIFF::ID_PROP, "PROP", 0x50524F50 },
        { CparseIFF::ID_NULL, "    ", 0x20202020 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value, c.id);
        // makeID must give the same value as the predefined constant, and IDtoStr must turn it
        // back into all four characters, trailing blank included.
        EXPECT_EQ(c.id, CparseIFF::makeID(c.text[0], c.text[1], c.text[2], c.text[3]));
        EXPECT_EQ(c.text, CparseIFF::IDtoStr(c.id));
    }
}

TEST(CparseIFF, IdToStringOfZeroIsEmpty)
{
    // ID_ANY converts to an empty string, while an ordinary id ending in a blank keeps all four
    // characters.
    EXPECT_EQ("", CparseIFF::IDtoStr(CparseIFF::ID_ANY));
    EXPECT_EQ("SCN ", CparseIFF::IDtoStr(CparseIFF::makeID('S', 'C', 'N', ' ')));
}

TEST(CparseIFF, CharactersAboveSevenBitsStayEightBitValues)
{
    // Characters are taken as unsigned bytes, so '\xff' fills only the top byte instead of
    // spreading its sign over the word; the first character lands in the highest byte.
    EXPECT_EQ(0xFF80417Au, CparseIFF::makeID('\xff', '\x80', 'A', 'z'));
    // The literal is split because written together "\x80A" would be read as one hex escape, A
    // being a hex digit.
    EXPECT_EQ(std::string("\xff\x80"
                          "Az"),
        CparseIFF::IDtoStr(0xFF80417Au));
}

TEST(CparseIFF, ByteArraysAreBigEndian)
{
    unsigned char buf[4];
    // toByteArray writes the most significant byte first, so 0x12345678 gives 12 34 56 78; the
    // all-ones value checks that no sign bits creep in on the way back.
    CparseIFF::toByteArray(buf, 0x12345678);
    EXPECT_EQ(0x12, buf[0]);
    EXPECT_EQ(0x34, buf[1]);
    EXPECT_EQ(0x56, buf[2]);
    EXPECT_EQ(0x78, buf[3]);
    EXPECT_EQ(0x12345678u, CparseIFF::fromByteArray(buf));
    CparseIFF::toByteArray(buf, 0xFFFFFFFF);
    EXPECT_EQ(0xFFFFFFFFu, CparseIFF::fromByteArray(buf));
}

TEST(CparseIFF, CompositesAndContainers)
{
    struct Case
    {
        std::uint32_t id;
        bool composite;
        bool container;
    };
    // The four group ids are composite, and all but PROP are containers; the blank id, an ordinary
    // chunk id and ID_ANY are neither.
    const Case cases[] = {
        { CparseIFF::ID_FORM, true, true },
        { CparseIFF::ID_LIST, true, true },
        { CparseIFF::ID_CAT, true, true },
        { CparseIFF::ID_PROP, true, false },
        { CparseIFF::ID_NULL, false, false },
        { CparseIFF::makeID('S', 'C', 'D', 'I'), false, false },
        { CparseIFF::ID_ANY, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CparseIFF::IDtoStr(c.id));
        EXPECT_EQ(c.composite, CparseIFF::isComposite(c.id));
        EXPECT_EQ(c.container, CparseIFF::isContainer(c.id));
    }
}

TEST(CparseIFF, ErrorTexts)
{
    const CparseIFF::Cthrow noHandle(CparseIFF::Cthrow::ERR_IFF_NO_HANDLE, std::c_empty);
    const CparseIFF::Cthrow syntax(CparseIFF::Cthrow::ERR_IFF_SYNTAX, std::c_empty);
    // Converting the exception to std::string yields the message text of its error number.
    EXPECT_EQ("Kein gültiges Stream-Handle!", std::string(noHandle));
    EXPECT_EQ("Fehler in IFF-Syntax!", std::string(syntax));
    // id2tab maps an error number to its table row, whose key spells the qualified name of the
    // constant.
    EXPECT_STREQ("CparseIFF::Cthrow::ERR_IFF_SYNTAX", syntax.id2tab(25).key);
    // Ids below 24 come from the base table.
    EXPECT_STREQ("CthrowBase::ERR_FILEFRMT", syntax.id2tab(17).key);
}
