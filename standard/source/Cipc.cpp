/*
 * Gives an IPC object a key and a name. A numeric key yields a name built from its 32-bit value in
 * hex. A text name is checked, defaults to IPC_DEFAULT when null, and is marked by key -1.
 */
#include "Cipc.h"

#include "CthrowIPC.h"

#include <cstdint>
#include <cstdio>

namespace {

std::string keyName(long key)
{
    // The key's 32-bit value, as the system's own names use it.
    char text[30];
    // Key -1 becomes int32 -1, then unsigned 0xFFFFFFFF, giving "KeyFFFFFFFF"; bits above 32 are
    // dropped, as in m_key.
    std::snprintf(
        text, sizeof(text), "Key%X", static_cast<unsigned>(static_cast<std::int32_t>(key)));
    return text;
}

const std::string& checked(const std::string& name)
{
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos
        || name.size() > 255)
        CORE_THROW(CthrowIPC(CthrowIPC::ERR_NOTCREAT, std::c_empty) << name);
    return name;
}

} // namespace

Cipc::Cipc()
    : m_key(0)
{
}

Cipc::Cipc(long key)
    : m_key(static_cast<std::int32_t>(key))
    , m_name(keyName(key))
{
}

Cipc::Cipc(const char* name)
    : m_key(-1)
    , m_name(checked(name ? std::string(name) : std::string("IPC_DEFAULT")))
{
}

Cipc::Cipc(const Cipc& other) = default;
Cipc& Cipc::operator=(const Cipc& other) = default;
Cipc::~Cipc() = default;
