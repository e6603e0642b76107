/*
 * Property item for one float or double whose reading, limits and standard value come from
 * CpropItemVal; only the text it writes differs, going through writeReal in the notation fixed at
 * construction and under the owner's locale.
 */
#include "CpropItemValReal.h"

#include "propItemText.h"

#include <ostream>

template <class T, unsigned long Code>
CpropItemValReal<T, Code>::CpropItemValReal(Cproperty::enFloatFrmt notation, const std::string& key,
    const Cproperty& owner, T& variable, T standard, T minimum, T maximum)
    : CpropItemVal<T, Code>(key, owner, variable, standard, minimum, maximum)
    , m_notation(notation)
{
}

template <class T, unsigned long Code>
CpropItemValReal<T, Code>::CpropItemValReal(const CpropItemValReal& other) = default;

template <class T, unsigned long Code> CpropItemValReal<T, Code>::~CpropItemValReal() = default;

template <class T, unsigned long Code> CpropItem* CpropItemValReal<T, Code>::clone() const
{
    return new CpropItemValReal(m_notation, this->getName(), *this->getProperty(), this->variable(),
        this->standardValue(), this->getMin(), this->getMax());
}

template <class T, unsigned long Code>
std::ostream& CpropItemValReal<T, Code>::writeValTxt(std::ostream& out) const
{
    typename CpropItem::CkeepFlags keep(out);
    out.imbue(this->ownerLocale());
    // The final false keeps a zero value out of the tiny case, which CpropItemVecNreal applies to
    // its elements.
    core::detail::writeReal(out, this->variable(), m_notation, false);
    return out;
}

template class CpropItemValReal<float, 65664>;
template class CpropItemValReal<double, 65792>;
