#pragma once

#include "CpropItem.h"

#include <string>

/// A property item bound to a scalar number variable of type T, with a standard value and an
/// optional inclusive range [minimum, maximum] (equal bounds: no limit). `Code` is the type code
/// that `clType` reports (0x10000 plus the element type's bit).
///
/// Text form: decimal (char and unsigned char: the character itself; reals: the stream's
/// current format), parsed and written with the owner set's locale (the classic locale unless
/// the owner chose another). Reading throws `Cproperty::Cthrow`:
/// - a text that is no number of type T (also one that does not fit T): `ERR_FORMAT_INT` (37)
///   for signed integers, `ERR_FORMAT_UNSGN` (39) for unsigned ones, `ERR_FORMAT_FLOAT` (38)
///   for reals; the stream state is cleared and the rest of its line consumed;
/// - anything after the value with `more` false: `ERR_UNEXP_CHARS` (24);
/// - a value outside the range: `ERR_VALUE_LIMIT` (44) with value, key, minimum and maximum.
///   A negative number for an unsigned type is refused the same way (with the type's own range
///   when the item has no limit) instead of being stored wrapped around.
/// The variable is changed only by a successful `readTxt` or `setVal`.
///
/// Instantiated (and exported) for char, short, long, int, unsigned char, unsigned short,
/// unsigned long, float and double with the codes 65537, 65538, 65540, 65544, 65552, 65568,
/// 65600, 65664 and 65792. `long` and `unsigned long` are 64 bits wide here.
template <class T, unsigned long Code> class TARKEL_EXPORT CpropItemVal : public CpropItem
{
public:
    /// Binds `variable` (which must outlive the item); does not touch it.
    CpropItemVal(const std::string& key, const Cproperty& owner, T& variable, T standard, T minimum,
        T maximum);
    CpropItemVal(const CpropItemVal& other);
    ~CpropItemVal() override;

    const char* clName() const override;
    unsigned long clType() const override;
    /// Same key, owner, variable, standard value and limits; visible, not read-only.
    CpropItem* clone() const override;
    std::string getVal() const override;
    void setVal(const std::string& text, bool apply) override;
    void setStdValue() override;
    void setStdFromVal() override;
    bool isStdValue() const override;
    std::istream& testTxt(std::istream& in, bool more) override;
    std::istream& readTxt(std::istream& in, bool more) override;
    std::ostream& writeTxt(std::ostream& out, bool singleLine) const override;

    static const char* className();
    static unsigned long classType();

    bool hasLimit() const { return m_min != m_max; }
    /// True without limit or when the variable lies within [minimum, maximum].
    bool isValid() const;
    T getMin() const { return m_min; }
    T getMax() const { return m_max; }

protected:
    /// Parses one value; stores it unless `testOnly`. Restores the stream's format flags.
    virtual std::istream& readValTxt(std::istream& in, bool testOnly, bool more);
    /// Writes the value text. Restores the stream's format flags.
    virtual std::ostream& writeValTxt(std::ostream& out) const;

    /// The checks after a number was extracted: the trailing check (with `more` false), then
    /// the sign (`negative`: a minus sign stood before the unsigned number `value`) and the
    /// range; stores `value` unless `testOnly`. `text` formats the numbers of a range error.
    void acceptValue(
        std::istream& in, T value, bool negative, bool testOnly, bool more, std::string (*text)(T));
    /// `value` as the type's stream inserter writes it in the classic locale: the character
    /// for char and unsigned char, decimal for integers, general notation with precision 6 for
    /// reals.
    static std::string numberText(T value);
    /// Clears the stream state, consumes the rest of the line and throws the type's format error.
    [[noreturn]] void throwFormatError(std::istream& in) const;

    /// The bound variable (owned by the set's owner).
    T& variable() const { return *m_variable; }
    T standardValue() const { return m_standard; }

private:
    T* m_variable;
    T m_standard;
    T m_min;
    T m_max;
};

extern template class CpropItemVal<char, 65537>;
extern template class CpropItemVal<short, 65538>;
extern template class CpropItemVal<long, 65540>;
extern template class CpropItemVal<int, 65544>;
extern template class CpropItemVal<unsigned char, 65552>;
extern template class CpropItemVal<unsigned short, 65568>;
extern template class CpropItemVal<unsigned long, 65600>;
extern template class CpropItemVal<float, 65664>;
extern template class CpropItemVal<double, 65792>;
