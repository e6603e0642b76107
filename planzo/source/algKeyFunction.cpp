/*
 * Gives each supported element type the key that is written as the "type" attribute of XML values.
 * A value is read back only under the same key it was written with.
 */
#include "algKeyFunction.h"

namespace alg {
namespace _private {

template <> std::string keyFunction<char>()
{
    return "char";
}
template <> std::string keyFunction<unsigned char>()
{
    return "byte";
}
template <> std::string keyFunction<unsigned short>()
{
    return "word";
}
template <> std::string keyFunction<int>()
{
    return "int";
}
template <> std::string keyFunction<unsigned long>()
{
    return "dword";
}
// unsigned int carries the key "size_t", and unsigned long carries "dword".
template <> std::string keyFunction<unsigned int>()
{
    return "size_t";
}
template <> std::string keyFunction<float>()
{
    return "float";
}
template <> std::string keyFunction<double>()
{
    return "double";
}

} // namespace _private
} // namespace alg
