/*
 * Checks the real-valued vector item. It writes every element in the notation chosen at
 * appendToken, with the same per-value rules as the single real item. It leaves the caller's
 * stream flags as they were and keeps its notation in a clone.
 */
#include "CpropItemVecFreal.h"

#include "propTestSupport.h"

#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

TEST(CpropItemVecFreal, WritesEachElementInTheNotation)
{
    Cproperty set(nullptr);
    Cvector2<double> d;
    Cvector2<float> f;
    CpropItem* fixedD = set.appendToken("d", d, Cproperty::FLOAT_FIXED);
    CpropItem* sciF = set.appendToken("f", f, Cproperty::FLOAT_SCIENTIFIC);
    CpropItem* generalF = set.appendToken("g", f, Cproperty::FLOAT_GENERAL);
    CpropItemVecFreal<Cvector2<float>, 131200> badNotation(
        static_cast<Cproperty::enFloatFrmt>(3), "n", set, f, f);
    struct Case
    {
        CpropItem* item;
        Cvector2<double> dValue;
        Cvector2<float> fValue;
        const char* text;
    };
    // In fixed notation, double 1e20 and 1e-12 switch to scientific while 0, 1e13 and -1e-11 stay
    // fixed. In general notation, float 1e8 and 1e-6 switch to scientific. With notation 3 every
    // element writes nothing, leaving only the blanks "[   ]".
    const Case cases[] = {
        { fixedD, { 0.5, 2 }, {}, "[ 0.500000000000 2.000000000000 ]" },
        // Zero stays fixed; a magnitude above 1e13 is written scientifically.
        { fixedD, { 0, 1e20 }, {}, "[ 0.000000000000 1.000000000000e+20 ]" },
        { fixedD, { 1e13, -1e-11 }, {}, "[ 10000000000000.000000000000 -0.000000000010 ]" },
        { fixedD, { 1e-12, 0 }, {}, "[ 1.000000000000e-12 0.000000000000 ]" },
        { sciF, {}, { 0.5f, 0 }, "[ 5.000000e-01 0.000000e+00 ]" },
        { generalF, {}, { 0.25f, 1e8f }, "[ 0.25 1.000000e+08 ]" },
        { generalF, {}, { 1e-6f, 3 }, "[ 1.000000e-06 3 ]" },
        { &badNotation, {}, { 1, 2 }, "[   ]" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        d = c.dValue;
        f = c.fValue;
        EXPECT_EQ(c.text, c.item->getVal());
    }
}

TEST(CpropItemVecFreal, LeavesTheStreamsFlagsAndKeepsItsPrecision)
{
    Cproperty set(nullptr);
    Cvector3<double> v(1.5, 2, 3);
    CpropItem* item = set.appendToken("v", v, Cproperty::FLOAT_FIXED);
    EXPECT_STREQ("CpropItemVecF", item->clName());
    EXPECT_EQ(0x20100ul, item->clType());

    std::ostringstream out;
    // showpos shows on every element, while hex does not affect floating-point output; both flags
    // remain afterwards, as does precision 12.
    out << std::hex << std::showpos;
    const std::ios_base::fmtflags flags = out.flags();
    item->writeTxt(out, false);
    EXPECT_EQ("v=[ +1.500000000000 +2.000000000000 +3.000000000000 ]", out.str());
    EXPECT_EQ(flags, out.flags());
    EXPECT_EQ(12, out.precision());

    propTest::readAll(*item, "[0.25 -1e3 7]");
    EXPECT_EQ(Cvector3<double>(0.25, -1000, 7), v);

    // The dynamic_cast to a reference throws std::bad_cast unless the clone is this exact template
    // class.
    std::unique_ptr<CpropItem> clone(item->clone());
    EXPECT_EQ(Cproperty::FLOAT_FIXED,
        (dynamic_cast<CpropItemVecFreal<Cvector3<double>, 131328>&>(*clone).notation()));
    EXPECT_EQ("[ 0.250000000000 -1000.000000000000 7.000000000000 ]", clone->getVal());
}
