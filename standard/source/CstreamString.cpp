#include "CstreamString.h"

#include <istream>
#include <ostream>

CstreamString::CstreamString(std::ostream& out)
    : Cstream(out)
{
}

CstreamString::CstreamString(std::istream& in)
    : Cstream(in)
{
}

CstreamString::CstreamString(const Cstream& other)
    : Cstream(other)
{
}

CstreamString::CstreamString(const CstreamString& other) = default;
CstreamString& CstreamString::operator=(const CstreamString& other) = default;
CstreamString::~CstreamString() = default;

CstreamString& CstreamString::operator<<(const std::string& v)
{
    wFrmt();
    if (std::ostream* os = OS())
        *os << v.c_str() << '\n';
    return *this;
}

CstreamString& CstreamString::operator>>(std::string& v)
{
    std::istream* is = IS();
    if (!is || !good())
        return *this;
    *is >> std::ws;
    std::getline(*is, v);
    // Lines written elsewhere may end in CR LF.
    if (!v.empty() && v.back() == '\r')
        v.pop_back();
    return *this;
}

CstreamString& CstreamString::write(const std::string& v)
{
    writeCounted(v);
    return *this;
}

CstreamString& CstreamString::read(std::string& v)
{
    if (good())
        readCounted(v);
    return *this;
}
