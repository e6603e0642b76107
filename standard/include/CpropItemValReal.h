#pragma once

#include "CpropItemVal.h"
#include "Cproperty.h"

/// A real number item (float or double) written in a chosen notation.
///
/// Notation general writes the value in the stream's current format and precision; fixed and
/// scientific write it with precision 6 (float) or 12 (double), and that precision stays set on
/// the stream. Values of large or tiny magnitude (float: above 1e7 or below 1e-5, double: above
/// 1e13 or below 1e-11, zero excluded) are always written in scientific notation. A notation
/// outside the three writes nothing. Numbers are formatted with the owner set's locale (the
/// classic locale unless the owner chose another). Reading as `CpropItemVal`.
///
/// Instantiated for float (65664) and double (65792).
template <class T, unsigned long Code>
class TARKEL_EXPORT CpropItemValReal : public CpropItemVal<T, Code>
{
public:
    CpropItemValReal(Cproperty::enFloatFrmt notation, const std::string& key,
        const Cproperty& owner, T& variable, T standard, T minimum, T maximum);
    CpropItemValReal(const CpropItemValReal& other);
    ~CpropItemValReal() override;

    /// Same key, owner, variable, standard value, limits and notation, and the same class.
    CpropItem* clone() const override;

    Cproperty::enFloatFrmt notation() const { return m_notation; }

protected:
    std::ostream& writeValTxt(std::ostream& out) const override;

private:
    Cproperty::enFloatFrmt m_notation;
};

extern template class CpropItemValReal<float, 65664>;
extern template class CpropItemValReal<double, 65792>;
