/*
 * Checks the keys used as "type" names: each scalar type maps to a fixed name, and TxmlValue
 * builds vector keys as "vec", the component count and the scalar key.
 */
#include "algKeyFunction.h"

#include <gtest/gtest.h>

using alg::_private::keyFunction;
using alg::_private::TxmlValue;

TEST(algKeyFunction, ScalarKeysAreTheFormatsNames)
{
    EXPECT_EQ("char", keyFunction<char>());
    EXPECT_EQ("byte", keyFunction<unsigned char>());
    EXPECT_EQ("word", keyFunction<unsigned short>());
    EXPECT_EQ("int", keyFunction<int>());
    EXPECT_EQ("dword", keyFunction<unsigned long>());
    // The names do not follow the C++ type names: unsigned int maps to "size_t" and unsigned long
    // to "dword".
    EXPECT_EQ("size_t", keyFunction<unsigned int>());
    EXPECT_EQ("float", keyFunction<float>());
    EXPECT_EQ("double", keyFunction<double>());
}

// Scalars keep their plain key, so TxmlValue<int> and keyFunction<int> agree.
TEST(algKeyFunction, VectorKeysJoinCountAndScalarKey)
{
    EXPECT_EQ("int", TxmlValue<int>::key());
    EXPECT_EQ("double", TxmlValue<double>::key());
    EXPECT_EQ("vec2int", TxmlValue<Cvector2<int>>::key());
    EXPECT_EQ("vec3int", TxmlValue<Cvector3<int>>::key());
    EXPECT_EQ("vec4int", TxmlValue<Cvector4<int>>::key());
    EXPECT_EQ("vec2double", TxmlValue<Cvector2<double>>::key());
    EXPECT_EQ("vec3double", TxmlValue<Cvector3<double>>::key());
    EXPECT_EQ("vec4double", TxmlValue<Cvector4<double>>::key());
}
