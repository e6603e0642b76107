/*
 * Holds an RGB colour with a grey flag (all three channels equal). It converts the colour to grey,
 * to a packed integer, to float vectors, and to and from HSV with the hue in radians. CcolorBase
 * converts byte triples between RGB and a luma/chroma form in fixed point: the coefficients are
 * integers scaled by 4096, and each weighted sum is brought back with a 12-bit shift. Every set
 * overload recomputes the grey flag, which grey() and toGrey use to skip the conversion.
 */
#include "Ccolor.h"

#include <algorithm>
#include <cmath>

// The three grey weights sum to 4096, so white (255, 255, 255) maps to 255 and no grey value can
// exceed a byte.
const long CcolorBase::_m_yuv00 = 1188;
const long CcolorBase::_m_yuv01 = 2335;
const long CcolorBase::_m_yuv02 = 573;
// Each chroma row sums to zero, so every grey input gives chroma of exactly 128 once the offset is
// added.
const long CcolorBase::_m_yuv10 = -573;
const long CcolorBase::_m_yuv11 = -1188;
const long CcolorBase::_m_yuv12 = 1761;
const long CcolorBase::_m_yuv20 = 1474;
const long CcolorBase::_m_yuv21 = -1188;
const long CcolorBase::_m_yuv22 = -286;
// The first column is 4096, so with both chroma bytes at 128 the inverse returns the luma
// unchanged in all three channels.
const long CcolorBase::_m_rgb00 = 4096;
const long CcolorBase::_m_rgb01 = -21;
const long CcolorBase::_m_rgb02 = 8072;
const long CcolorBase::_m_rgb10 = 4096;
const long CcolorBase::_m_rgb11 = -1994;
const long CcolorBase::_m_rgb12 = -4076;
const long CcolorBase::_m_rgb20 = 4096;
const long CcolorBase::_m_rgb21 = 8174;
const long CcolorBase::_m_rgb22 = -123;

namespace {

// Arithmetic shift right by 12: rounds toward minus infinity, also for negative sums.
long shift12(long x)
{
    // For example, -1 gives -((1 + 4095) >> 12) = -1, where a truncating division would give 0.
    return x >= 0 ? x >> 12 : -((-x + 4095) >> 12);
}

unsigned char clampByte(long x)
{
    return static_cast<unsigned char>(x < 0 ? 0 : (x > 255 ? 255 : x));
}

unsigned char roundByte(float x)
{
    // Rounds to nearest for inputs from 0 to 1: 0.5 gives 127.5 + 0.5 = 128.
    return static_cast<unsigned char>(static_cast<long>(x * 255.f + 0.5f));
}

struct TnamedColor
{
    unsigned char r, g, b;
};

// set(enColor) indexes this table directly by the enColor value, so the order of these 17 entries
// must follow the enumeration from COL_BLACK to COL_MAGENTA.
const TnamedColor s_named[] = {
    {0, 0, 0},      {255, 255, 255}, {140, 140, 140}, {190, 190, 190}, {90, 90, 90},
    {255, 0, 0},    {255, 95, 95},   {100, 0, 0},     {0, 255, 0},     {95, 255, 95},
    {0, 100, 0},    {0, 0, 255},     {95, 95, 255},   {0, 0, 100},     {255, 255, 0},
    {0, 255, 255},  {255, 0, 255}};

} // namespace

unsigned char CcolorBase::cnvToGrey(unsigned char r, unsigned char g, unsigned char b)
{
    // A plain shift is enough here because all three weights are positive, so the sum is never
    // negative.
    return static_cast<unsigned char>((_m_yuv00 * r + _m_yuv01 * g + _m_yuv02 * b) >> 12);
}

void CcolorBase::cnvToYUV(unsigned char& a, unsigned char& b, unsigned char& c)
{
    const long R = a, G = b, B = c;
    const long y = shift12(_m_yuv00 * R + _m_yuv01 * G + _m_yuv02 * B);
    const long u = shift12(_m_yuv10 * R + _m_yuv11 * G + _m_yuv12 * B) + 128;
    const long v = shift12(_m_yuv20 * R + _m_yuv21 * G + _m_yuv22 * B) + 128;
    // Masking keeps only the low byte; with these weights the results already lie between 0 and
    // 255, and white gives (255, 128, 128).
    a = static_cast<unsigned char>(y & 0xff);
    b = static_cast<unsigned char>(u & 0xff);
    c = static_cast<unsigned char>(v & 0xff);
}

void CcolorBase::cnvToRGB(unsigned char& a, unsigned char& b, unsigned char& c)
{
    // Chroma is shifted back to signed values around zero before the matrix is applied. The
    // results are clamped because an arbitrary byte triple can map outside 0 to 255.
    const long Y = a, u = long(b) - 128, v = long(c) - 128;
    a = clampByte(shift12(_m_rgb00 * Y + _m_rgb01 * u + _m_rgb02 * v));
    b = clampByte(shift12(_m_rgb10 * Y + _m_rgb11 * u + _m_rgb12 * v));
    c = clampByte(shift12(_m_rgb20 * Y + _m_rgb21 * u + _m_rgb22 * v));
}

void Ccolor::set(unsigned char v)
{
    m_r = m_g = m_b = v;
    m_grey = true;
}

void Ccolor::set(unsigned char r, unsigned char g, unsigned char b)
{
    m_r = r;
    m_g = g;
    m_b = b;
    m_grey = r == g && g == b;
}

