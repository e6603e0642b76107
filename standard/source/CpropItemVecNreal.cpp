/*
 * Variable-length vector item for float and double elements that takes everything but writing from
 * CpropItemVecN: elements go through writeReal in the notation fixed at construction, and the line
 * layout follows the same eight-element rule.
 */
#include "CpropItemVecNreal.h"

#include "propItemText.h"

#include <ostream>

template <class V, unsigned long Code>
CpropItemVecNreal<V, Code>::CpropItemVecNreal(Cproperty::enFloatFrmt notation,
    const std::string& key, const Cproperty& owner, V& variable, const V& standard)
    : CpropItemVecN<V, Code>(key, owner, variable, standard)
    , m_notation(notation)
{
}

template <class V, unsigned long Code>
CpropItemVecNreal<V, Code>::CpropItemVecNreal(const CpropItemVecNreal& other) = default;

template <class V, unsigned long Code> CpropItemVecNreal<V, Code>::~CpropItemVecNreal() = default;

template <class V, unsigned long Code> CpropItem* CpropItemVecNreal<V, Code>::clone() const
{
    return CpropItem::cloneOf(*this);
}

template <class V, unsigned long Code>
std::ostream& CpropItemVecNreal<V, Code>::writeValTxt(std::ostream& out, bool singleLine) const
{
    using T = typename CpropItemVecN<V, Code>::Telement;
    typename CpropItem::CkeepFlags keep(out);
    out.imbue(this->ownerLocale());
    const V& value = this->variable();
    // Unlike single numbers, a zero element counts as tiny and is written in scientific notation.
    core::detail::writeElementList(out, value.begin(), value.end(),
        !singleLine && this->isMultiLine(), [this](std::ostream& stream, T element) {
            core::detail::writeReal(stream, element, m_notation, true);
        });
    return out;
}

// Only float and double instantiations exist, with the codes of their CpropItemVecN bases.
template class CpropItemVecNreal<CbaseVecN<float>, 262272>;
template class CpropItemVecNreal<CbaseVecN<double>, 262400>;
