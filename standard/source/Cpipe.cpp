/*
 * Sends messages over a local socket, each framed as a 4-byte little-endian length followed by the
 * payload. A client connects when it is constructed. A server listens, then accepts a peer of the
 * same user on its first read; it refuses and logs others. m_lock serialises read, write and
 * close. A broken connection is dropped without an exception, while bad-handle and reset errors
 * throw through throwErr.
 */
#include "Cpipe.h"

#include "Clog.h"
#include "CthrowIPC.h"
#include "platform/PlocalSocket.h"

#include <cerrno>
#include <cstring>
#include <mutex>

namespace {

using platform::ClocalSocket;

void putCount(std::uint32_t count, unsigned char* out)
{
    // Example: 261 (0x105) is written as 05 01 00 00.
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<unsigned char>(count >> (8 * i));
}

std::uint32_t getCount(const unsigned char* in)
{
    return std::uint32_t(in[0]) | std::uint32_t(in[1]) << 8 | std::uint32_t(in[2]) << 16
        | std::uint32_t(in[3]) << 24;
}

} // namespace

Cpipe::Cpipe(long key, bool client)
    : Cipc(key)
    , m_socket(std::make_unique<ClocalSocket>())
{
    m_path = nmPipePath() + getName();
    if (client)
        open();
    else
        create();
}

Cpipe::~Cpipe()
{
    close();
}

std::string Cpipe::nmPipePath()
{
    int error = 0;
    return ClocalSocket::directory(error);
}

void Cpipe::create()
{
    if (m_socket->listen(getName()) != 0)
        CORE_THROW(CthrowIPC("Pipe", CthrowIPC::ERR_NOTCREAT, std::c_empty));
    m_server = true;
    m_connected = false;
}

void Cpipe::open()
{
    if (m_socket->connect(getName()) != 0)
        CORE_THROW(CthrowIPC("Pipe", CthrowIPC::ERR_NOTCREAT, std::c_empty));
    m_server = false;
    m_connected = true;
}

void Cpipe::close()
{
    // Ends a read or write that waits in another thread, which then releases the lock.
    m_socket->stop();
    // Taken after stop, because a blocked read or write holds the lock until stop wakes it.
    std::lock_guard<CsemThread> guard(m_lock);
    m_socket->disconnect();
    m_connected = false;
}

void Cpipe::disconnect()
{
    // Takes no lock; read and write call it while they already hold m_lock.
    m_socket->disconnect();
    m_connected = false;
}

void Cpipe::throwErr()
{
    const int error = m_socket->error();
    // Only these errors throw; for any other error throwErr returns and the caller just returns
    // empty.
    if (error == EBADF)
        CORE_THROW(CthrowIPC("Pipe", CthrowIPC::ERR_PIPENOTVALID, std::c_empty));
    if (error == EPIPE || error == ECONNRESET)
        CORE_THROW(CthrowIPC("Pipe", CthrowIPC::ERR_PIPEBROKEN, std::c_empty));
}

bool Cpipe::acceptClient()
{
    // Refused peers are dropped, and waiting resumes until a peer of the same user connects or the
    // socket is stopped.
    for (;;) {
        unsigned uid = 0;
        const ClocalSocket::Tresult result = m_socket->accept(uid);
        if (result == ClocalSocket::stopped)
            return false;
        if (result != ClocalSocket::done) {
            throwErr();
            return false;
        }
        if (uid == ClocalSocket::ownUid()) {
            m_connected = true;
            return true;
        }
        m_socket->disconnect();
        Clog(ClogDefs::LT_WARNING, 300)
            << "Pipe '" << getName() << "': client of user " << uid << " refused";
    }
}

void Cpipe::read(CbaseVecN<unsigned char>& data)
{
    std::lock_guard<CsemThread> guard(m_lock);
    data.clear();
    try {
        // A server with no peer blocks here for one; a stop returns empty data.
        if (m_server && !m_connected && !acceptClient())
            return;
        unsigned char head[4];
        ClocalSocket::Tresult result = m_socket->receive(head, sizeof(head));
        const std::uint32_t count = result == ClocalSocket::done ? getCount(head) : 0;
        // An oversized length is handled like a broken link, so the peer is disconnected and no
        // buffer is allocated.
        if (result == ClocalSocket::done && count > maxMessage)
            result = ClocalSocket::broken; // a peer that sends this is not speaking the protocol
        // A zero length yields empty data and keeps the connection.
        if (result == ClocalSocket::done && count > 0) {
            data.resize(count);
            result = m_socket->receive(data.data(), count);
        }
        if (result == ClocalSocket::done)
            return;
        data.clear();
        if (result == ClocalSocket::broken) {
            disconnect();
        } else if (result == ClocalSocket::failed) {
            throwErr();
        }
    } catch (...) {
        disconnect();
        data.clear();
        throw;
    }
}

void Cpipe::write(const unsigned char* begin, const unsigned char* end)
{
    if (begin == end)
        return;
    const std::size_t size = static_cast<std::size_t>(end - begin);
    // Checked before locking, so an oversized message throws even when nobody is connected.
    if (size > maxMessage)
        CORE_THROW(CthrowBase(CthrowBase::ERR_RANGE, std::c_empty) << size);
    std::lock_guard<CsemThread> guard(m_lock);
    // A server without a peer drops the message silently.
    if (m_server && !m_connected)
        return;
    unsigned char head[4];
    putCount(static_cast<std::uint32_t>(size), head);
    try {
        const ClocalSocket::Tresult result = m_socket->send(head, sizeof(head), begin, size);
        if (result == ClocalSocket::broken)
            disconnect();
        else if (result == ClocalSocket::failed)
            throwErr();
    } catch (...) {
        disconnect();
        throw;
    }
}

void Cpipe::write(const CbaseVecN<unsigned char>& data)
{
    write(data.data(), data.data() + data.size());
}

Cpipe& Cpipe::operator<<(const char* text)
{
    if (text && *text) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(text);
        // The terminating zero is sent too; an empty or null text sends nothing.
        write(bytes, bytes + std::strlen(text) + 1);
    }
    return *this;
}

Cpipe& Cpipe::operator<<(const std::string& text)
{
    if (!text.empty()) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.c_str());
        write(bytes, bytes + text.size() + 1);
    }
    return *this;
}

Cpipe& Cpipe::operator>>(std::string& text)
{
    CbaseVecN<unsigned char> data;
    read(data);
    text.clear();
    if (!data.empty()) {
        const auto* bytes = reinterpret_cast<const char*>(data.data());
        // strnlen stops at the first zero or at the data end, so unterminated data is still read
        // safely.
        text.assign(bytes, strnlen(bytes, data.size()));
    }
    return *this;
}
