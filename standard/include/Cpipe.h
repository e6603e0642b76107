#pragma once

#include "CbaseVecN.h"
#include "Cipc.h"
#include "CsemThread.h"
#include "tarkel_0015_export.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class ClocalSocket;
}

/// One end of a named message pipe between a server and one client at a time.
///
/// A message is a 32-bit byte count (little-endian) followed by that many bytes; text sent with
/// `operator<<` includes its terminating zero ("abc" is 8 bytes on the wire). An empty vector,
/// an empty string and a null text send nothing. Count and body of one message go out under one
/// hold of the pipe's lock, so writers in several threads never interleave their messages.
///
/// The pipe is a local stream socket in the user's socket directory (`nmPipePath()`, mode
/// 0700; the socket mode 0600). The server checks every client's user id: a client of another
/// user is closed with a Warning naming the pipe and the user id, and the read waits for the
/// next client. A client checks the server the same way. One server end per name: a second
/// server end of a live name, and a client without server, fail with `CthrowIPC` 26; a socket
/// left by an end that did not close is replaced. A client that connects while the server
/// serves another waits in the queue until the server's next accept; its messages are kept.
///
/// A count above `maxMessage` received from a peer counts as a broken pipe (nothing is
/// allocated for it); writing a longer message throws `CthrowBase` ERR_RANGE (5). Writes never
/// raise SIGPIPE. Reads, writes and closing hold the pipe's lock for the whole operation; the
/// destructor first ends every wait of another thread.
class TARKEL_EXPORT Cpipe : public Cipc
{
public:
    /// The longest message, in bytes, that is sent or accepted (64 MiB).
    static constexpr std::uint32_t maxMessage = 64u * 1024u * 1024u;

    /// Names the pipe after `key` ("Key%X") and opens it as a client when `client` is true
    /// (connected at once), else creates the server end (connected on its first read). Throws
    /// `CthrowIPC` ERR_NOTCREAT (26) with the name "Pipe" when that fails.
    Cpipe(long key, bool client);
    /// Ends the waits of other threads, then closes under the pipe's lock.
    ~Cpipe() override;
    Cpipe(const Cpipe&) = delete;
    Cpipe& operator=(const Cpipe&) = delete;

    /// Sends `data` as one message; nothing for an empty vector. A server end without a client
    /// drops it silently; a peer that has gone disconnects the server end and drops it.
    void write(const CbaseVecN<unsigned char>& data);
    /// Receives one message into `data` (emptied first). The server end first waits for a
    /// client. Empty when the peer closed (the server then waits for a new client on its next
    /// read), when the pipe was destroyed meanwhile, or after a count above `maxMessage`.
    /// Throws `CthrowIPC` ERR_PIPENOTVALID (29) for an invalid handle.
    void read(CbaseVecN<unsigned char>& data);
    /// Sends the text and its terminating zero as one message (nothing for null or "").
    Cpipe& operator<<(const char* text);
    Cpipe& operator<<(const std::string& text);
    /// Reads one message; the text ends at its first zero byte (the terminator of a text sent
    /// with `operator<<`), so it arrives exactly as sent. An empty message empties `text`.
    Cpipe& operator>>(std::string& text);

    /// True while a client is connected (server end) or the pipe is open (client end).
    bool isConnected() const { return m_connected; }
    /// The user's socket directory with a final "/".
    static std::string nmPipePath();

private:
    void open();
    void create();
    void close();
    void write(const unsigned char* begin, const unsigned char* end);
    /// Drops the client of the server end (or closes the client end) and clears the flag.
    void disconnect();
    /// Throws for the socket's last error: ERR_PIPENOTVALID (29) for an invalid descriptor,
    /// ERR_PIPEBROKEN (28) for a broken pipe; nothing for other errors.
    void throwErr();
    /// Server end: waits for a client of this user; false when stopped.
    bool acceptClient();

    bool m_connected = false;
    bool m_server = false;
    std::string m_path;
    CsemThread m_lock;
    std::unique_ptr<platform::ClocalSocket> m_socket;
};
