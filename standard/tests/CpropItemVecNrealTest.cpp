/*
 * Checks the real-number vector item: each element is written in the notation chosen at
 * declaration, zero falls back to scientific form, and eight elements switch to the multi-line
 * layout. It also checks that this layout reads back exactly and that a clone keeps the notation
 * and the layout.
 */
#include "CpropItemVecNreal.h"

#include "propTestSupport.h"

#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

TEST(CpropItemVecNreal, WritesEachElementInTheNotationZeroAsTiny)
{
    Cproperty set(nullptr);
    CbaseVecN<double> d;
    CbaseVecN<float> f;
    CpropItem* fixedD = set.appendToken("d", d, Cproperty::FLOAT_FIXED);
    CpropItem* generalF = set.appendToken("f", f, Cproperty::FLOAT_GENERAL);
    struct Case
    {
        CpropItem* item;
        CbaseVecN<double> dValue;
        CbaseVecN<float> fValue;
        const char* text;
    };
    // FLOAT_FIXED writes twelve decimals but turns to scientific form with twelve digits for 1e20
    // and for zero. FLOAT_GENERAL writes 0.25 plainly but 1e8 and 0 in scientific form.
    const Case cases[] = {
        { fixedD, { 0.5, 2 }, {}, "[ 0.500000000000 2.000000000000 ]" },
        // Unlike single numbers and fixed vectors, zero counts as below the lower limit.
        { fixedD, { 0, 1e20 }, {}, "[ 0.000000000000e+00 1.000000000000e+20 ]" },
        { fixedD, {}, {}, "[ ]" },
        { generalF, {}, { 0.25f, 1e8f, 0 }, "[ 0.25 1.000000e+08 0.000000e+00 ]" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Both variables are set each round; only the one bound to c.item decides the text.
        d = c.dValue;
        f = c.fValue;
        EXPECT_EQ(c.text, c.item->getVal());
    }
    EXPECT_STREQ("CpropItemVecN", fixedD->clName());
    EXPECT_EQ(0x40100ul, fixedD->clType());
    EXPECT_EQ(0x40080ul, generalF->clType());
}

TEST(CpropItemVecNreal, WritesTheMultiLineLayoutAndReadsItBack)
{
    Cproperty set(nullptr);
    CbaseVecN<double> v { 1, 2, 3, 4, 5, 6, 7, 0.5 };
    CpropItem* item = set.appendToken("v", v, Cproperty::FLOAT_FIXED);
    EXPECT_TRUE(item->isMultiLine());

    std::ostringstream out;
    // showpoint makes the stream's flags differ from the defaults, so the check that the flags
    // come back unchanged means something; the precision of 12 is left behind afterward.
    out << std::showpoint;
    const std::ios_base::fmtflags flags = out.flags();
    item->writeTxt(out, false);
    EXPECT_EQ(flags, out.flags());
    EXPECT_EQ(12, out.precision());
    EXPECT_EQ("v=\\\n        [ 1.000000000000\\\n          2.000000000000\\\n"
              "          3.000000000000\\\n          4.000000000000\\\n"
              "          5.000000000000\\\n          6.000000000000\\\n"
              "          7.000000000000\\\n          0.500000000000 ]",
        out.str());

    // substr(2) drops "v=", leaving the value layout only.
    const std::string written = out.str().substr(2);
    v.clear();
    propTest::readAll(*item, written);
    EXPECT_EQ((CbaseVecN<double> { 1, 2, 3, 4, 5, 6, 7, 0.5 }), v);

    std::unique_ptr<CpropItem> clone(item->clone());
    // The notation the clone reports is the one given at declaration.
    EXPECT_EQ(Cproperty::FLOAT_FIXED,
        (dynamic_cast<CpropItemVecNreal<CbaseVecN<double>, 262400>&>(*clone).notation()));
    EXPECT_TRUE(clone->isMultiLine());
}
