#pragma once

// The platform layer's local sockets: Unix-domain stream sockets in a directory of the calling
// user, for message pipes between a server end and one client at a time.

#include "tarkel_0015_export.h"

#include <cstddef>
#include <memory>
#include <string>

namespace platform {

/// One end of a local socket: a listening server with at most one accepted peer, or a client.
/// Every wait also ends when `stop` is called (from any thread). Descriptors are close-on-exec;
/// sending never raises SIGPIPE. Functions return 0 or the system's error number.
///
/// Sockets live in `directory()`, which is created with mode 0700 and before each use must be a
/// real directory (not a link) owned by the user with mode 0700; sockets get mode 0600. Peers
/// of another user are told apart by their user id.
class TARKEL_EXPORT ClocalSocket
{
public:
    /// The outcome of a wait.
    enum Tresult {
        done, ///< the operation completed
        stopped, ///< `stop` was called
        broken, ///< the peer closed or reset the connection (or is not connected)
        failed ///< another error; see `error()`
    };

    /// Nothing open; the stop event is created (see `error()`).
    ClocalSocket();
    /// Closes everything; removes the socket file of a listening end.
    ~ClocalSocket();
    ClocalSocket(const ClocalSocket&) = delete;
    ClocalSocket& operator=(const ClocalSocket&) = delete;

    /// The user's socket directory with a final "/": "$XDG_RUNTIME_DIR/tarkel-ipc/", or
    /// "<TMPDIR, else /tmp>/tarkel-ipc-<uid>/" when that variable is not set. Created when
    /// missing; `error` is 0, or ENOTDIR, EACCES (wrong owner or mode, a link) or the system's
    /// error number.
    static std::string directory(int& error);

    /// Listens as the server of `name`. A stale socket file (nobody answers on it) is replaced;
    /// EADDRINUSE when a live server has the name.
    int listen(const std::string& name);
    /// Connects as a client to the server of `name` and checks that it belongs to this user
    /// (EACCES otherwise); ECONNREFUSED or ENOENT when there is no server.
    int connect(const std::string& name);

    /// Server: waits for the next client and accepts it. `peerUid` is the client's user id;
    /// the caller decides whether to keep it (`disconnect` drops it).
    Tresult accept(unsigned& peerUid);
    /// True while a peer is connected (server) or the connection is open (client).
    bool connected() const;
    /// Receives exactly `size` bytes.
    Tresult receive(void* data, std::size_t size);
    /// Sends `headSize` bytes of `head`, then `size` bytes of `data`, in one go as far as the
    /// system takes them, the rest after.
    Tresult send(const void* head, std::size_t headSize, const void* data, std::size_t size);
    /// Server: closes the accepted peer. Client: closes the connection.
    void disconnect();
    /// Ends every wait, now and later, with `stopped`.
    void stop();
    /// The system's error number of the last `failed` result or failed call.
    int error() const;
    /// The user id of this process.
    static unsigned ownUid();

private:
    struct Cimpl;
    std::unique_ptr<Cimpl> m_impl;
};

} // namespace platform
