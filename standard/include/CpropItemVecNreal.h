#pragma once

#include "CpropItemVecN.h"
#include "Cproperty.h"

/// A variable-length vector of float or double written in a chosen notation.
///
/// Layout as `CpropItemVecN`; each element is written like a real number item
/// (`CpropItemValReal`): notation general in the stream's current format and precision, fixed or
/// scientific with precision 6 (float) or 12 (double), which stays set on the stream; elements
/// above 1e7 (float) or 1e13 (double), and those below 1e-5 or 1e-11, zero included, in
/// scientific notation. A notation outside the three writes the blanks but no elements.
/// Reading, errors and class name as `CpropItemVecN`.
///
/// Instantiated for `CbaseVecN` of float (262272) and double (262400).
template <class V, unsigned long Code>
class TARKEL_EXPORT CpropItemVecNreal : public CpropItemVecN<V, Code>
{
public:
    CpropItemVecNreal(Cproperty::enFloatFrmt notation, const std::string& key,
        const Cproperty& owner, V& variable, const V& standard);
    CpropItemVecNreal(const CpropItemVecNreal& other);
    ~CpropItemVecNreal() override;

    /// Same key, owner, variable, standard value and notation.
    CpropItem* clone() const override;

    Cproperty::enFloatFrmt notation() const { return m_notation; }

protected:
    std::ostream& writeValTxt(std::ostream& out, bool singleLine) const override;

private:
    Cproperty::enFloatFrmt m_notation;
};

extern template class CpropItemVecNreal<CbaseVecN<float>, 262272>;
extern template class CpropItemVecNreal<CbaseVecN<double>, 262400>;
