/*
 * Tests CwriterIFF, which writes nested IFF chunks through pushChunk, writeChunkBytes and
 * popChunk, either to a stream or to a file. A chunk's length can be announced at push, or left as
 * SIZE_UNKNOWN and patched when the chunk is popped. The tests compare the exact bytes, the pad
 * byte after odd data and a read-back with CreaderIFF. Calls out of order must throw
 * ERR_IFF_SYNTAX, calls on a closed writer ERR_IFF_NO_HANDLE, and stream failures ERR_FILESAVE. A
 * file target keeps its old content until close succeeds, and no second file is left behind.
 */
#include "io/CwriterIFF.h"

#include "io/CreaderIFF.h"
#include "testFiles.h"

#include <filesystem>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

using testFiles::CtempDir;
using testFiles::expectThrow;

namespace {

// Taking the literal by reference to char[5] lets only four-character codes plus their terminator
// compile.
constexpr std::uint32_t id(const char (&text)[5])
{
    return CparseIFF::makeID(text[0], text[1], text[2], text[3]);
}

// A FORM of type "SCN " holding one chunk "SCDI" with 5 data bytes.
const std::string kExample("FORM\0\0\0\x12SCN SCDI\0\0\0\x05"
                           "abcde\0",
    26);

// Builds the structure of kExample. The FORM length is 4 type bytes + 8 SCDI header bytes + 5 data
// bytes + 1 pad byte = 18, and the whole output is 8 + 18 = 26 bytes.
void writeExample(CwriterIFF& writer, std::uint32_t formSize, std::uint32_t chunkSize)
{
    writer.pushChunk(CparseIFF::ID_FORM, id("SCN "), formSize);
    // The second argument is 0 for the data chunk, which carries no type id in kExample.
    writer.pushChunk(id("SCDI"), 0, chunkSize);
    writer.writeChunkBytes("abcde", 5);
    // Each pop closes the innermost open chunk, so the data chunk goes first and the FORM last.
    writer.popChunk();
    writer.popChunk();
}

// A stream buffer that accepts `room` bytes and then refuses to write, like a full disk.
class CfullBuf : public std::stringbuf
{
public:
    explicit CfullBuf(std::size_t room)
        : m_room(room)
    {
    }

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        // All or nothing: a block that does not fit writes nothing and returns 0, which
        // std::ostream treats as a failed write and marks with badbit.
        if (static_cast<std::size_t>(n) > m_room)
            return 0;
        m_room -= static_cast<std::size_t>(n);
        // Only an accepted block reaches the string buffer and uses up room.
        return std::stringbuf::xsputn(s, n);
    }

private:
    std::size_t m_room;
};

} // namespace

TEST(CwriterIFF, WritesTheExampleByteForByte)
{
    struct Case
    {
        const char* what;
        std::uint32_t formSize;
        std::uint32_t chunkSize;
    };
    const Case cases[] = {
        { "lengths patched", CparseIFF::SIZE_UNKNOWN, CparseIFF::SIZE_UNKNOWN },
        { "lengths known", 18, 5 },
        { "form patched, chunk known", CparseIFF::SIZE_UNKNOWN, 5 },
    };
    // Each case starts with a new stream, so no bytes of one case reach the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::stringstream out;
        CwriterIFF writer(out);
        writeExample(writer, c.formSize, c.chunkSize);
        // Both chunks are already popped; close ends the writer, and the bytes must equal kExample
        // whether lengths were announced, patched, or mixed.
        writer.close();
        EXPECT_FALSE(writer.isOpen());
        EXPECT_EQ(kExample, out.str());
    }
}

TEST(CwriterIFF, PadsRelativeToTheStartPosition)
{
    std::stringstream out;
    // The stream already holds 3 bytes when the writer starts. Counted from that start, the data
    // ends at offset 25, which is odd, so a pad byte follows; counted from the stream's beginning
    // it would end at 28 and need none.
    out << "abc";
    CwriterIFF writer(out);
    writeExample(writer, CparseIFF::SIZE_UNKNOWN, CparseIFF::SIZE_UNKNOWN);
    writer.close();
    EXPECT_EQ("abc" + kExample, out.str());
}

