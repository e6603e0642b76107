#pragma once

#include "CpropItemVecF.h"
#include "Cproperty.h"

/// A fixed-size vector of float or double written in a chosen notation.
///
/// Each element is written like a real number item (`CpropItemValReal`): notation general in
/// the stream's current format and precision, fixed or scientific with precision 6 (float) or
/// 12 (double), which stays set on the stream; elements above 1e7 (float) or 1e13 (double), and
/// nonzero elements below 1e-5 or 1e-11, in scientific notation. A notation outside the three
/// writes the blanks but no elements. Reading, errors and class name as `CpropItemVecF`.
///
/// Instantiated for `Cvector2`, `Cvector3` and `Cvector4` of float (131200) and double (131328).
template <class V, unsigned long Code>
class TARKEL_EXPORT CpropItemVecFreal : public CpropItemVecF<V, Code>
{
public:
    CpropItemVecFreal(Cproperty::enFloatFrmt notation, const std::string& key,
        const Cproperty& owner, V& variable, const V& standard);
    CpropItemVecFreal(const CpropItemVecFreal& other);
    ~CpropItemVecFreal() override;

    /// Same key, owner, variable, standard value and notation.
    CpropItem* clone() const override;

    Cproperty::enFloatFrmt notation() const { return m_notation; }

protected:
    std::ostream& writeValTxt(std::ostream& out) const override;

private:
    Cproperty::enFloatFrmt m_notation;
};

extern template class CpropItemVecFreal<Cvector2<float>, 131200>;
extern template class CpropItemVecFreal<Cvector3<float>, 131200>;
extern template class CpropItemVecFreal<Cvector4<float>, 131200>;
extern template class CpropItemVecFreal<Cvector2<double>, 131328>;
extern template class CpropItemVecFreal<Cvector3<double>, 131328>;
extern template class CpropItemVecFreal<Cvector4<double>, 131328>;
