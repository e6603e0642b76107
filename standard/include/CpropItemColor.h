#pragma once

#include "Ccolor.h"
#include "CpropItemVecF.h"

#include <string>

/// A property item bound to a colour, written as the vector of its red, green and blue:
/// red 255, green 0, blue 128 is [ 255 0 128 ].
///
/// The item works on a vector of three ints that mirrors the colour (the inherited vector
/// reader and writer use it). Reading (`Cproperty::Cthrow` ids, %0 the key):
/// - `readTxt` and `testTxt`: a text that is no vector of three ints is `ERR_FORMAT_COLOR` (36);
/// - `setVal`: the vector errors themselves pass through (`ERR_FORMAT_VEC` 40,
///   `ERR_PROP_VSIZE` 29, `ERR_FORMAT_VN_INT` 41, `ERR_UNEXP_CHARS` 24);
/// - both: red, green or blue outside 0 to 255 is `ERR_VALUE_COLRED` (47), `ERR_VALUE_COLGRN`
///   (48) or `ERR_VALUE_COLBLU` (49), %1 the value.
/// A successful read sets the colour with `Ccolor::set(red, green, blue)`, which also
/// recomputes its grey flag; after an error the colour is unchanged. `clType` is 0x20008.
class TARKEL_EXPORT CpropItemColor : public CpropItemVecF<Cvector3<int>, 131080>
{
public:
    /// Binds `colour` (which must outlive the item) and copies `standard` (all four bytes).
    CpropItemColor(
        const std::string& key, const Cproperty& owner, Ccolor& colour, const Ccolor& standard);
    /// Copies every field; the copy works on its own vector.
    CpropItemColor(const CpropItemColor& other);
    ~CpropItemColor() override;

    const char* clName() const override;
    /// Same key, owner, colour and standard colour.
    CpropItem* clone() const override;
    /// Colour := standard colour (all four bytes).
    void setStdValue() override;
    /// Standard colour := colour (all four bytes).
    void setStdFromVal() override;
    /// Red, green and blue equal to the standard colour's (the grey flag is not compared).
    bool isStdValue() const override;
    std::istream& testTxt(std::istream& in, bool more) override;
    std::istream& readTxt(std::istream& in, bool more) override;

    static const char* className();

    /// The bound colour.
    const Ccolor& getColor() const { return *m_colour; }
    /// Colour := `colour` (all four bytes).
    void setColor(const Ccolor& colour);

protected:
    /// The reader of `setVal`: vector errors pass through unchanged.
    std::istream& readValTxt(std::istream& in, bool testOnly, bool more) override;
    std::ostream& writeValTxt(std::ostream& out) const override;
    /// The reader of `readTxt` and `testTxt`: vector errors become `ERR_FORMAT_COLOR`.
    std::istream& _readValTxt(std::istream& in, bool testOnly, bool more);

private:
    /// Checks the channel ranges, then, unless `testOnly`, sets the colour.
    void takeRgb(const Cvector3<int>& rgb, bool testOnly);

    Ccolor* m_colour;
    Ccolor m_standardColour;
    Cvector3<int> m_working;
};
