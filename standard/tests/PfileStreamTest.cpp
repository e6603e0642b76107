/*
 * Tests platform::CfileStream and the library's file readers and writers on Linux. Opening for
 * reading, writing, appending or truncating must give a descriptor with close-on-exec set, and a
 * failed open must leave the stream failed with the system's error number. closeOnExecOf finds
 * every descriptor of this process open on a path by scanning /proc. CopenRecorder points the open
 * entry of platform::sysCalls() at recordingOpen, which logs each path into the recorder's set and
 * then calls the default open. That is how each reader and writer case proves it opens its file
 * through the platform layer.
 */
#include "platform/PfileStream.h"

#include "CbaseTransl.h"
#include "Cproperty_io.h"
#include "CxmlNode.h"
#include "CxmlNode_io.h"
#include "io/CreaderIFF.h"
#include "io/CwriterIFF.h"
#include "platform/Psystem.h"
#include "testFiles.h"
#include "testPropertyFiles.h"
#include "testSupport.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using testFiles::CtempDir;
using testSupport::CsysCallsRestore;

namespace {

// The close-on-exec flag of every descriptor of this process open on `path`, read from /proc.
std::vector<bool> closeOnExecOf(const std::string& path)
{
    // canonical resolves links so the path compares equal to the resolved targets in
    // /proc/self/fd, and it throws when the file does not exist.
    const fs::path target = fs::canonical(path);
    std::vector<bool> flags;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        // A read error, such as a descriptor that closed during the listing, yields an empty path
        // and the entry is skipped.
        if (fs::read_symlink(entry.path(), ec) != target)
            continue;
        std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
        std::string key;
        std::string value;
        while (info >> key >> value) {
            // fdinfo prints the flags in octal, hence base 8, and the mask keeps only the
            // close-on-exec bit.
            if (key == "flags:")
                flags.push_back((std::stoul(value, nullptr, 8) & 02000000) != 0);
        }
    }
    // One element per matching descriptor, so {true} below means exactly one descriptor is open
    // and it has the flag.
    return flags;
}

// The paths opened through the platform layer's system-call table while the object lives.
std::set<std::string>* g_opened = nullptr;

// Valid only while a CopenRecorder lives, because g_opened is null otherwise.
int recordingOpen(const char* path, int flags, mode_t mode)
{
    g_opened->insert(path);
    return platform::defaultSysCalls().open(path, flags, mode);
}

class CopenRecorder
{
public:
    // m_restore is built before this body replaces the open entry and destroyed after the
    // destructor clears g_opened.
    CopenRecorder()
    {
        g_opened = &m_opened;
        platform::sysCalls().open = &recordingOpen;
    }
    ~CopenRecorder() { g_opened = nullptr; }
    // Exact string match against the path as it was passed to open.
    bool opened(const std::string& path) const { return m_opened.count(path) != 0; }

private:
    CsysCallsRestore m_restore;
    std::set<std::string> m_opened;
};

} // namespace

TEST(CfileStream, ReadsAndWritesFilesWithCloseOnExec)
{
    CtempDir dir;
    const std::string file = dir.file("data.bin");
    {
        platform::CfileStream out(file, std::ios::out | std::ios::binary);
        ASSERT_TRUE(out.is_open());
        EXPECT_EQ((std::vector<bool> { true }), closeOnExecOf(file));
        out << "abc\n" << 42;
        // A successful close returns true and leaves no error bits set.
        EXPECT_TRUE(out.close());
        EXPECT_FALSE(out.is_open());
        EXPECT_TRUE(out.good());
    }
    const std::vector<unsigned char> bytes = testFiles::readBytes(file);
    // "abc\n" followed by "42" gives 6 bytes.
    EXPECT_EQ("abc\n42", std::string(bytes.begin(), bytes.end()));

    platform::CfileStream in(file, std::ios::in);
    ASSERT_TRUE(in.is_open());
    EXPECT_EQ((std::vector<bool> { true }), closeOnExecOf(file));
    std::string word;
    int number = 0;
    in >> word >> number;
    EXPECT_EQ("abc", word);
    EXPECT_EQ(42, number);
    // Offset 1 of "abc" is 'b'.
    in.seekg(1);
    EXPECT_EQ('b', in.get());

    // Appending keeps what is there; writing without it empties the file first.
    {
        platform::CfileStream more(file, std::ios::app);
        more << "+";
    }
    // The 6 bytes plus "+" make 7.
    EXPECT_EQ(7u, fs::file_size(file));
    {
        platform::CfileStream fresh(file, std::ios::out | std::ios::trunc);
        fresh << "x";
    }
    // Truncation leaves only "x".
    EXPECT_EQ(1u, fs::file_size(file));
}

