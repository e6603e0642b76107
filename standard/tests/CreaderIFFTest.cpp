/*
 * Tests CreaderIFF, a reader of IFF chunk files, against the fixture nested.iff charted below and
 * against copies with bytes or length fields changed. A reader opens on the root chunk, and
 * stopChunk sets the id and type that a search stops at. parse then searches from a reference in
 * one of four modes and makes the hit current, and readChunkBytes reads that chunk's data.
 * References are stream positions of chunk headers, and only chunks that a parse has already
 * reached may be named, which is why many tests first walk the whole file with visitAll. The
 * corruption tests require any bad input to end in the reader's own errors, never in a crash or a
 * walk that does not end.
 */
#include "io/CreaderIFF.h"

#include "testFiles.h"

#include <functional>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

// The fixture nested.iff (140 bytes), offsets of the chunk headers:
//
//     0   FORM 132 "TEST"
//     12    HEAD 5 "hello" + pad
//     26    LIST 86 "ITEM"
//     38      PROP 14 "ITEM"
//     50        DFLT 2
//     60      FORM 28 "ITEM"
//     72        NAME 3 "abc" + pad
//     84        DATA 4
//     96      FORM 16 "ITEM"
//     108       NAME 4 "wxyz"
//     120   FORM 4 "EMPT" (type only)
//     132   TAIL 0

using testFiles::expectThrow;

namespace {

// The array size of 5 holds four letters plus the terminator, so only four-letter literals
// compile.
constexpr std::uint32_t id(const char (&text)[5])
{
    return CparseIFF::makeID(text[0], text[1], text[2], text[3]);
}

const std::string& fixturePath()
{
    // TEST_DATA_DIR is a macro giving the fixture directory; the path is built once, on first use.
    static const std::string path = std::string(TEST_DATA_DIR) + "/nested.iff";
    return path;
}

std::string fixtureBytes()
{
    // Returned as a string so that tests can patch header bytes and feed the result to an
    // istringstream.
    const auto bytes = testFiles::readBytes(fixturePath());
    return std::string(bytes.begin(), bytes.end());
}

// Visits every chunk of the file from the root, in file order, and returns their references.
std::vector<std::uint32_t> visitAll(CreaderIFF& reader)
{
    std::vector<std::uint32_t> refs;
    // ID_ANY stops at every chunk, and seekChunk(0) restarts on the root, so each onward parse
    // yields the next chunk in file order until it returns false after the last; the root itself
    // is never listed.
    reader.stopChunk(CparseIFF::ID_ANY);
    reader.seekChunk(0);
    while (reader.parse(CreaderIFF::PARSE_ONWARD, CparseIFF::REF_CURRENT))
        refs.push_back(reader.current());
    return refs;
}

void setLength(std::string& bytes, std::size_t headerOffset, std::uint32_t length)
{
    // The length field follows the four-byte id, so for the HEAD header at 12 it occupies bytes 16
    // to 19.
    CparseIFF::toByteArray(reinterpret_cast<unsigned char*>(&bytes[headerOffset + 4]), length);
}

} // namespace

TEST(CreaderIFF, OpensOnTheRootChunk)
{
    CreaderIFF reader(fixturePath());
    ASSERT_TRUE(reader.isOpen());
    const CparseIFF::CchunkInfo root = reader.chunkInfo(CparseIFF::REF_CURRENT);
    EXPECT_EQ(CparseIFF::ID_FORM, root.id);
    EXPECT_EQ(id("TEST"), root.type);
    EXPECT_EQ(132u, root.size);
    EXPECT_EQ(0u, root.ref);
    EXPECT_EQ(0u, reader.current());
    EXPECT_EQ(132u, reader.chunkSize(0));
    // After open the stream stands 0 + 8 bytes in, past the root's id and length, on its type.
    EXPECT_EQ(8, reader.getStream().tellg()) << "on the root's type id";
    EXPECT_TRUE(reader.validSeekPos());
}