TEST(CwriterIFF, TheEnclosingLengthCountsThePadByte)
{
    std::stringstream out;
    CwriterIFF writer(out);
    writer.pushChunk(CparseIFF::ID_FORM, id("TEST"));
    writer.pushChunk(CparseIFF::ID_LIST, id("ITEM"));
    writer.pushChunk(id("ODD "), 0);
    writer.writeChunkBytes("xyz", 3);
    writer.close(); // pops all three

    const std::string bytes = out.str();
    // 36 = FORM header 8 + type 4 + LIST header 8 + type 4 + ODD header 8 + 3 data + 1 pad, so the
    // length fields sit at offsets 4, 16 and 28.
    ASSERT_EQ(36u, bytes.size());
    const auto* raw = reinterpret_cast<const unsigned char*>(bytes.data());
    EXPECT_EQ(28u, CparseIFF::fromByteArray(raw + 4)); // FORM: type + LIST
    EXPECT_EQ(16u, CparseIFF::fromByteArray(raw + 16)); // LIST: type + ODD with pad
    EXPECT_EQ(3u, CparseIFF::fromByteArray(raw + 28)); // ODD: the odd length itself
    // The last byte is the pad that follows the three odd data bytes.
    EXPECT_EQ('\0', bytes.back());
}

TEST(CwriterIFF, ReaderFindsWhatTheWriterWrote)
{
    CtempDir dir;
    const std::string file = dir.file("round.iff");
    {
        // The writer lives in its own block, so its destructor has finished the file before the
        // reader opens it.
        CwriterIFF writer(file);
        writer.pushChunk(CparseIFF::ID_FORM, id("SCN "));
        writer.pushChunk(id("HEAD"), 0, 3);
        writer.writeChunkBytes("v15", 3);
        writer.popChunk();
        writer.pushChunk(CparseIFF::ID_FORM, id("LINE"));
        writer.pushChunk(id("PNTS"));
        writer.writeChunkBytes("0123456789", 10);
        // The destructor finishes PNTS, the inner and the outer FORM.
    }
    CreaderIFF reader(file);
    // Index 0 asks for the outermost chunk, whose type is the FORM type.
    EXPECT_EQ(id("SCN "), reader.chunkInfo(0).type);
    // PNTS lies inside the inner FORM, and parsing with PARSE_NESTED must reach it and leave its
    // ten bytes readable.
    reader.stopChunk(id("PNTS"));
    ASSERT_TRUE(reader.parse(CreaderIFF::PARSE_NESTED, 0));
    char text[11] = {};
    EXPECT_EQ(10u, reader.readChunkBytes(text, 10));
    EXPECT_STREQ("0123456789", text);
    // Next the reader is sent to HEAD, whose size must be the 3 announced at its push.
    reader.stopChunk(id("HEAD"));
    EXPECT_TRUE(reader.parse(CreaderIFF::PARSE_CHILDREN, 0));
    EXPECT_EQ(3u, reader.chunkSize(CparseIFF::REF_CURRENT));
}

