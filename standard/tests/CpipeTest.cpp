/*
 * Tests the pipe between a server and a client on a local socket chosen by a number: each message
 * goes as a four-byte little-endian count followed by the bytes, texts with a trailing zero, and a
 * read returns an empty message when the peer is lost. Tests either pair two Cpipe ends or put a
 * raw ClocalSocket on one side to see the bytes on the wire or send malformed ones. System calls
 * are swapped through platform::sysCalls() for functions that fail or fake a foreign peer once,
 * and CsysCallsRestore puts the defaults back at the end of its scope.
 */
#include "Cpipe.h"

#include "CthrowIPC.h"
#include "platform/PlocalSocket.h"
#include "testFiles.h"
#include "testLogRecorder.h"
#include "testSupport.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using Tbytes = CbaseVecN<unsigned char>;
using platform::ClocalSocket;

namespace {

// Every test gets its own socket directory below its own temporary directory.
class CpipeTest : public ::testing::Test
{
protected:
    testFiles::CtempDir m_dir;
    // Members initialise in declaration order, so m_dir exists before its path goes into the
    // environment; swapping the two would read the path of an unmade directory.
    testSupport::CscopedEnv m_runtime { "XDG_RUNTIME_DIR", m_dir.path().string() };

    // The pipes create their socket files in this subdirectory of the runtime directory.
    std::string socketDir() const { return m_dir.file("tarkel-ipc"); }
};

Tbytes bytesOf(std::initializer_list<unsigned> values)
{
    Tbytes bytes;
    for (unsigned v : values)
        bytes.push_back(static_cast<unsigned char>(v));
    return bytes;
}

Tbytes receiveRaw(ClocalSocket& socket, std::size_t size)
{
    Tbytes bytes(size);
    // Expects exactly size bytes to arrive; a short or failed receive is recorded as a test
    // failure.
    EXPECT_EQ(ClocalSocket::done, socket.receive(bytes.data(), size));
    return bytes;
}

// Waits until the thread `tid` of this process sleeps in the system (a blocked read).
void waitUntilBlocked(const std::string& tid)
{
    for (;;) {
        // In a stat line the state letter follows the command name in parentheses; the name may
        // itself contain ')', so rfind takes the last one and the letter sits two characters after
        // it, 'S' meaning an interruptible sleep such as a blocked read.
        std::ifstream stat("/proc/self/task/" + tid + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const std::size_t close = text.rfind(')');
        if (close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'S')
            return;
        std::this_thread::yield();
    }
}

std::string ownTid()
{
    const std::string self = fs::read_symlink("/proc/thread-self").string();
    // /proc/thread-self links to the task directory of the calling thread, whose last path part is
    // the thread id.
    return self.substr(self.rfind('/') + 1);
}

unsigned g_foreignCalls = 0;
// Only the first call adds one to the real uid, so the first peer looks like another user and
// later ones like the own; each test resets the counter before installing the hook.
int firstPeerForeign(int fd, unsigned* uid)
{
    const int rc = platform::defaultSysCalls().peerUid(fd, uid);
    if (g_foreignCalls++ == 0)
        *uid += 1;
    return rc;
}

unsigned g_interrupts = 0;
ssize_t recvInterruptedFirst(int fd, void* buffer, size_t size, int flags)
{
    // The first call fails with EINTR without touching the socket and the second goes to the real
    // call, so a caller that repeats sees two calls in all.
    if (g_interrupts++ == 0) {
        errno = EINTR;
        return -1;
    }
    return platform::defaultSysCalls().recv(fd, buffer, size, flags);
}

ssize_t sendmsgInterruptedFirst(int fd, const msghdr* message, int flags)
{
    if (g_interrupts++ == 0) {
        errno = EINTR;
        return -1;
    }
    return platform::defaultSysCalls().sendmsg(fd, message, flags);
}

// Fails with EIO, which is neither an interruption nor a lost peer.
ssize_t recvFailsIO(int, void*, size_t, int)
{
    errno = EIO;
    return -1;
}

ssize_t sendmsgFailsIO(int, const msghdr*, int)
{
    errno = EIO;
    return -1;
}

} // namespace

TEST_F(CpipeTest, ATextTravelsAsCountBytesAndZero)
{
    ClocalSocket raw;
    ASSERT_EQ(0, raw.listen("Key1"));
    Cpipe client(1, true);
    EXPECT_TRUE(client.isConnected());
    // "abc" goes as count 4 (three characters plus the zero), then the text and its zero.
    client << "abc";
    unsigned uid = 0;
    // accept reports the user id of the connecting process, here the own.
    ASSERT_EQ(ClocalSocket::done, raw.accept(uid));
    EXPECT_EQ(ClocalSocket::ownUid(), uid);
    EXPECT_EQ(bytesOf({ 4, 0, 0, 0, 'a', 'b', 'c', 0 }), receiveRaw(raw, 8));

    // Nothing is sent for empty messages: the next thing on the wire is the sentinel.
    client.write(Tbytes());
    client << std::string() << static_cast<const char*>(nullptr) << "";
    client << std::string("z");
    EXPECT_EQ(bytesOf({ 2, 0, 0, 0, 'z', 0 }), receiveRaw(raw, 6));
}

TEST_F(CpipeTest, MessagesRoundTripBetweenThreads)
{
    Cpipe server(2, false);
    // i * 7 changes every byte and i >> 12 shifts the pattern every 4096 bytes, so a lost, shifted
    // or repeated block shows in the comparison.
    Tbytes big(1024 * 1024);
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<unsigned char>(i * 7 + (i >> 12));
    std::thread client([&] {
        Cpipe pipe(2, true);
        // A one-byte message holding zero is a real message, distinct from the empty one that
        // marks a lost peer.
        pipe.write(bytesOf({ 0 }));
        pipe.write(big);
        pipe << "ende";
        // The answer of the server, then the end of the conversation.
        std::string answer;
        pipe >> answer;
        pipe << answer + "!";
    });
    Tbytes data;
    server.read(data);
    EXPECT_EQ(bytesOf({ 0 }), data);
    EXPECT_TRUE(server.isConnected());
    server.read(data);
    EXPECT_TRUE(data == big);
    std::string text;
    server >> text;
    EXPECT_EQ("ende", text);
    server << "gut";
    server >> text;
    EXPECT_EQ("gut!", text);
    client.join();
    // The client has gone: an empty message, then the server waits for the next client.
    server.read(data);
    EXPECT_TRUE(data.empty());
    EXPECT_FALSE(server.isConnected());
    // A write without a client is dropped without a report.
    server << "niemand";
    // The temporary pipe connects, sends and is destroyed at the end of the statement.
    std::thread next([] { Cpipe(2, true) << "zweiter"; });
    server >> text;
    EXPECT_EQ("zweiter", text);
    next.join();
}

TEST_F(CpipeTest, ASecondClientWaitsUntilTheFirstHasGone)
{
    Cpipe server(3, false);
    auto first = std::make_unique<Cpipe>(3, true);
    Cpipe second(3, true);
    // second is connected and writes before being served; its message waits until the server has
    // finished with first.
    second << "zwei";
    *first << "eins";
    std::string text;
    server >> text;
    EXPECT_EQ("eins", text);
    first.reset();
    // The end of first arrives as an empty text before the server turns to second.
    server >> text;
    EXPECT_EQ("", text);
    server >> text;
    EXPECT_EQ("zwei", text);
}

TEST_F(CpipeTest, DestroyingAPipeEndsAReadInAnotherThread)
{
    auto server = std::make_unique<Cpipe>(4, false);
    std::atomic<bool> returned { false };
    std::string tid;
    std::atomic<bool> started { false };
    Tbytes data = bytesOf({ 1 });
    std::thread reader([&] {
        tid = ownTid();
        started = true;
        server->read(data);
        returned = true;
    });
    while (!started)
        std::this_thread::yield();
    // Destroying the server only after the reader sleeps in the system makes the test cover a read
    // already blocked, not one not yet started.
    waitUntilBlocked(tid);
    server.reset();
    reader.join();
    EXPECT_TRUE(returned);
    // data started with one byte, so an empty result shows the read cleared it on its way out.
    EXPECT_TRUE(data.empty());
}

TEST_F(CpipeTest, WritingToAClosedPeerLeavesTheProcessAlive)
{
    auto server = std::make_unique<Cpipe>(5, false);
    Cpipe client(5, true);
    // Writes to a closed peer must not end the process through SIGPIPE; the client only marks
    // itself unconnected.
    server.reset();
    for (int i = 0; i < 3; ++i)
        client << "hallo";
    EXPECT_FALSE(client.isConnected());
}

TEST_F(CpipeTest, AHugeCountIsABrokenPipeAndTheServerGoesOn)
{
    Cpipe server(6, false);
    {
        ClocalSocket raw;
        ASSERT_EQ(0, raw.connect("Key6"));
        // An all-ones count lies above the message limit, so the server drops this client, returns
        // an empty message and can still serve the next one.
        const Tbytes head = bytesOf({ 0xff, 0xff, 0xff, 0xff });
        ASSERT_EQ(ClocalSocket::done, raw.send(head.data(), head.size(), nullptr, 0));
        Tbytes data = bytesOf({ 1 });
        server.read(data);
        EXPECT_TRUE(data.empty());
        EXPECT_FALSE(server.isConnected());
    }
    Cpipe client(6, true);
    client << "weiter";
    std::string text;
    server >> text;
    EXPECT_EQ("weiter", text);
}

TEST_F(CpipeTest, AMessageAboveTheLimitIsRefusedBeforeAnythingIsSent)
{
    ClocalSocket raw;
    ASSERT_EQ(0, raw.listen("Key7"));
    Cpipe client(7, true);
    // One byte above maxMessage throws ERR_RANGE before anything is sent, so "x" is the first
    // message on the wire.
    Tbytes huge(Cpipe::maxMessage + 1);
    testFiles::expectThrow<CthrowBase>([&] { client.write(huge); }, CthrowBase::ERR_RANGE);
    huge = Tbytes();
    client << "x";
    unsigned uid = 0;
    ASSERT_EQ(ClocalSocket::done, raw.accept(uid));
    EXPECT_EQ(bytesOf({ 2, 0, 0, 0, 'x', 0 }), receiveRaw(raw, 6));
}

TEST_F(CpipeTest, AClientOfAnotherUserIsRefusedAndTheNextServed)
{
    Cpipe server(8, false);
    Cpipe foreign(8, true);
    Cpipe own(8, true);
    foreign << "fremd";
    own << "eigen";
    TlogRecorder log;
    testSupport::CsysCallsRestore restore;
    g_foreignCalls = 0;
    // The first accepted client, foreign, seems to belong to the own uid plus one and is refused
    // with one warning naming the key and that uid; own is served next.
    platform::sysCalls().peerUid = &firstPeerForeign;
    std::string text;
    server >> text;
    EXPECT_EQ("eigen", text);
    ASSERT_EQ(1u, log.entries.size());
    EXPECT_EQ(ClogDefs::LT_WARNING, log.entries[0].type);
    EXPECT_NE(std::string::npos, log.entries[0].textErr.find("Key8"));
    EXPECT_NE(
        std::string::npos, log.entries[0].textErr.find(std::to_string(ClocalSocket::ownUid() + 1)));
}

TEST_F(CpipeTest, TwoWritingThreadsDeliverEveryMessageWhole)
{
    Cpipe server(9, false);
    Cpipe client(9, true);
    auto writer = [&](unsigned char id) {
        for (unsigned i = 0; i < 1000; ++i) {
            // Sizes (i * 37) % 5000 + 2 run from 2 to 5001, e.g. i = 1 gives 39; byte 0 names the
            // writer and the rest holds i, so mixed messages would show wrong bytes or a wrong
            // size.
            Tbytes message((i * 37) % 5000 + 2, static_cast<unsigned char>(i));
            message[0] = id;
            client.write(message);
        }
    };
    std::thread a(writer, 1);
    std::thread b(writer, 2);
    unsigned next[3] = { 0, 0, 0 };
    for (int n = 0; n < 2000; ++n) {
        Tbytes data;
        server.read(data);
        ASSERT_FALSE(data.empty());
        const unsigned id = data[0];
        ASSERT_TRUE(id == 1 || id == 2);
        // Each writer's messages must arrive in its own order, so the index expected next is kept
        // per writer id.
        const unsigned i = next[id]++;
        ASSERT_EQ((i * 37) % 5000 + 2, data.size());
        for (std::size_t k = 1; k < data.size(); ++k)
            ASSERT_EQ(static_cast<unsigned char>(i), data[k]);
    }
    a.join();
    b.join();
    EXPECT_EQ(1000u, next[1]);
    EXPECT_EQ(1000u, next[2]);
}

TEST_F(CpipeTest, EndpointsAreOwnerOnly)
{
    Cpipe server(10, false);
    // nmPipePath returns the socket directory with a trailing slash.
    EXPECT_EQ(socketDir() + "/", Cpipe::nmPipePath());
    EXPECT_EQ(fs::perms::owner_all, fs::status(socketDir()).permissions());
    EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write,
        fs::symlink_status(socketDir() + "/KeyA").permissions() & fs::perms::all);
}

