/*
 * Fixed-size vector item for float and double elements that inherits reading, comparison and grid
 * shape from CpropItemVecF and replaces only the writing: each element goes through writeReal in
 * the notation given at construction, under the owner's locale.
 */
#include "CpropItemVecFreal.h"

#include "propItemText.h"

#include <ostream>

template <class V, unsigned long Code>
CpropItemVecFreal<V, Code>::CpropItemVecFreal(Cproperty::enFloatFrmt notation,
    const std::string& key, const Cproperty& owner, V& variable, const V& standard)
    : CpropItemVecF<V, Code>(key, owner, variable, standard)
    , m_notation(notation)
{
}

template <class V, unsigned long Code>
CpropItemVecFreal<V, Code>::CpropItemVecFreal(const CpropItemVecFreal& other) = default;

template <class V, unsigned long Code> CpropItemVecFreal<V, Code>::~CpropItemVecFreal() = default;

template <class V, unsigned long Code> CpropItem* CpropItemVecFreal<V, Code>::clone() const
{
    return CpropItem::cloneOf(*this);
}

template <class V, unsigned long Code>
std::ostream& CpropItemVecFreal<V, Code>::writeValTxt(std::ostream& out) const
{
    using T = typename CpropItemVecF<V, Code>::Telement;
    typename CpropItem::CkeepFlags keep(out);
    out.imbue(this->ownerLocale());
    const V& value = this->variable();
    core::detail::writeElementList(out, value.data(), value.data() + V::size(), false,
        [this](std::ostream& stream, T element) {
            // false: a zero element is not treated as tiny, unlike in CpropItemVecNreal; no fixed
            // precision is set here, in contrast to the writer of CpropItemVecF.
            core::detail::writeReal(stream, element, m_notation, false);
        });
    return out;
}

// Instantiated only for the float and double vectors, with the same codes as their CpropItemVecF
// bases.
template class CpropItemVecFreal<Cvector2<float>, 131200>;
template class CpropItemVecFreal<Cvector3<float>, 131200>;
template class CpropItemVecFreal<Cvector4<float>, 131200>;
template class CpropItemVecFreal<Cvector2<double>, 131328>;
template class CpropItemVecFreal<Cvector3<double>, 131328>;
template class CpropItemVecFreal<Cvector4<double>, 131328>;
