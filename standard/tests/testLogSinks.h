#pragma once

// Helpers the tests of the log sinks share: bounded waits for writer threads, a capture of
// std::cout that a writer thread may fill while the test reads it, a temporary directory shared
// with a death test's child, and messages with their prefix set.

#include "Clog.h"
#include "testFiles.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <mutex>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace testLogSinks {

/// The pattern of a line's time text, "13.12.2026 19:02:32".
inline const char* const timePattern = "[0-9]{2}\\.[0-9]{2}\\.[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}";

/// Polls `done` until it is true or 20 s have passed (a generous bound for a writer thread
/// with a short interval on a loaded machine). True when it became true.
inline bool waitUntil(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

/// The whole content of `path`; "" when it cannot be read.
inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void writeFile(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

/// A string buffer that one thread may fill while another reads it.
class TlockedBuf : public std::streambuf
{
public:
    std::string str() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_text;
    }

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_text.append(s, static_cast<std::size_t>(n));
        return n;
    }
    int_type overflow(int_type c) override
    {
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_text += traits_type::to_char_type(c);
        }
        return traits_type::not_eof(c);
    }

private:
    mutable std::mutex m_mutex;
    std::string m_text;
};

/// Sends std::cout into a `TlockedBuf` for its lifetime.
class TcoutCapture
{
public:
    TcoutCapture()
        : m_old(std::cout.rdbuf(&m_buf))
    {
    }
    ~TcoutCapture() { std::cout.rdbuf(m_old); }
    TcoutCapture(const TcoutCapture&) = delete;
    TcoutCapture& operator=(const TcoutCapture&) = delete;

    std::string str() const { return m_buf.str(); }

private:
    TlockedBuf m_buf;
    std::streambuf* m_old;
};

/// A temporary directory that a death test's child shares with its parent. The child runs the
/// test again from its start, so the parent hands its directory down through the environment
/// variable `variable`; only the parent creates and removes it.
class TsharedTempDir
{
public:
    explicit TsharedTempDir(const char* variable)
        : m_variable(variable)
    {
        if (const char* inherited = std::getenv(variable)) {
            m_path = inherited;
            return;
        }
        m_dir.emplace();
        m_path = m_dir->file("");
        setenv(variable, m_path.c_str(), 1);
    }
    ~TsharedTempDir()
    {
        if (m_dir)
            unsetenv(m_variable);
    }
    TsharedTempDir(const TsharedTempDir&) = delete;
    TsharedTempDir& operator=(const TsharedTempDir&) = delete;

    bool ok() const { return !m_path.empty(); }
    std::string path(const std::string& name) const { return m_path + name; }

private:
    const char* m_variable;
    std::optional<testFiles::CtempDir> m_dir;
    std::string m_path;
};

/// A clean-up for the exit pool that logs the Info message "beim Beenden".
inline void logAtExit()
{
    Clog(ClogDefs::LT_INFO, 200) << "beim Beenden";
}

/// A message that can be given its prefix (time and type name) without being delivered.
class TstampedLog : public Clog
{
public:
    using Clog::buildLogPrefix;
    using Clog::Clog;
};

} // namespace testLogSinks