TEST(CreaderIFF, TypicalUseFindsAChunkAndReadsItsData)
{
    CreaderIFF reader(fixturePath());
    reader.stopChunk(id("HEAD"));
    // A search of the root's children for HEAD hits at 12; the data starts at 20, after the 8-byte
    // header.
    ASSERT_TRUE(reader.parse(CreaderIFF::PARSE_CHILDREN, 0));
    EXPECT_EQ(12u, reader.current());
    EXPECT_EQ(5u, reader.chunkSize(CparseIFF::REF_CURRENT));
    char text[16] = {};
    EXPECT_EQ(5u, reader.readChunkBytes(text, sizeof text));
    EXPECT_STREQ("hello", text);
    // The data is exhausted; the pad byte is never read.
    EXPECT_TRUE(reader.validSeekPos());
    EXPECT_EQ(0u, reader.readChunkBytes(text, sizeof text));
    // 20 + 5 = 25: reading stops at the end of the data, before the pad byte at 25 and the LIST
    // header at 26.
    EXPECT_EQ(25, reader.getStream().tellg());
}

TEST(CreaderIFF, OnwardWalkVisitsEveryChunkDepthFirst)
{
    CreaderIFF reader(fixturePath());
    // Each chunk takes 8 header bytes plus its length, rounded up to even: HEAD at 12 takes 8 + 5
    // + 1 = 14 bytes, so LIST follows at 26.
    const std::vector<std::uint32_t> expected = { 12, 26, 38, 50, 60, 72, 84, 96, 108, 120, 132 };
    EXPECT_EQ(expected, visitAll(reader));
    // A second walk reuses the visited chunks and gives the same answer.
    EXPECT_EQ(expected, visitAll(reader));
}

