#pragma once

#include <sstream>
#include <string>

// The text a fake driver records for one call: the operation and its arguments, each after a
// blank, with default stream formatting ("move 1 0 2.5 0 flag 1").
template <class... A> std::string callText(const char* operation, const A&... args)
{
    std::ostringstream out;
    out << operation;
    ((out << ' ' << args), ...);
    return out.str();
}
