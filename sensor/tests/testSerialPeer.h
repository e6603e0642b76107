#pragma once

// The far end of a serial line for tests: a pseudo-terminal whose slave side a port under test
// opens by number (the test maps the number to the slave's path), and whose master side runs a
// scripted responder on a worker slot and records everything it received.

#include "Cthread.h"
#include "platform/PserialPort.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

class TserialPeer : public Cthread
{
public:
    using Tbytes = std::vector<unsigned char>;
    /// Answers one received chunk: the bytes to send back (none: stay silent).
    using Tresponder = std::function<Tbytes(const Tbytes& chunk)>;

    /// Opens the pair, maps port `port` to its slave side and starts the responder, which stays
    /// silent until `respond` sets a script.
    explicit TserialPeer(int port = 1)
        : Cthread("serialPeer", 1, false, false)
        , m_port(port)
    {
        if (const int error = m_pty.open())
            ADD_FAILURE() << "no pseudo-terminal: " << error;
        platform::CserialPort::setDevicePath(m_port, m_pty.slavePath());
        create(0);
    }
    ~TserialPeer() override
    {
        terminateAll();
        platform::CserialPort::setDevicePath(m_port, std::string());
    }

    /// Sets how every later chunk is answered.
    void respond(Tresponder responder)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_responder = std::move(responder);
    }
    /// Answers every chunk with `bytes`.
    void answerAlways(const Tbytes& bytes)
    {
        respond([bytes](const Tbytes&) { return bytes; });
    }
    /// Writes `bytes` to the port unasked.
    void send(const Tbytes& bytes)
    {
        std::lock_guard<std::mutex> hold(m_writeLock);
        if (const int error = m_pty.masterWrite(bytes.data(), bytes.size()))
            ADD_FAILURE() << "peer write failed: " << error;
    }
    /// Everything received so far, in order.
    Tbytes received() const
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_received;
    }
    /// Waits (bounded, for a stuck test only) until at least `count` bytes were received.
    bool waitReceived(std::size_t count)
    {
        for (int i = 0; i < 10000; ++i) {
            if (received().size() >= count)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    /// Waits (bounded) until `count` bytes written by the peer are readable on the slave side.
    bool waitPending(std::size_t count) { return m_pty.waitSlaveReadable(count, 10000); }

    const std::string& slavePath() const { return m_pty.slavePath(); }

protected:
    void threadProc(int slot) override
    {
        unsigned char buf[4096];
        while (!toKill(slot)) {
            std::size_t got = 0;
            if (m_pty.masterRead(buf, sizeof buf, 20, got) != 0 || got == 0)
                continue;
            const Tbytes chunk(buf, buf + got);
            Tresponder responder;
            {
                std::lock_guard<std::mutex> hold(m_lock);
                m_received.insert(m_received.end(), chunk.begin(), chunk.end());
                responder = m_responder;
            }
            if (responder) {
                const Tbytes answer = responder(chunk);
                if (!answer.empty())
                    send(answer);
            }
        }
    }

private:
    int m_port;
    platform::CpseudoTerminal m_pty;
    mutable std::mutex m_lock;
    std::mutex m_writeLock;
    Tresponder m_responder;
    Tbytes m_received;
};