TEST(CreaderIFF, FindsChunksInEveryParseMode)
{
    struct Case
    {
        const char* what;
        CreaderIFF::parseMode mode;
        std::uint32_t from;
        std::uint32_t stopId;
        std::uint32_t stopType;
        bool found;
        std::uint32_t at;
    };
    const std::uint32_t any = CparseIFF::ID_ANY;
    const std::uint32_t form = CparseIFF::ID_FORM;
    const Case cases[] = {
        { "children of the root", CreaderIFF::PARSE_CHILDREN, 0, id("TAIL"), any, true, 132 },
        { "children: the form by type", CreaderIFF::PARSE_CHILDREN, 0, form, id("EMPT"), true,
            120 },
        { "children: nested forms are not entered", CreaderIFF::PARSE_CHILDREN, 0, form, id("ITEM"),
            false, 0 },
        { "children: deeper chunks are not entered", CreaderIFF::PARSE_CHILDREN, 0, id("NAME"), any,
            false, 0 },
        { "children: a stop type is ignored for plain chunks", CreaderIFF::PARSE_CHILDREN, 0,
            id("HEAD"), id("XXXX"), true, 12 },
        { "children of the list", CreaderIFF::PARSE_CHILDREN, 26, form, id("ITEM"), true, 60 },
        { "children of a property", CreaderIFF::PARSE_CHILDREN, 38, id("DFLT"), any, true, 50 },
        { "children of a form of type only", CreaderIFF::PARSE_CHILDREN, 120, any, any, false, 0 },
        { "children of a plain chunk", CreaderIFF::PARSE_CHILDREN, 12, any, any, false, 0 },
        { "nested from the root", CreaderIFF::PARSE_NESTED, 0, id("NAME"), any, true, 72 },
        { "nested: a container before its contents", CreaderIFF::PARSE_NESTED, 0, form, id("ITEM"),
            true, 60 },
        { "nested inside the second item", CreaderIFF::PARSE_NESTED, 96, id("NAME"), any, true,
            108 },
        { "nested ends with its start chunk", CreaderIFF::PARSE_NESTED, 96, id("TAIL"), any, false,
            0 },
        { "nested in a plain chunk", CreaderIFF::PARSE_NESTED, 12, any, any, false, 0 },
        { "siblings of the first chunk", CreaderIFF::PARSE_SIBLINGS, 12, id("TAIL"), any, true,
            132 },
        { "siblings skip contents", CreaderIFF::PARSE_SIBLINGS, 12, id("NAME"), any, false, 0 },
        { "siblings inside the list", CreaderIFF::PARSE_SIBLINGS, 60, form, id("ITEM"), true, 96 },
        { "siblings end with the list", CreaderIFF::PARSE_SIBLINGS, 96, any, any, false, 0 },
        { "siblings of the root", CreaderIFF::PARSE_SIBLINGS, 0, any, any, false, 0 },
        { "onward climbs out of containers", CreaderIFF::PARSE_ONWARD, 84, form, id("EMPT"), true,
            120 },
        { "onward from a leaf", CreaderIFF::PARSE_ONWARD, 108, any, any, true, 120 },
        { "onward ends with the root", CreaderIFF::PARSE_ONWARD, 132, any, any, false, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CreaderIFF reader(fixturePath());
        // Every chunk is visited first so that each from reference is known; parsing from an
        // unvisited one is a syntax error.
        visitAll(reader);
        reader.seekChunk(0);
        reader.stopChunk(c.stopId, c.stopType);
        // CHILDREN looks one level inside from, NESTED at any depth inside it, SIBLINGS at later
        // chunks of the same container, and ONWARD at every later chunk, climbing out of
        // containers. For example, ONWARD from DATA at 84 passes the FORM ITEM at 96 and stops at
        // the FORM EMPT at 120.
        EXPECT_EQ(c.found, reader.parse(c.mode, c.from));
        if (c.found) {
            EXPECT_EQ(c.at, reader.current());
            EXPECT_EQ(c.at, reader.chunkInfo(CparseIFF::REF_CURRENT).ref);
            // A hit leaves the stream 8 bytes past the chunk's header, at its data or type.
            EXPECT_EQ(c.at + 8, reader.getStream().tellg());
        } else {
            EXPECT_EQ(0u, reader.current()) << "a failed search leaves the current chunk";
        }
    }
}

TEST(CreaderIFF, ParseFromTheCurrentChunk)
{
    CreaderIFF reader(fixturePath());
    reader.stopChunk(CparseIFF::ID_LIST);
    // REF_CURRENT starts from the current chunk, here the root; the hit makes the LIST current,
    // and the parse with no reference that follows searches inside that LIST.
    ASSERT_TRUE(reader.parse(CreaderIFF::PARSE_CHILDREN, CparseIFF::REF_CURRENT));
    const CparseIFF::CchunkInfo list = reader.chunkInfo();
    EXPECT_EQ(id("ITEM"), list.type);
    EXPECT_EQ(86u, list.size);
    reader.stopChunk(id("DATA"));
    ASSERT_TRUE(reader.parse(CreaderIFF::PARSE_NESTED));
    unsigned char data[4];
    ASSERT_EQ(4u, reader.readChunkBytes(data, 4));
    EXPECT_EQ(3, data[3]);
}

TEST(CreaderIFF, ReadChunkBytesStaysInsideTheCurrentData)
{
    CreaderIFF reader(fixturePath());
    reader.stopChunk(id("NAME"));
    ASSERT_TRUE(reader.parse(CreaderIFF::PARSE_NESTED, 0));
    char buf[8] = {};
    // NAME holds 3 bytes: 2 are read, a request for 100 yields the remaining 1, and the next
    // request yields 0.
    EXPECT_EQ(2u, reader.readChunkBytes(buf, 2));
    EXPECT_EQ(1u, reader.readChunkBytes(buf + 2, 100));
    EXPECT_STREQ("abc", buf);
    EXPECT_EQ(0u, reader.readChunkBytes(buf, 100));

    // Position 10 lies before NAME's data at 80, so validSeekPos fails and reads give 0 until
    // seekChunk(REF_CURRENT) returns to the start of that data.
    reader.getStream().seekg(10);
    EXPECT_FALSE(reader.validSeekPos());
    EXPECT_EQ(0u, reader.readChunkBytes(buf, 100));
    reader.seekChunk(CparseIFF::REF_CURRENT);
    EXPECT_TRUE(reader.validSeekPos());
    EXPECT_EQ(3u, reader.readChunkBytes(buf, 100));
}

TEST(CreaderIFF, SeekChunkMakesAVisitedChunkCurrent)
{
    CreaderIFF reader(fixturePath());
    visitAll(reader);
    reader.seekChunk(60);
    EXPECT_EQ(60u, reader.current());
    // 60 + 8 = 68, the position of the form's type.
    EXPECT_EQ(68, reader.getStream().tellg());
    EXPECT_EQ(28u, reader.chunkSize(CparseIFF::REF_CURRENT));
    reader.seekChunk(0);
    EXPECT_EQ(0u, reader.current());
}

TEST(CreaderIFF, UnvisitedReferencesAreSyntaxErrors)
{
    CreaderIFF reader(fixturePath());
    // The chunks at 12, 60 and 26 exist but no parse has reached them, and 13 is no chunk at all;
    // each call throws ERR_IFF_SYNTAX naming the file.
    const std::function<void()> actions[] = {
        [&] { reader.parse(CreaderIFF::PARSE_CHILDREN, 12); },
        [&] { reader.seekChunk(60); },
        [&] { reader.chunkInfo(26); },
        [&] { reader.chunkSize(13); },
    };
    for (const auto& action : actions)
        expectThrow<CparseIFF::Cthrow>(action, CparseIFF::Cthrow::ERR_IFF_SYNTAX, fixturePath());
}

TEST(CreaderIFF, AClosedReaderHasNoHandle)
{
    CreaderIFF reader;
    EXPECT_FALSE(reader.isOpen());
    char buf[4];
    // Every call that needs an open stream, current included, throws ERR_IFF_NO_HANDLE on a reader
    // that was never opened.
    const std::function<void()> actions[] = {
        [&] { reader.getStream(); },
        [&] { reader.chunkInfo(0); },
        [&] { reader.chunkSize(0); },
        [&] { reader.current(); },
        [&] { reader.seekChunk(0); },
        [&] { reader.validSeekPos(); },
        [&] { reader.readChunkBytes(buf, 4); },
        [&] { reader.parse(CreaderIFF::PARSE_ONWARD, 0); },
    };
    for (const auto& action : actions)
        expectThrow<CparseIFF::Cthrow>(action, CparseIFF::Cthrow::ERR_IFF_NO_HANDLE);
    reader.stopChunk(id("HEAD"));
    reader.close();

    // The stop chunk survives open and close.
    reader.open(fixturePath());
    EXPECT_TRUE(reader.parse(CreaderIFF::PARSE_CHILDREN, 0));
    EXPECT_EQ(12u, reader.current());
    reader.close();
    expectThrow<CparseIFF::Cthrow>([&] { reader.current(); }, CparseIFF::Cthrow::ERR_IFF_NO_HANDLE);
}

TEST(CreaderIFF, OpenErrorsNameTheFileOrStream)
{
    CreaderIFF reader;
    // A path that exists but is a directory fails like a missing one; a stream opened without a
    // name is reported as <Stream>, or by the given name otherwise.
    expectThrow<CthrowBase>(
        [&] { reader.open("/no/such/file.iff"); }, CthrowBase::ERR_FILEOPEN, "/no/such/file.iff");
    expectThrow<CthrowBase>(
        [&] { reader.open(TEST_DATA_DIR); }, CthrowBase::ERR_FILEOPEN, TEST_DATA_DIR);
    std::istringstream bad(fixtureBytes());
    bad.setstate(std::ios::failbit);
    expectThrow<CthrowBase>([&] { reader.open(bad); }, CthrowBase::ERR_FILEOPEN, "<Stream>");
    expectThrow<CthrowBase>(
        [&] { reader.open(bad, "scan data"); }, CthrowBase::ERR_FILEOPEN, "scan data");
    EXPECT_FALSE(reader.isOpen());
}

TEST(CreaderIFF, RefusesBadHeaders)
{
    const std::string good = fixtureBytes();
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    std::string prop = good;
    prop.replace(0, 4, "PROP");
    std::string other = good;
    other.replace(0, 4, "SCDI");
    std::string longRoot = good;
    setLength(longRoot, 0, 133);
    std::string hugeRoot = good;
    setLength(hugeRoot, 0, 0xFFFFFFFF);
    // 11 bytes cannot hold the 8-byte header and the 4-byte type, and length 133 needs 8 + 133 =
    // 141 bytes of a 140-byte stream. PROP and an unknown id are both refused as the root, and cut
    // to 100 bytes the root runs past the end.
    const Case cases[] = {
        { "11 bytes", good.substr(0, 11) },
        { "empty", std::string() },
        { "root PROP", prop },
        { "root of another id", other },
        { "root longer than the stream", longRoot },
        { "root length near 4 GiB", hugeRoot },
        { "truncated", good.substr(0, 100) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream in(c.bytes);
        CreaderIFF reader;
        // Each refusal is ERR_FILEFRMT, and the reader stays closed.
        expectThrow<CthrowBase>([&] { reader.open(in); }, CthrowBase::ERR_FILEFRMT, "<Stream>");
        EXPECT_FALSE(reader.isOpen());
    }
}

TEST(CreaderIFF, AcceptsARootWhoseOddLastByteEndsTheFile)
{
    // FORM "ODD " holding BYTE with one data byte: length 13, no pad byte at the end.
    std::string bytes("FORM\0\0\0\x0dODD BYTE\0\0\0\x01\x7f", 21);
    std::istringstream in(bytes);
    CreaderIFF reader(in);
    reader.stopChunk(id("BYTE"));
    ASSERT_TRUE(reader.parse(CreaderIFF::PARSE_CHILDREN, 0));
    unsigned char value = 0;
    // Asking for 4 bytes yields the single data byte.
    EXPECT_EQ(1u, reader.readChunkBytes(&value, 4));
    EXPECT_EQ(0x7f, value);
}

TEST(CreaderIFF, WorksRelativeToANonZeroOrigin)
{
    std::istringstream in("abc" + fixtureBytes());
    // The reader opens at stream position 3; the root is still named 0, while the chunks inside
    // are named by stream position: 3 + 12 = 15 for HEAD and 3 + 132 = 135 for TAIL.
    in.seekg(3);
    CreaderIFF reader(in);
    EXPECT_EQ(0u, reader.chunkInfo(0).ref);
    EXPECT_EQ(132u, reader.chunkSize(0));
    reader.stopChunk(id("HEAD"));
    ASSERT_TRUE(reader.parse(CreaderIFF::PARSE_CHILDREN, 0));
    EXPECT_EQ(15u, reader.current()) << "references are stream positions";
    char text[6] = {};
    EXPECT_EQ(5u, reader.readChunkBytes(text, 5));
    EXPECT_STREQ("hello", text);
    reader.stopChunk(CparseIFF::ID_ANY);
    reader.seekChunk(0);
    std::vector<std::uint32_t> refs;
    while (reader.parse(CreaderIFF::PARSE_ONWARD))
        refs.push_back(reader.current());
    EXPECT_EQ(11u, refs.size());
    EXPECT_EQ(135u, refs.back());
}

TEST(CreaderIFF, AChunkRunningPastItsContainerIsASyntaxError)
{
    std::string bytes = fixtureBytes();
    // The new length makes NAME end at 72 + 8 + 40 = 120, past the first item's end at 60 + 8 + 28
    // = 96.
    setLength(bytes, 72, 40); // NAME inside the first item runs past the item's end
    std::istringstream in(bytes);
    CreaderIFF reader(in);
    reader.stopChunk(id("DATA"));
    // A CHILDREN search of the root passes over the LIST without entering it, so only the NESTED
    // search meets the bad NAME.
    EXPECT_FALSE(reader.parse(CreaderIFF::PARSE_CHILDREN, 0)) << "the broken chunk is not reached";
    expectThrow<CparseIFF::Cthrow>([&] { reader.parse(CreaderIFF::PARSE_NESTED, 0); },
        CparseIFF::Cthrow::ERR_IFF_SYNTAX, "<Stream>");
}

namespace {

// Reads a possibly corrupt file the way a reader of unknown data would: every walk from the
// root, then every walk from every chunk reached, reading each chunk's data. Returns normally
// or throws; a walk that did not advance fails the test (it would never end).
void readEverything(const std::string& bytes)
{
    std::istringstream in(bytes);
    CreaderIFF reader(in);
    const std::uint32_t none = id("NONE");
    // NONE matches no chunk, so each mode from the root has to search to its end and return false,
    // walking every chunk it may enter.
    reader.stopChunk(none);
    for (auto mode : { CreaderIFF::PARSE_SIBLINGS, CreaderIFF::PARSE_CHILDREN,
             CreaderIFF::PARSE_NESTED, CreaderIFF::PARSE_ONWARD })
        EXPECT_FALSE(reader.parse(mode, 0));

    std::vector<std::uint32_t> refs;
    reader.stopChunk(CparseIFF::ID_ANY);
    while (reader.parse(CreaderIFF::PARSE_ONWARD)) {
        // Each step must move forward, and there can be at most one chunk per 8 header bytes;
        // either failure stops the test instead of looping.
        ASSERT_TRUE(refs.empty() || reader.current() > refs.back()) << "the walk went back";
        ASSERT_LE(refs.size(), bytes.size() / 8) << "more chunks than the data can hold";
        refs.push_back(reader.current());
        char buf[64];
        // Drains the chunk's data in 64-byte pieces until a read returns 0.
        while (reader.readChunkBytes(buf, sizeof buf) != 0) { }
    }
    reader.stopChunk(none);
    // Searches from every reached chunk test each container's bounds; their results are ignored,
    // since only throwing or returning matters here.
    for (std::uint32_t ref : refs) {
        reader.parse(CreaderIFF::PARSE_CHILDREN, ref);
        reader.parse(CreaderIFF::PARSE_SIBLINGS, ref);
        reader.parse(CreaderIFF::PARSE_NESTED, ref);
    }
}

// Runs readEverything and accepts only the reader's errors for bad data.
void expectReadsOrFailsCleanly(const std::string& bytes)
{
    try {
        readEverything(bytes);
    } catch (const CparseIFF::Cthrow& ex) {
        // ERR_IFF_SYNTAX is the only CparseIFF error accepted; any other error must be exactly
        // CthrowBase with a format or load error, which the failure message shows.
        EXPECT_EQ(CparseIFF::Cthrow::ERR_IFF_SYNTAX, ex.getError());
    } catch (const CthrowBase& ex) {
        EXPECT_EQ(typeid(CthrowBase), typeid(ex));
        EXPECT_TRUE(
            ex.getError() == CthrowBase::ERR_FILEFRMT || ex.getError() == CthrowBase::ERR_FILELOAD)
            << ex.getExtErrStr(false);
    }
}

} // namespace

TEST(CreaderIFF, ReadsTheWholeFixtureCleanly)
{
    readEverything(fixtureBytes());
}

// With 32-bit arithmetic a length near 0xFFFFFFFF wraps the chunk's extent to 0 or 8 and the
// walk never ends; such a chunk is refused.
TEST(CreaderIFF, HostileLengthsEndWithASyntaxError)
{
    struct Case
    {
        const char* what;
        std::size_t header;
        std::uint32_t length;
    };
    // 0xFFFFFFF8 + 8 is 2^32, which wraps to 0, and 0xFFFFFFF7 + 8 + 1 pad byte wraps the same
    // way. In the last case NAME ends at 108 + 8 + 5 + 1 = 122, past its form's end at 96 + 8 + 16
    // = 120.
    const Case cases[] = {
        { "plain chunk 0xFFFFFFFF", 12, 0xFFFFFFFF },
        { "plain chunk 0xFFFFFFF7 (extent wraps to 0)", 12, 0xFFFFFFF7 },
        { "plain chunk 0xFFFFFFF8 (extent wraps to 0)", 12, 0xFFFFFFF8 },
        { "plain chunk 0xFFFFFFFE", 12, 0xFFFFFFFE },
        { "list 0xFFFFFFFF", 26, 0xFFFFFFFF },
        { "list 0xFFFFFFF7", 26, 0xFFFFFFF7 },
        { "nested form 0xFFFFFFF8", 60, 0xFFFFFFF8 },
        { "last chunk 0xFFFFFFF7", 132, 0xFFFFFFF7 },
        { "deep chunk one byte too long", 108, 5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = fixtureBytes();
        setLength(bytes, c.header, c.length);
        // Each case must be refused with ERR_IFF_SYNTAX, not end in a hang.
        expectThrow<CparseIFF::Cthrow>(
            [&] { readEverything(bytes); }, CparseIFF::Cthrow::ERR_IFF_SYNTAX, "<Stream>");
    }
}

TEST(CreaderIFF, OddContainerLengthsNeverCrashOrHang)
{
    struct Case
    {
        std::size_t header;
        std::uint32_t length;
    };
    // Container lengths too short for a type (0 or 2 at 60), just enough for one (4), or ending in
    // the middle of a child; the reader may read such data or refuse it, but it must finish.
    const Case cases[] = {
        { 60, 0 },
        { 60, 2 },
        { 60, 3 },
        { 60, 11 },
        { 60, 12 },
        { 38, 4 },
        { 26, 4 },
        { 26, 5 },
        { 0, 4 },
        { 0, 12 },
        { 0, 13 },
        { 120, 0 },
        { 132, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.header) + " length " + std::to_string(c.length));
        std::string bytes = fixtureBytes();
        setLength(bytes, c.header, c.length);
        expectReadsOrFailsCleanly(bytes);
    }
}

TEST(CreaderIFF, RandomCorruptionsNeverCrashOrHang)
{
    const std::string good = fixtureBytes();
    // The twelve header offsets from the chart, so a length patch always lands on a real length
    // field.
    const std::size_t headers[] = { 0, 12, 26, 38, 50, 60, 72, 84, 96, 108, 120, 132 };
    // A fixed seed makes every round repeatable.
    std::mt19937 random(20240611);
    for (int round = 0; round < 400; ++round) {
        std::string bytes = good;
        // Four kinds of damage take turns, 100 rounds each.
        switch (round % 4) {
        case 0: // one byte anywhere
            bytes[random() % bytes.size()] = static_cast<char>(random());
            break;
        case 1: // a random length in a header
            setLength(bytes, headers[random() % std::size(headers)], random());
            break;
        case 2: // a length close to a power of two
            setLength(bytes, headers[random() % std::size(headers)],
                (1u << (random() % 32)) + (random() % 17) - 8);
            break;
        case 3: // truncated and one byte changed
            // Keeps 12 to 139 bytes, always at least the root header and type, before changing one
            // byte.
            bytes.resize(12 + random() % (bytes.size() - 12));
            bytes[random() % bytes.size()] = static_cast<char>(random());
            break;
        }
        SCOPED_TRACE(round);
        expectReadsOrFailsCleanly(bytes);
    }
}
