#pragma once

// The one pattern every exception class of the system follows, and the throw helper that records
// the throw site. An exception class X derived from B (CthrowBase or another exception class)
// adds no data members; inside its class body it writes
//
//     class TARKEL_EXPORT X : public B
//     {
//         CORE_THROW_MEMBERS(X, B)
//     public:
//         enum { ERR_FIRST = 24, ... };   // its ids
//     };
//
// and in its source file
//
//     CORE_THROW_DEFINE(X, X, B)           // qualified name, simple name, base
//     const CbaseTransl::TtabTransl X::errStr[] = { {24, "X::ERR_...", "..."}, {0, nullptr, nullptr} };
//
// Exception classes always have default visibility, so a `catch (X&)` in one module catches a
// throw from another.

#include "CthrowBase.h"

#include <type_traits>
#include <utility>

#define CORE_THROW_MEMBERS(X, B)                                                               \
public:                                                                                        \
    __attribute__((noinline)) X(int id, const std::string& eei);                               \
    __attribute__((noinline)) X(const std::string& name, int id, const std::string& eei);      \
    __attribute__((noinline)) X(const CthrowBase& previous, int id, const std::string& eei);   \
    __attribute__((noinline))                                                                  \
    X(const CthrowBase& previous, const std::string& name, int id, const std::string& eei);    \
    X(const X& other);                                                                         \
    X& operator=(const X& other);                                                              \
    ~X() override;                                                                             \
    X& operator<<(const char* text)                                                            \
    {                                                                                          \
        B::operator<<(text);                                                                   \
        return *this;                                                                          \
    }                                                                                          \
    X& operator<<(const std::string& text)                                                     \
    {                                                                                          \
        B::operator<<(text);                                                                   \
        return *this;                                                                          \
    }                                                                                          \
    X& operator<<(std::ios_base& (*manip)(std::ios_base&))                                     \
    {                                                                                          \
        B::operator<<(manip);                                                                  \
        return *this;                                                                          \
    }                                                                                          \
    template <class V>                                                                         \
    X& operator<<(const V& value)                                                              \
    {                                                                                          \
        B::operator<<(value);                                                                  \
        return *this;                                                                          \
    }                                                                                          \
    const CbaseTransl::TtabTransl& id2tab(int id) const override;                              \
    CthrowBase* clone() const override;                                                        \
    [[noreturn]] void throw_this() const override;                                             \
    static const CbaseTransl::TtabTransl errStr[];

// The four constructors are never inlined (see CORE_THROW_MEMBERS) and each leaves its own frame
// out of a captured call stack, so that its first frame stays the code that built the exception.
#define CORE_THROW_DEFINE(QX, X, B)                                                            \
    QX::X(int id, const std::string& eei)                                                      \
        : B(id, eei)                                                                           \
    {                                                                                          \
        dropConstructorFrame();                                                                \
    }                                                                                          \
    QX::X(const std::string& name, int id, const std::string& eei)                             \
        : B(name, id, eei)                                                                     \
    {                                                                                          \
        dropConstructorFrame();                                                                \
    }                                                                                          \
    QX::X(const CthrowBase& previous, int id, const std::string& eei)                          \
        : B(previous, id, eei)                                                                 \
    {                                                                                          \
        dropConstructorFrame();                                                                \
    }                                                                                          \
    QX::X(const CthrowBase& previous, const std::string& name, int id, const std::string& eei) \
        : B(previous, name, id, eei)                                                           \
    {                                                                                          \
        dropConstructorFrame();                                                                \
    }                                                                                          \
    QX::X(const QX& other) = default;                                                          \
    QX& QX::operator=(const QX& other) = default;                                              \
    QX::~X() = default;                                                                        \
    const CbaseTransl::TtabTransl& QX::id2tab(int id) const                                    \
    {                                                                                          \
        if (const CbaseTransl::TtabTransl* rec = CbaseTransl::find(QX::errStr, id))            \
            return *rec;                                                                       \
        return B::id2tab(id);                                                                  \
    }                                                                                          \
    CthrowBase* QX::clone() const { return new QX(*this); }                                    \
    void QX::throw_this() const { throw QX(*this); }

namespace core {

/// Records the throw site on a copy of `ex` (of its static type, which the pattern's `<<` keeps)
/// and throws it.
template <class E>
[[noreturn]] void throwAt(E&& ex, const char* file, int line)
{
    std::decay_t<E> copy(std::forward<E>(ex));
    copy.setExInfo(file, line);
    throw copy;
}

/// Throws a copy of `ex` (of its static type) without recording a throw site: for the libraries
/// whose errors carry no source location.
template <class E>
[[noreturn]] void throwNoSite(E&& ex)
{
    std::decay_t<E> copy(std::forward<E>(ex));
    throw copy;
}

} // namespace core

/// Throws an exception expression and records the source file (as "./source/<dir>/<file>.cpp")
/// and line of the throw site: `CORE_THROW(CthrowIPC(CthrowIPC::ERR_NOTEXIST, std::c_empty) << n);`
#define CORE_THROW(expr) ::core::throwAt((expr), __FILE__, __LINE__)

/// Throws an exception expression without recording a throw site, so its extended text ends
/// without a location (unless a call stack was captured):
/// `CORE_THROW_NOSITE(alg::CalgThrow(alg::CalgThrow::ERR_SLOT_INDEX, std::c_empty) << slot);`
#define CORE_THROW_NOSITE(expr) ::core::throwNoSite((expr))
