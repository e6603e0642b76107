/*
 * Tests the text form of numbers used in XML: `numberText` writes a fixed scientific shape,
 * `readNumber` and `readInteger` accept exactly one number with white space around it, and
 * `matrixText`/`readMatrixText` carry sixteen numbers. On failure, each reader must leave its
 * target unchanged. `TcommaLocale` switches both the C++ global locale and the C LC_NUMERIC
 * category to a decimal comma for its lifetime. This lets the tests show that writing and reading
 * do not follow the locale.
 */
#include "xmlNumberText.h"

#include "testLocale.h"

#include <cfloat>
#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <random>
#include <regex>

#include <gtest/gtest.h>

using namespace scan;

namespace {

// A decimal comma, as a German user locale would have it, for the process's C++ locale and
// the C locale's LC_NUMERIC.
struct TcommaPunct : std::numpunct<char>
{
    // With these overrides, a grouped 1234.5 would read "1.234,5", so a locale-following writer or
    // reader would visibly differ from the classic form.
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

class TcommaLocale
{
public:
    // The current LC_NUMERIC name is copied into a string before the switch, because the pointer
    // setlocale returns may be overwritten by the next setlocale call.
    TcommaLocale()
        : m_previous(std::locale::global(std::locale(std::locale::classic(), new TcommaPunct)))
        , m_cNumeric(std::setlocale(LC_NUMERIC, nullptr))
    {
        EXPECT_NE(nullptr, std::setlocale(LC_NUMERIC, m_german.name()));
    }
    // Restores in the reverse order of the constructor's changes.
    ~TcommaLocale()
    {
        std::setlocale(LC_NUMERIC, m_cNumeric.c_str());
        std::locale::global(m_previous);
    }

private:
    testLocale::CdecimalComma m_german;
    std::locale m_previous;
    std::string m_cNumeric;
};

} // namespace

TEST(xmlNumberText, WritesTenDecimalsAndAThreeDigitExponent)
{
    // 9.99999999999 rounds to 10.0000000000 at the tenth decimal, so the mantissa carries into the
    // exponent, giving 1.0000000000e+001. DBL_MAX and the smallest subnormal 5e-324 test the
    // widest exponents.
    const struct
    {
        double value;
        const char* text;
    } cases[] = {
        { 1, "1.0000000000e+000" },
        { 0, "0.0000000000e+000" },
        { -0.00125, "-1.2500000000e-003" },
        { 1e-300, "1.0000000000e-300" },
        { 123456789012.345, "1.2345678901e+011" },
        { DBL_MAX, "1.7976931349e+308" },
        { 5e-324, "4.9406564584e-324" },
        { 9.99999999999, "1.0000000000e+001" },
        { std::numeric_limits<double>::quiet_NaN(), "nan" },
        { -std::numeric_limits<double>::infinity(), "-inf" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(numberText(c.value), c.text);
    }
}

TEST(xmlNumberText, WrittenNumbersReadBackToElevenDigitsUnderAnyLocale)
{
    // The fixed seed makes the 500 values repeatable. Magnitudes span roughly 1e-300 to 1e301.
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-300, 300);
    const std::regex shape(R"(^-?\d\.\d{10}e[+-]\d{3}$)");
    std::vector<double> values;
    std::vector<std::string> texts;
    for (int k = 0; k < 500; ++k) {
        values.push_back(mantissa(rng) * std::pow(10.0, exponent(rng)));
        texts.push_back(numberText(values.back()));
    }
    // The texts were written before the comma locale was installed, so the comparison below checks
    // that the output does not depend on the locale.
    TcommaLocale comma;
    for (std::size_t k = 0; k < values.size(); ++k) {
        SCOPED_TRACE(texts[k]);
        EXPECT_TRUE(std::regex_match(texts[k], shape));
        // Byte for byte the same under a decimal comma.
        EXPECT_EQ(numberText(values[k]), texts[k]);
        double back = 0;
        ASSERT_TRUE(readNumber(texts[k], back));
        // Ten decimals after the leading digit keep eleven significant digits. Rounding therefore
        // errs by at most half a unit in the tenth decimal, which is 5e-11 of the value for a
        // mantissa near 1.
        EXPECT_NEAR(back, values[k], std::fabs(values[k]) * 5e-11);
    }
}

TEST(xmlNumberText, ReadsOneNumberWithWhiteSpaceAroundIt)
{
    // Under the comma locale, "1,5" must still be refused.
    TcommaLocale comma;
    const struct
    {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        { "1.5", true, 1.5 },
        { "  1.5 ", true, 1.5 },
        { "\n\t-2e-3\r\n", true, -2e-3 },
        { "1e+0005", true, 1e5 },
        { "+3", true, 3 },
        { "7", true, 7 },
        { "1.0000000000e+000", true, 1 },
        { "1.5mm", false, 0 },
        { "1.5 2", false, 0 },
        { "abc", false, 0 },
        { "", false, 0 },
        { "   ", false, 0 },
        { "1,5", false, 0 },
        { "nan", false, 0 },
        { "inf", false, 0 },
        { "INF", false, 0 },
        { "1e999", false, 0 },
        { "1e", false, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // 42 is a sentinel: a refused text must leave it in place.
        double value = 42;
        EXPECT_EQ(readNumber(c.text, value), c.ok);
        EXPECT_EQ(value, c.ok ? c.value : 42);
    }
}

TEST(xmlNumberText, ReadsOneThirtyTwoBitInteger)
{
    const struct
    {
        const char* text;
        bool ok;
        int32_t value;
    } cases[] = {
        { "12", true, 12 },
        { " -7 ", true, -7 },
        { "-2147483648", true, INT32_MIN },
        { "2147483647", true, INT32_MAX },
        { "2147483648", false, 0 },
        { "12a", false, 0 },
        { "1.0", false, 0 },
        { "", false, 0 },
        { "0x10", false, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        int32_t value = 42;
        EXPECT_EQ(readInteger(c.text, value), c.ok);
        EXPECT_EQ(value, c.ok ? c.value : 42);
    }
}

// Element k holds (k+1)*0.25-2, so the text starts with -1.75 and -1.5. Each number takes 18
// characters plus a trailing space, which gives the 37-character prefix: two numbers and one
// separator. Dropping the last 19 characters leaves 15 numbers.
TEST(xmlNumberText, MatrixTextHoldsSixteenNumbers)
{
    core::Cfsmatrix<double, 4> m;
    for (unsigned k = 0; k < 16; ++k)
        m.data()[k] = (k + 1) * 0.25 - 2;
    const std::string text = matrixText(m);
    EXPECT_EQ(text.substr(0, 37), "-1.7500000000e+000 -1.5000000000e+000");
    EXPECT_EQ(text.back(), ' ');

    const std::string sixteen = text;
    const struct
    {
        const char* name;
        std::string text;
        bool ok;
    } cases[] = {
        { "as written", sixteen, true },
        { "line break after", sixteen + "\n", true },
        { "other notations", "1 0 0 0\n0 1 0 0\n0 0 1 0 0.0 0 0 1e0", true },
        { "15 numbers", sixteen.substr(0, sixteen.size() - 19), false },
        { "17 numbers", sixteen + "1", false },
        { "letter after", sixteen + "x", false },
        { "letter inside", "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1x", false },
        { "half a number after", sixteen + "1e", false },
        { "empty", "", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        core::Cfsmatrix<double, 4> read;
        // The 99 sentinel checks that a refused text leaves the matrix unchanged.
        read(0, 0) = 99;
        EXPECT_EQ(readMatrixText(c.text, read), c.ok);
        // Only the text as written is compared with `m`. The other accepted case holds an identity
        // matrix.
        if (c.name == std::string("as written")) {
            EXPECT_EQ(read, m);
        }
        if (!c.ok) {
            EXPECT_EQ(read(0, 0), 99);
        }
    }
}