TEST_F(CpipeTest, EndpointRulesRefuseWhatIsNotSafe)
{
    auto expectRefused = [](const char* what, bool client, long key) {
        SCOPED_TRACE(what);
        try {
            // Every case must throw CthrowIPC with ERR_NOTCREAT and the name "Pipe"; reaching the
            // next line means the endpoint was accepted.
            Cpipe pipe(key, client);
            ADD_FAILURE() << "accepted";
        } catch (const CthrowIPC& ex) {
            EXPECT_EQ(CthrowIPC::ERR_NOTCREAT, ex.getError());
            EXPECT_EQ("Pipe", ex.getName());
        }
    };
    expectRefused("client without server", true, 11);
    {
        Cpipe server(17, false);
        testSupport::CsysCallsRestore restore;
        g_foreignCalls = 0;
        platform::sysCalls().peerUid = &firstPeerForeign;
        // The server exists, but the hook makes its uid look foreign, so the client refuses it.
        expectRefused("server of another user", true, 17);
    }
    {
        Cpipe server(12, false);
        // A server on a key whose server still lives is refused instead of taking over its socket
        // file.
        expectRefused("second live server", false, 12);
    }
    // A socket file left behind is replaced.
    {
        // Moved away while its end lives, so that closing the end cannot remove it.
        ClocalSocket leftover;
        ASSERT_EQ(0, leftover.listen("Key13"));
        // The renamed file outlives leftover's close; moving it back leaves a socket file with no
        // listener, which the next server must replace.
        fs::rename(socketDir() + "/Key13", socketDir() + "/moved");
    }
    fs::rename(socketDir() + "/moved", socketDir() + "/Key13");
    ASSERT_TRUE(fs::is_socket(socketDir() + "/Key13"));
    EXPECT_NO_THROW(Cpipe(13, false));

    // Mode 0755 opens the directory to group and others, so the server refuses to place its socket
    // there.
    fs::permissions(socketDir(),
        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
            | fs::perms::others_read | fs::perms::others_exec);
    expectRefused("directory of mode 0755", false, 14);
    fs::remove_all(socketDir());
    fs::create_directory(m_dir.file("elsewhere"));
    fs::permissions(m_dir.file("elsewhere"), fs::perms::owner_all);
    // A link in place of the directory is refused even though its target has mode 0700.
    fs::create_directory_symlink(m_dir.file("elsewhere"), socketDir());
    expectRefused("directory that is a link", false, 15);
}