TEST(CfileStream, FailuresLeaveTheStreamFailedWithTheSystemsError)
{
    CtempDir dir;
    struct Case
    {
        const char* what;
        std::string path;
        std::ios::openmode mode;
        int error;
    };
    // In the last row, in with trunc is an invalid mode and must fail with EINVAL without creating
    // "x", which the check after the loop confirms.
    const Case cases[] = {
        { "missing file", dir.file("missing"), std::ios::in, ENOENT },
        { "directory", dir.path().string(), std::ios::in, EISDIR },
        { "missing directory", dir.file("no/file"), std::ios::out, ENOENT },
        { "truncating a read", dir.file("x"), std::ios::in | std::ios::trunc, EINVAL },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::CfileStream stream;
        EXPECT_TRUE(stream.good());
        EXPECT_FALSE(stream.open(c.path, c.mode));
        EXPECT_FALSE(stream.is_open());
        EXPECT_TRUE(stream.fail());
        EXPECT_EQ(c.error, stream.error());
        // errorText must give a message for each of these error numbers.
        EXPECT_FALSE(platform::errorText(stream.error()).empty());
    }
    EXPECT_FALSE(fs::exists(dir.file("x")));
}

// The library's files were opened through std::fstream, which a started program inherits.
TEST(CfileStream, TheLibrarysFileReadersAndWritersOpenWithCloseOnExec)
{
    CtempDir dir;
    const std::string text = dir.file("cfg.ini");
    const std::string xml = dir.file("cfg.xml");
    const std::string iff = dir.file("chunks.iff");
    const std::string transl = dir.file("transl.txt");
    {
        // The scope ends the writers before any case reads, so the files are complete.
        testPropertyFiles::CcamOwner cam("cam");
        Cproperty_io(cam).write(text, false);
        Cproperty_io(cam).write(xml, false);
        CwriterIFF writer(iff);
        writer.pushChunk(CparseIFF::ID_FORM, CparseIFF::makeID('T', 'E', 'S', 'T'));
        writer.close(false);
    }
    // One tab-separated line, "k" then "v".
    testFiles::writeBytes(transl, { 'k', '\t', 'v', '\n' });

    struct Case
    {
        const char* what;
        std::string path;
        std::function<void()> action;
    };
    const Case cases[] = {
        { "property text file", text,
            [&] {
                testPropertyFiles::CcamOwner cam("cam", false);
                Cproperty_io(cam).read(text);
            } },
        { "property XML file", xml,
            [&] {
                testPropertyFiles::CcamOwner cam("cam", false);
                Cproperty_io(cam).read(xml);
            } },
        { "property XML rewrite", xml,
            [&] {
                // Another set written over the same XML file exercises the rewrite path.
                testPropertyFiles::CcamOwner cam("lens", false);
                Cproperty_io(cam).write(xml, false);
            } },
        { "all sets", text, [&] { Cproperty_io::readAll(text); } },
        { "XML document", xml,
            [&] {
                CxmlNode root;
                CxmlNode_io::read(boost::filesystem::path(xml), root, CxmlNode_io::CxmlParams());
            } },
        { "translation file", transl, [&] { EXPECT_TRUE(CbaseTransl().trInsertFile(transl)); } },
        { "chunk file", iff,
            [&] {
                CreaderIFF reader(iff);
                // Checked while the reader lives, so its descriptor is still open.
                EXPECT_EQ((std::vector<bool> { true }), closeOnExecOf(iff));
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh recorder for each case, so no path carries over from an earlier case.
        CopenRecorder recorder;
        c.action();
        EXPECT_TRUE(recorder.opened(c.path));
    }

    // The chunk writer's temporary file, while it is written.
    CwriterIFF writer(dir.file("new.iff"));
    // Files in the directory that are not open add zero descriptors.
    std::size_t open = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.path())) {
        SCOPED_TRACE(entry.path().string());
        const std::vector<bool> flags = closeOnExecOf(entry.path().string());
        open += flags.size();
        EXPECT_EQ(std::vector<bool>(flags.size(), true), flags);
    }
    // At least one descriptor must be found, or the flag check above would pass on nothing.
    EXPECT_GT(open, 0u);
    writer.close(true);
}
