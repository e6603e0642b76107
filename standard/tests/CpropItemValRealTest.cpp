/*
 * Checks the floating-point item for float and double, whose notation (general, fixed or
 * scientific, chosen at appendToken) decides the written text. The tests pin the exact text for
 * each notation and magnitude, and show what a write leaves on the caller's stream. They also show
 * that reading and writing keep the classic decimal point while the global locale uses a comma and
 * groups thousands. Limits are checked on reading, and a clone keeps both the notation and the
 * limits.
 */
#include "CpropItemValReal.h"

#include <locale>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

namespace {

// A user locale that writes "1.234,5": what a German desktop would give.
class CcommaNumbers : public std::numpunct<char>
{
protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // Groups digits by three, so 1234.5 would print as "1.234,5" if the item used the global
    // locale.
    std::string do_grouping() const override { return "\3"; }
};

// Makes such a locale the global one for the life of the object.
class CglobalCommaLocale
{
public:
    // std::locale::global returns the previous global locale; it is kept so that the destructor
    // can put it back for later tests.
    CglobalCommaLocale()
        : m_previous(std::locale::global(std::locale(std::locale::classic(), new CcommaNumbers)))
    {
    }
    ~CglobalCommaLocale() { std::locale::global(m_previous); }

private:
    std::locale m_previous;
};

} // namespace

TEST(CpropItemValReal, WritesEachNotationByteExact)
{
    Cproperty set(nullptr);
    double d = 0;
    float f = 0;
    CpropItem* general = set.appendToken("g", d, 0, 0);
    // This overload takes the notation; the one without it gives the general notation, as the "g"
    // item shows.
    CpropItem* fixed = set.appendToken("x", d, Cproperty::FLOAT_FIXED, 0, 0);
    CpropItem* scientific = set.appendToken("s", d, Cproperty::FLOAT_SCIENTIFIC, 0, 0);
    CpropItem* fixedFloat = set.appendToken("ff", f, Cproperty::FLOAT_FIXED, 0, 0);
    CpropItem* generalFloat = set.appendToken("gf", f, 0, 0);

    struct Case
    {
        double dValue;
        float fValue;
        CpropItem* item;
        const char* text;
    };
    // Double uses 12 digits and float 6 in fixed and scientific notation. In general notation,
    // double 1e14 and -1e-12 are written scientifically with 12 digits, while 1e13 and 1e-11 keep
    // the short stream form. Fixed notation turns scientific at 1e20 for double, and at 2e7 but
    // not 1e7 for float. General float writes 1e-6 scientifically and 1.5 plainly.
    const Case cases[] = {
        { 123, 0, general, "123" },
        { 0, 0, general, "0" },
        { 0.5, 0, general, "0.5" },
        { 1e14, 0, general, "1.000000000000e+14" },
        { 1e13, 0, general, "1e+13" },
        { -1e-12, 0, general, "-1.000000000000e-12" },
        { 1e-11, 0, general, "1e-11" },
        { 0.5, 0, fixed, "0.500000000000" },
        { -2, 0, fixed, "-2.000000000000" },
        { 0, 0, fixed, "0.000000000000" },
        { 1e20, 0, fixed, "1.000000000000e+20" },
        { 0.5, 0, scientific, "5.000000000000e-01" },
        { 0, 0, scientific, "0.000000000000e+00" },
        { 0, 0.25f, fixedFloat, "0.250000" },
        { 0, 1e7f, fixedFloat, "10000000.000000" },
        { 0, 2e7f, fixedFloat, "2.000000e+07" },
        { 0, 1e-6f, generalFloat, "1.000000e-06" },
        { 0, 1.5f, generalFloat, "1.5" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item->getName() + " " + c.text);
        d = c.dValue;
        f = c.fValue;
        EXPECT_EQ(c.text, c.item->getVal());
    }
}

TEST(CpropItemValReal, GeneralNotationFollowsTheStreamAndPrecisionStays)
{
    Cproperty set(nullptr);
    double d = 1.0 / 3.0;
    CpropItem* general = set.appendToken("g", d, 0, 0);
    CpropItem* fixed = set.appendToken("x", d, Cproperty::FLOAT_FIXED, 0, 0);

    std::ostringstream out;
    // A fresh stream has precision 6, so the first general write shows six digits.
    general->writeTxt(out, false);
    out << ' ';
    // The fixed item leaves precision 12 on the stream, not its fixed flag.
    fixed->writeTxt(out, false);
    out << ' ';
    general->writeTxt(out, false);
    // The second general write uses the precision 12 that the fixed item left behind.
    EXPECT_EQ("g=0.333333 x=0.333333333333 g=0.333333333333", out.str());
    EXPECT_EQ(12, out.precision());
    EXPECT_FALSE(out.flags() & std::ios_base::fixed);
}

TEST(CpropItemValReal, NotationOutsideTheThreeWritesNothing)
{
    Cproperty set(nullptr);
    double d = 1;
    // Constructed directly so that it can be given a notation value that is none of the three
    // enumerators; getVal then yields an empty string.
    CpropItemValReal<double, 65792> item(
        static_cast<Cproperty::enFloatFrmt>(3), "d", set, d, 0, 0, 0);
    EXPECT_EQ("", item.getVal());
}

TEST(CpropItemValReal, ReadsAndWritesIndependentOfTheUserLocale)
{
    CglobalCommaLocale german;
    Cproperty set(nullptr);
    double d = 1234.5;
    float f = 0;
    CpropItem* item = set.appendToken("d", d, 0, 0);
    // Limits of -1e6 and 1e6 on a fixed float item.
    CpropItem* floatItem = set.appendToken("f", f, Cproperty::FLOAT_FIXED, -1e6f, 1e6f);
    EXPECT_EQ("1234.5", item->getVal());
    item->setVal("0.348", false);
    EXPECT_EQ(0.348, d);
    floatItem->setVal("2500.25", false);
    EXPECT_EQ("2500.250000", floatItem->getVal());
    try {
        floatItem->setVal("1234567.5", false);
        ADD_FAILURE() << "accepted";
    } catch (const Cproperty::Cthrow& ex) {
        EXPECT_EQ(Cproperty::Cthrow::ERR_VALUE_LIMIT, ex.getError());
        // The limit message prints the values in the default general form with six significant
        // digits, so 1234567.5 shows as 1.23457e+06.
        EXPECT_EQ("Wert 1.23457e+06 für Property 'f' ausserhalb des Bereichs von [-1e+06,1e+06]!",
            ex.getErrStr(false));
    }
}

TEST(CpropItemValReal, CloneKeepsTheNotation)
{
    Cproperty set(nullptr);
    double d = 0.5;
    CpropItem* item = set.appendToken("d", d, Cproperty::FLOAT_SCIENTIFIC, 0, 1);
    std::unique_ptr<CpropItem> copy(item->clone());
    // The class name is the same as for integer items; only the type code sets the real item
    // apart.
    EXPECT_STREQ("CpropItemVal", copy->clName());
    EXPECT_EQ(0x10100ul, copy->clType());
    EXPECT_EQ("5.000000000000e-01", copy->getVal());
    EXPECT_EQ(Cproperty::FLOAT_SCIENTIFIC,
        (static_cast<CpropItemValReal<double, 65792>*>(copy.get())->notation()));
    // The clone keeps the limits 0 to 1 as well, so 1.5 is refused.
    EXPECT_THROW(copy->setVal("1.5", false), Cproperty::Cthrow);
}