// The child is a new process: the test program started again, which runs this test up to the
// statement once more. Only the parent makes the directory and the server; the child finds them
// through the environment.
TEST(CpipeDeathTest, AnotherProcessTalksToTheServer)
{
    std::unique_ptr<testFiles::CtempDir> dir;
    std::unique_ptr<testSupport::CscopedEnv> runtime;
    std::unique_ptr<Cpipe> server;
    std::string text;
    std::thread reader;
    if (!::testing::internal::InDeathTestChild()) {
        dir = std::make_unique<testFiles::CtempDir>();
        runtime
            = std::make_unique<testSupport::CscopedEnv>("XDG_RUNTIME_DIR", dir->path().string());
        server = std::make_unique<Cpipe>(16, false);
        // The read runs in its own thread because EXPECT_EXIT blocks until the child has ended;
        // the join below then waits for the message.
        reader = std::thread([&] { *server >> text; });
    }
    EXPECT_EXIT(
        {
            Cpipe client(16, true);
            client << "vom Kind";
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    reader.join();
    EXPECT_EQ("vom Kind", text);
}

// A send or receive call that the system interrupted is made again; any other failure than a
// lost peer ends the transfer as failed, with the system's error number.
TEST_F(CpipeTest, SocketTransfersRepeatInterruptedCallsAndReportOtherFailures)
{
    ClocalSocket server;
    ClocalSocket client;
    ASSERT_EQ(0, server.listen("transfer"));
    ASSERT_EQ(0, client.connect("transfer"));
    unsigned uid = 0;
    ASSERT_EQ(ClocalSocket::done, server.accept(uid));
    const unsigned char head[2] = { 1, 2 };
    const unsigned char body[3] = { 3, 4, 5 };
    testSupport::CsysCallsRestore restore;

    g_interrupts = 0;
    platform::sysCalls().sendmsg = &sendmsgInterruptedFirst;
    // Two calls are counted, the interrupted one and its repeat; the receive below follows the
    // same pattern.
    EXPECT_EQ(ClocalSocket::done, client.send(head, sizeof(head), body, sizeof(body)));
    EXPECT_EQ(2u, g_interrupts);
    g_interrupts = 0;
    platform::sysCalls().recv = &recvInterruptedFirst;
    EXPECT_EQ(bytesOf({ 1, 2, 3, 4, 5 }), receiveRaw(server, 5));
    EXPECT_EQ(2u, g_interrupts);

    platform::sysCalls().sendmsg = &sendmsgFailsIO;
    // EIO is no lost peer, so the transfer fails and error() keeps the system's error number.
    EXPECT_EQ(ClocalSocket::failed, client.send(head, sizeof(head), body, sizeof(body)));
    EXPECT_EQ(EIO, client.error());
    platform::sysCalls().recv = &recvFailsIO;
    unsigned char byte = 0;
    EXPECT_EQ(ClocalSocket::failed, server.receive(&byte, 1));
    EXPECT_EQ(EIO, server.error());
}
