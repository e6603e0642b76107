/*
 * Helpers for IFF identifiers: four-byte ids and lengths are converted between 32-bit values and
 * big-endian bytes, and ids are classified as containers or composites.
 */
#include "io/CparseIFF.h"

CORE_THROW_DEFINE(CparseIFF::Cthrow, Cthrow, CthrowBase)

const CbaseTransl::TtabTransl CparseIFF::Cthrow::errStr[]
    = { { 24, "CparseIFF::Cthrow::ERR_IFF_NO_HANDLE", "Kein gültiges Stream-Handle!" },
          { 25, "CparseIFF::Cthrow::ERR_IFF_SYNTAX", "Fehler in IFF-Syntax!" },
          { 0, nullptr, nullptr } };

// Id 0 gives an empty string rather than four zero bytes.
std::string CparseIFF::IDtoStr(std::uint32_t id)
{
    if (id == 0)
        return std::string();
    unsigned char bytes[4];
    toByteArray(bytes, id);
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// Most significant byte first: 0x41424344 becomes 0x41, 0x42, 0x43, 0x44.
void CparseIFF::toByteArray(unsigned char* buf, std::uint32_t v)
{
    buf[0] = static_cast<unsigned char>(v >> 24);
    buf[1] = static_cast<unsigned char>(v >> 16);
    buf[2] = static_cast<unsigned char>(v >> 8);
    buf[3] = static_cast<unsigned char>(v);
}

std::uint32_t CparseIFF::fromByteArray(const unsigned char* buf)
{
    return std::uint32_t(buf[0]) << 24 | std::uint32_t(buf[1]) << 16 | std::uint32_t(buf[2]) << 8
        | std::uint32_t(buf[3]);
}

// PROP carries a type like the containers, so it is composite, but it is not a container.
bool CparseIFF::isComposite(std::uint32_t id)
{
    return isContainer(id) || id == ID_PROP;
}

bool CparseIFF::isContainer(std::uint32_t id)
{
    return id == ID_FORM || id == ID_LIST || id == ID_CAT;
}
