#pragma once

#include "tarkel_0015_export.h"

#include <string>

/// The base of the named inter-process objects (`Csemaphore`, `Cpipe`): a numeric key and the
/// name under which other processes find the object.
///
/// A name serves as one path component of the system's object names: a name that is empty,
/// "." or "..", holds "/", or is longer than 255 bytes is refused with
/// `CthrowIPC` ERR_NOTCREAT (26) and the name as parameter.
class TARKEL_EXPORT Cipc
{
public:
    /// Key 0 and an empty name (the unnamed semaphore).
    Cipc();
    /// "Key" and the key in upper-case hexadecimal without leading zeros, of its 32-bit value:
    /// 255 gives "KeyFF", -1 "KeyFFFFFFFF".
    explicit Cipc(long key);
    /// The given name with key -1; null gives "IPC_DEFAULT". Throws `CthrowIPC` 26 for a name
    /// that cannot serve (see the class comment).
    explicit Cipc(const char* name);
    Cipc(const Cipc& other);
    Cipc& operator=(const Cipc& other);
    virtual ~Cipc();

    long getKey() const { return m_key; }
    const std::string& getName() const { return m_name; }

private:
    long m_key;
    std::string m_name;
};
