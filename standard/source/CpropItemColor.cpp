/*
 * Presents a colour as a three-int vector item so that the vector parser reads and writes it.
 * m_working is the vector the base class is bound to, and accepted values are copied back into the
 * owner's colour. Every change goes through setColor or takeRgb, which update both sides together.
 */
#include "CpropItemColor.h"

#include "Cproperty.h"

#include <istream>
#include <string>

namespace {

Cvector3<int> rgbOf(const Ccolor& colour)
{
    return Cvector3<int>(colour.r(), colour.g(), colour.b());
}

} // namespace

CpropItemColor::CpropItemColor(
    const std::string& key, const Cproperty& owner, Ccolor& colour, const Ccolor& standard)
    : CpropItemVecF(key, owner, m_working, rgbOf(standard))
    , m_colour(&colour)
    , m_standardColour(standard)
    , m_working(rgbOf(colour))
{
}

CpropItemColor::CpropItemColor(const CpropItemColor& other)
    : CpropItemVecF(other)
    , m_colour(other.m_colour)
    , m_standardColour(other.m_standardColour)
    , m_working(other.m_working)
{
    // The copied base would still point at the other item's vector; rebinding makes the copy edit
    // its own.
    bindVariable(m_working);
}

CpropItemColor::~CpropItemColor() = default;

const char* CpropItemColor::className()
{
    return "CpropItemColor";
}

const char* CpropItemColor::clName() const
{
    return className();
}

CpropItem* CpropItemColor::clone() const
{
    return cloneOf(*this);
}

void CpropItemColor::setColor(const Ccolor& colour)
{
    *m_colour = colour;
    m_working = rgbOf(colour);
}

void CpropItemColor::setStdValue()
{
    setColor(m_standardColour);
}

void CpropItemColor::setStdFromVal()
{
    m_standardColour = *m_colour;
    m_working = rgbOf(*m_colour);
    // The base's standard follows too, so both sides report the same standard.
    setStandard(m_working);
}

bool CpropItemColor::isStdValue() const
{
    return *m_colour == m_standardColour;
}

std::istream& CpropItemColor::testTxt(std::istream& in, bool more)
{
    return _readValTxt(in, true, more);
}

std::istream& CpropItemColor::readTxt(std::istream& in, bool more)
{
    return _readValTxt(in, false, more);
}

void CpropItemColor::takeRgb(const Cvector3<int>& rgb, bool testOnly)
{
    static const int ids[3] = { Cproperty::Cthrow::ERR_VALUE_COLRED,
        Cproperty::Cthrow::ERR_VALUE_COLGRN, Cproperty::Cthrow::ERR_VALUE_COLBLU };
    for (int i = 0; i < 3; ++i) {
        // Each channel must fit in a byte; for example, a green of 300 raises the green range
        // error with 300 in the message.
        if (rgb[i] < 0 || rgb[i] > 255)
            CORE_THROW(
                Cproperty::Cthrow(ids[i], std::c_empty) << getName() << std::to_string(rgb[i]));
    }
    if (testOnly)
        return;
    m_colour->set(static_cast<unsigned char>(rgb[0]), static_cast<unsigned char>(rgb[1]),
        static_cast<unsigned char>(rgb[2]));
    m_working = rgb;
}

// Passes the vector parser's own errors through unchanged; the reading entry points use
// _readValTxt instead.
std::istream& CpropItemColor::readValTxt(std::istream& in, bool testOnly, bool more)
{
    Cvector3<int> rgb;
    parseValue(in, more, rgb);
    takeRgb(rgb, testOnly);
    return in;
}

// Any parse failure is reported as one colour format error, while out-of-range channels still get
// their own error from takeRgb.
std::istream& CpropItemColor::_readValTxt(std::istream& in, bool testOnly, bool more)
{
    Cvector3<int> rgb;
    try {
        parseValue(in, more, rgb);
    } catch (const Cproperty::Cthrow&) {
        CORE_THROW(
            Cproperty::Cthrow(Cproperty::Cthrow::ERR_FORMAT_COLOR, std::c_empty) << getName());
    }
    takeRgb(rgb, testOnly);
    return in;
}

std::ostream& CpropItemColor::writeValTxt(std::ostream& out) const
{
    // The colour may have been changed directly by its owner: the vector follows it first.
    variable() = rgbOf(*m_colour);
    return CpropItemVecF::writeValTxt(out);
}