void Ccolor::set(CcolorBase::enColor c)
{
    // A value outside the named range leaves the colour unchanged.
    if (c < CcolorBase::COL_BLACK || c > CcolorBase::COL_MAGENTA)
        return;
    const TnamedColor& n = s_named[c];
    set(n.r, n.g, n.b);
}

void Ccolor::setFloat(float r, float g, float b)
{
    auto toByte = [](float x) {
        // Truncates rather than rounds, then masks to a byte: 1.0 gives 255, 0.999 gives 254, and
        // 1.5 gives 382 & 0xff = 126.
        return static_cast<unsigned char>(static_cast<long>(x * 255.f) & 0xff);
    };
    set(toByte(r), toByte(g), toByte(b));
}

unsigned char Ccolor::grey() const
{
    // All channels of a grey colour are equal, so m_r already holds the grey value and no
    // conversion is needed.
    return m_grey ? m_r : CcolorBase::cnvToGrey(m_r, m_g, m_b);
}

unsigned char& Ccolor::grey()
{
    // The colour is converted in place first, so the returned reference points at a channel that
    // holds the grey value.
    toGrey();
    return m_r;
}

Ccolor& Ccolor::toGrey()
{
    // set(unsigned char) makes all channels equal and sets the grey flag, so a repeated call does
    // nothing.
    if (!m_grey)
        set(CcolorBase::cnvToGrey(m_r, m_g, m_b));
    return *this;
}

Ccolor Ccolor::toGrey() const
{
    Ccolor copy(*this);
    copy.toGrey();
    return copy;
}

Ccolor::operator unsigned long() const
{
    // Red fills the low byte, green the next, and blue bits 16 to 23: (1, 2, 3) gives 0x030201.
    return static_cast<unsigned long>(m_r) | static_cast<unsigned long>(m_g) << 8
        | static_cast<unsigned long>(m_b) << 16;
}

Ccolor::operator Cvector3<float>() const
{
    return Cvector3<float>(m_r / 255.f, m_g / 255.f, m_b / 255.f);
}

Ccolor::operator Cvector4<float>() const
{
    // The fourth component is always 0.
    return Cvector4<float>(m_r / 255.f, m_g / 255.f, m_b / 255.f, 0.f);
}

Ccolor Ccolor::createFromHSV(float h, float s, float v)
{
    Ccolor c;
    // Zero saturation gives the grey of the value, whatever the hue.
    if (s == 0.f) {
        c.set(roundByte(v));
        return c;
    }
    // Whole degrees, normalised into one turn, so every finite hue gives a colour. Rounding
    // down after adding one half rounds negative hues like positive ones (-60 degrees is 300),
    // and is the truncation of the plain formula for every hue within one turn.
    // The turn is taken off in floating point, so a huge hue never overflows the conversion; a
    // hue that is not a number has no colour and gives the gray of the value.
    const float degrees = std::floor(h * 180.0f / 3.14159265358979f + 0.5f);
    if (!std::isfinite(degrees)) {
        c.set(roundByte(v));
        return c;
    }
    long d = static_cast<long>(std::fmod(static_cast<double>(degrees), 360.0));
    if (d < 0)
        d += 360;
    // Here d lies in 0 to 359, so i is a sector from 0 to 5 and f is the position inside it in
    // steps of 1/60. For example, h = pi/2 is 90 degrees, so i = 1 and f = 0.5; with s = v = 1
    // this gives p = 0, q = t = 128 and V = 255, so the colour is (128, 255, 0).
    const long i = d / 60;
    const float f = static_cast<float>(d) / 60.f - static_cast<float>(i);
    const unsigned char p = roundByte(v * (1.f - s));
    const unsigned char q = roundByte(v * (1.f - s * f));
    const unsigned char t = roundByte(v * (1.f - s * (1.f - f)));
    const unsigned char V = roundByte(v);
    switch (i) {
    case 0: c.set(V, t, p); break;
    case 1: c.set(q, V, p); break;
    case 2: c.set(p, V, t); break;
    case 3: c.set(p, q, V); break;
    case 4: c.set(t, p, V); break;
    // Only sector 5 reaches this label.
    default: c.set(V, p, q); break;
    }
    return c;
}

void Ccolor::toHSV(float& h, float& s, float& v) const
{
    // The channel differences below are computed in int after promotion, so they can be negative.
    const int mx = std::max(m_r, std::max(m_g, m_b));
    const int mn = std::min(m_r, std::min(m_g, m_b));
    v = mx / 255.f;
    if (mx == 0) {
        s = 0.f;
        h = 0.f;
        return;
    }
    // Saturation is the spread divided by the brightest channel; mx is not zero here, so the
    // division is defined.
    s = static_cast<float>(mx - mn) / static_cast<float>(mx);
    if (s == 0.f) {
        h = 0.f;
        return;
    }
    const float d = static_cast<float>(mx - mn);
    // When channels tie for the maximum, red wins over green and green over blue. The sector value
    // runs from -1 to 5; pure green, for example, gives 2.
    if (mx == m_r)
        h = static_cast<float>(m_g - m_b) / d;
    else if (mx == m_g)
        h = static_cast<float>(m_b - m_r) / d + 2.f;
    else
        h = static_cast<float>(m_r - m_g) / d + 4.f;
    // Multiplying by pi/3 turns the sector value into radians, and adding 2 pi moves negative hues
    // into 0 to 2 pi. Pure red gives 0 and pure blue gives 4 pi/3.
    h *= 1.0471976f;
    if (h < 0.f)
        h += 6.2831855f;
}