TEST(CwriterIFF, RefusesChunksOutOfOrder)
{
    struct Case
    {
        const char* what;
        std::function<void(CwriterIFF&)> action;
    };
    const Case cases[] = {
        { "a plain chunk first", [](CwriterIFF& w) { w.pushChunk(id("SCDI")); } },
        { "a property first", [](CwriterIFF& w) { w.pushChunk(CparseIFF::ID_PROP, id("TEST")); } },
        { "a second top-level chunk",
            [](CwriterIFF& w) {
                w.pushChunk(CparseIFF::ID_FORM, id("TEST"));
                w.popChunk();
                w.pushChunk(CparseIFF::ID_FORM, id("TEST"));
            } },
        { "data into a form",
            [](CwriterIFF& w) {
                w.pushChunk(CparseIFF::ID_FORM, id("TEST"));
                w.writeChunkBytes("x", 1);
            } },
        { "data without a chunk", [](CwriterIFF& w) { w.writeChunkBytes("x", 1); } },
        { "pop without a chunk", [](CwriterIFF& w) { w.popChunk(); } },
        { "fewer bytes than announced",
            [](CwriterIFF& w) {
                w.pushChunk(CparseIFF::ID_FORM, id("TEST"));
                w.pushChunk(id("DATA"), 0, 4);
                w.writeChunkBytes("abc", 3);
                w.popChunk();
            } },
        { "more bytes than announced",
            [](CwriterIFF& w) {
                w.pushChunk(CparseIFF::ID_FORM, id("TEST"));
                w.pushChunk(id("DATA"), 0, 2);
                w.writeChunkBytes("abc", 3);
                w.popChunk();
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::stringstream out;
        CwriterIFF writer(out);
        // Every action must throw a syntax error naming "<Stream>", the name a stream-backed
        // writer reports.
        expectThrow<CparseIFF::Cthrow>(
            [&] { c.action(writer); }, CparseIFF::Cthrow::ERR_IFF_SYNTAX, "<Stream>");
        // Passing true closes without throwing over the structure the action left unfinished, so
        // the next case starts clean.
        writer.close(true);
    }
}

TEST(CwriterIFF, AClosedWriterHasNoHandle)
{
    CwriterIFF writer;
    // A default-constructed writer has no target.
    EXPECT_FALSE(writer.isOpen());
    const std::function<void()> actions[] = {
        [&] { writer.pushChunk(CparseIFF::ID_FORM, id("TEST")); },
        [&] { writer.writeChunkBytes("x", 1); },
        [&] { writer.popChunk(); },
        [&] { writer.getStream(); },
    };
    for (const auto& action : actions)
        expectThrow<CparseIFF::Cthrow>(action, CparseIFF::Cthrow::ERR_IFF_NO_HANDLE);
    // Closing a writer that was never opened throws neither with nor without ignoring errors.
    writer.close();
    writer.close(true);
}

TEST(CwriterIFF, OpenErrorsNameTheFileOrStream)
{
    CtempDir dir;
    const std::string noDir = dir.file("no/such/dir.iff");
    CwriterIFF writer;
    expectThrow<CthrowBase>([&] { writer.open(noDir); }, CthrowBase::ERR_FILECREAT, noDir);
    std::stringstream bad;
    // A stream already in a bad state is refused at open, with the same code a file that cannot be
    // created gives.
    bad.setstate(std::ios::badbit);
    expectThrow<CthrowBase>([&] { writer.open(bad); }, CthrowBase::ERR_FILECREAT, "<Stream>");
    EXPECT_FALSE(writer.isOpen());
}

TEST(CwriterIFF, AFailingStreamIsASaveError)
{
    // 20 bytes hold 8 + 4 + 8 for the FORM header, its type and the DATA header, so the ten data
    // bytes are the first block the buffer refuses.
    CfullBuf buf(20);
    std::ostream out(&buf);
    CwriterIFF writer(out);
    writer.pushChunk(CparseIFF::ID_FORM, id("TEST"));
    writer.pushChunk(id("DATA"));
    expectThrow<CthrowBase>(
        [&] { writer.writeChunkBytes("0123456789", 10); }, CthrowBase::ERR_FILESAVE, "<Stream>");
    // After a save error, close reports it again and still leaves the writer closed.
    expectThrow<CthrowBase>([&] { writer.close(); }, CthrowBase::ERR_FILESAVE, "<Stream>");
    EXPECT_FALSE(writer.isOpen());
}

TEST(CwriterIFF, TheFileAppearsOnlyWhenComplete)
{
    CtempDir dir;
    const std::string file = dir.file("scan.iff");
    testFiles::writeBytes(file, { 'o', 'l', 'd' });
    {
        CwriterIFF writer(file);
        writeExample(writer, CparseIFF::SIZE_UNKNOWN, CparseIFF::SIZE_UNKNOWN);
        // While the writer is open, the target still holds the old bytes.
        EXPECT_EQ((std::vector<unsigned char> { 'o', 'l', 'd' }), testFiles::readBytes(file));
        writer.close();
    }
    const auto bytes = testFiles::readBytes(file);
    EXPECT_EQ(kExample, std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(1,
        std::distance(
            std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()))
        << "no temporary file is left";
}

// A broken chunk structure must not replace a good file with a half-written one.
TEST(CwriterIFF, AFailedCloseKeepsTheOldFile)
{
    CtempDir dir;
    const std::string file = dir.file("scan.iff");
    testFiles::writeBytes(file, { 'o', 'l', 'd' });
    // Both ways of closing must keep the old content.
    for (bool ignoreErrors : { false, true }) {
        SCOPED_TRACE(ignoreErrors);
        CwriterIFF writer(file);
        writer.pushChunk(CparseIFF::ID_FORM, id("TEST"));
        // The chunk announces 8 bytes but gets only 3, so closing finds the structure broken.
        writer.pushChunk(id("DATA"), 0, 8);
        writer.writeChunkBytes("abc", 3);
        if (ignoreErrors)
            writer.close(true);
        else
            expectThrow<CparseIFF::Cthrow>(
                [&] { writer.close(); }, CparseIFF::Cthrow::ERR_IFF_SYNTAX, file);
        EXPECT_FALSE(writer.isOpen());
        EXPECT_EQ((std::vector<unsigned char> { 'o', 'l', 'd' }), testFiles::readBytes(file));
    }
    // Only the target itself remains in the directory after both attempts.
    EXPECT_EQ(1,
        std::distance(std::filesystem::directory_iterator(dir.path()),
            std::filesystem::directory_iterator()));
}
