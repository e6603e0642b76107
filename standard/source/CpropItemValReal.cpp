#include "CpropItemValReal.h"

#include <cmath>
#include <ostream>
#include <type_traits>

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
    constexpr bool isFloat = std::is_same<T, float>::value;
    const T large = isFloat ? T(1e7) : T(1e13);
    const T tiny = isFloat ? T(1e-5) : T(1e-11);
    const std::streamsize precision = isFloat ? 6 : 12;

    const T value = this->variable();
    int notation = m_notation;
    const T magnitude = std::fabs(value);
    if (notation != Cproperty::FLOAT_SCIENTIFIC
        && (magnitude > large || (magnitude > T(0) && magnitude < tiny)))
        notation = Cproperty::FLOAT_SCIENTIFIC;

    typename CpropItem::CkeepFlags keep(out);
    out.imbue(this->ownerLocale());
    switch (notation) {
    case Cproperty::FLOAT_GENERAL:
        out << value;
        break;
    case Cproperty::FLOAT_FIXED:
        out.precision(precision);
        out << std::fixed << value;
        break;
    case Cproperty::FLOAT_SCIENTIFIC:
        out.precision(precision);
        out << std::scientific << value;
        break;
    default:
        break;
    }
    return out;
}

template class CpropItemValReal<float, 65664>;
template class CpropItemValReal<double, 65792>;
