#pragma once

#include "Cvector.h"
#include "tarkel_0015_export.h"

#include <cstdint>

/// Named colours and the fixed-point conversions between RGB, gray and YUV (units of 1/4096).
class TARKEL_EXPORT CcolorBase
{
public:
    enum enColor : std::int32_t {
        COL_BLACK = 0,
        COL_WHITE,
        COL_GRAY,
        COL_LIGHTGRAY,
        COL_DARKGRAY,
        COL_RED,
        COL_LIGHTRED,
        COL_DARKRED,
        COL_GREEN,
        COL_LIGHTGREEN,
        COL_DARKGREEN,
        COL_BLUE,
        COL_LIGHTBLUE,
        COL_DARKBLUE,
        COL_YELLOW,
        COL_CYAN,
        COL_MAGENTA
    };

    static const long _m_yuv00, _m_yuv01, _m_yuv02, _m_yuv10, _m_yuv11, _m_yuv12, _m_yuv20,
        _m_yuv21, _m_yuv22;
    static const long _m_rgb00, _m_rgb01, _m_rgb02, _m_rgb10, _m_rgb11, _m_rgb12, _m_rgb20,
        _m_rgb21, _m_rgb22;

    /// (1188 r + 2335 g + 573 b) >> 12.
    static unsigned char cnvToGrey(unsigned char r, unsigned char g, unsigned char b);
    static unsigned char cnvToGray(unsigned char r, unsigned char g, unsigned char b)
    {
        return cnvToGrey(r, g, b);
    }
    /// In place from (R, G, B) to (Y, U, V); U and V keep their low 8 bits.
    static void cnvToYUV(unsigned char& a, unsigned char& b, unsigned char& c);
    /// In place from (Y, U, V) to (R, G, B), each clamped to 0..255.
    static void cnvToRGB(unsigned char& a, unsigned char& b, unsigned char& c);
};

/// An RGB colour of three bytes and a gray flag. The flag is set by constructors and setters
/// (when r = g = b, or always for the gray setters); writing a channel through a reference
/// accessor leaves it as it was, and the gray queries follow the flag.
class TARKEL_EXPORT Ccolor
{
public:
    /// All four bytes unset.
    Ccolor() = default;
    /// Gray `v`.
    explicit Ccolor(unsigned char v) { set(v); }
    Ccolor(unsigned char r, unsigned char g, unsigned char b) { set(r, g, b); }
    explicit Ccolor(const Cvector3<unsigned char>& v) { set(v); }
    explicit Ccolor(const Cvector4<unsigned char>& v) { set(v); }
    explicit Ccolor(const Cvector3<float>& v) { set(v); }
    explicit Ccolor(const Cvector4<float>& v) { set(v); }
    /// The named colour; an unknown value leaves the colour unset.
    Ccolor(CcolorBase::enColor c) { set(c); }

    void set(unsigned char v);
    void set(unsigned char r, unsigned char g, unsigned char b);
    void set(const Cvector3<unsigned char>& v) { set(v[0], v[1], v[2]); }
    void set(const Cvector4<unsigned char>& v) { set(v[0], v[1], v[2]); }
    /// Each channel trunc(element x 255), low 8 bits; elements are expected in 0..1.
    void set(const Cvector3<float>& v) { setFloat(v[0], v[1], v[2]); }
    void set(const Cvector4<float>& v) { setFloat(v[0], v[1], v[2]); }
    /// The named colour; an unknown value changes nothing.
    void set(CcolorBase::enColor c);
    void setBlack() { set(static_cast<unsigned char>(0)); }
    void setWhite() { set(static_cast<unsigned char>(255)); }

    unsigned char r() const { return m_r; }
    unsigned char g() const { return m_g; }
    unsigned char b() const { return m_b; }
    unsigned char& r() { return m_r; }
    unsigned char& g() { return m_g; }
    unsigned char& b() { return m_b; }

    bool isGrey() const { return m_grey; }
    bool isGray() const { return m_grey; }
    bool isBlack() const { return m_grey && m_r == 0; }
    bool isWhite() const { return m_grey && m_r == 255; }

    /// r when the flag is set, else the weighted gray of the channels.
    unsigned char grey() const;
    unsigned char gray() const { return grey(); }
    /// Turns this colour into its gray and returns the gray byte.
    unsigned char& grey();
    unsigned char& gray() { return grey(); }
    Ccolor& toGrey();
    Ccolor& toGray() { return toGrey(); }
    Ccolor toGrey() const;
    Ccolor toGray() const { return toGrey(); }

    bool isBrighter(const Ccolor& other) const { return grey() > other.grey(); }

    /// Compares r, g and b; the flag is ignored.
    bool operator==(const Ccolor& o) const { return m_r == o.m_r && m_g == o.m_g && m_b == o.m_b; }
    bool operator!=(const Ccolor& o) const { return !(*this == o); }

    /// r | g << 8 | b << 16.
    operator unsigned long() const;
    operator Cvector3<float>() const;
    operator Cvector4<float>() const;

    /// A colour from hue `h` (radians, any value: taken modulo one turn), saturation and value
    /// in 0..1.
    static Ccolor createFromHSV(float h, float s, float v);
    /// Hue in [0, 2 pi), saturation and value in 0..1.
    void toHSV(float& h, float& s, float& v) const;

private:
    void setFloat(float r, float g, float b);

    unsigned char m_r;
    unsigned char m_g;
    unsigned char m_b;
    bool m_grey;
};
