/*
 * Property item for a vector of fixed size (two, three or four short, long, int, float or double
 * elements) that reads and writes the caller's variable in the text form "[e1 e2 ... en]". Reads
 * from text, whether by setVal, readTxt or testTxt, funnel into readValTxt, which parses into a
 * temporary through parseValue and stores it only for a real read, so a failed or test read leaves
 * the variable as it was. Writing funnels into writeValTxt, which getVal and writeTxt share. As a
 * grid the vector shows its elements as rows of one column, and neither can change.
 */
#include "CpropItemVecF.h"

#include "Cproperty.h"
#include "propItemText.h"

#include <istream>
#include <ostream>
#include <sstream>

// Only the variable's address is kept: the item and every copy of it work on the caller's object,
// which must outlive them.
template <class V, unsigned long Code>
CpropItemVecF<V, Code>::CpropItemVecF(
    const std::string& key, const Cproperty& owner, V& variable, const V& standard)
    : CpropItemArray(key, owner)
    , m_variable(&variable)
    , m_standard(standard)
{
}

template <class V, unsigned long Code>
CpropItemVecF<V, Code>::CpropItemVecF(const CpropItemVecF& other) = default;

template <class V, unsigned long Code> CpropItemVecF<V, Code>::~CpropItemVecF() = default;

template <class V, unsigned long Code> const char* CpropItemVecF<V, Code>::className()
{
    return "CpropItemVecF";
}

// Code depends on the element type alone, so Cvector2, Cvector3 and Cvector4 of short all report
// 131074.
template <class V, unsigned long Code> unsigned long CpropItemVecF<V, Code>::classType()
{
    return Code;
}

template <class V, unsigned long Code> const char* CpropItemVecF<V, Code>::clName() const
{
    return className();
}

template <class V, unsigned long Code> unsigned long CpropItemVecF<V, Code>::clType() const
{
    return Code;
}

template <class V, unsigned long Code> CpropItem* CpropItemVecF<V, Code>::clone() const
{
    return cloneOf(*this);
}

template <class V, unsigned long Code> std::string CpropItemVecF<V, Code>::getVal() const
{
    std::ostringstream out;
    writeValTxt(out);
    return out.str();
}

// A parse error throws before apply is looked at, so _setValApply runs only after the new value is
// stored; more is false, so text after the closing bracket is handed to checkNothingFollows.
template <class V, unsigned long Code>
void CpropItemVecF<V, Code>::setVal(const std::string& text, bool apply)
{
    std::istringstream in(text);
    readValTxt(in, false, false);
    if (apply)
        _setValApply(ownerHolder());
}

template <class V, unsigned long Code> void CpropItemVecF<V, Code>::setStdValue()
{
    *m_variable = m_standard;
}

template <class V, unsigned long Code> void CpropItemVecF<V, Code>::setStdFromVal()
{
    m_standard = *m_variable;
}

template <class V, unsigned long Code> bool CpropItemVecF<V, Code>::isStdValue() const
{
    return *m_variable == m_standard;
}

template <class V, unsigned long Code>
std::istream& CpropItemVecF<V, Code>::testTxt(std::istream& in, bool more)
{
    return readValTxt(in, true, more);
}

template <class V, unsigned long Code>
std::istream& CpropItemVecF<V, Code>::readTxt(std::istream& in, bool more)
{
    return readValTxt(in, false, more);
}

// The single-line flag is unused: a fixed vector is always written on one line.
template <class V, unsigned long Code>
std::ostream& CpropItemVecF<V, Code>::writeTxt(std::ostream& out, bool) const
{
    out << getName() << '=';
    return writeValTxt(out);
}

template <class V, unsigned long Code> unsigned int CpropItemVecF<V, Code>::rowsGet() const
{
    return static_cast<unsigned int>(V::size());
}

template <class V, unsigned long Code> unsigned int CpropItemVecF<V, Code>::colsGet() const
{
    return 1;
}

template <class V, unsigned long Code> bool CpropItemVecF<V, Code>::rowsCanChange() const
{
    return false;
}

template <class V, unsigned long Code> bool CpropItemVecF<V, Code>::colsCanChange() const
{
    return false;
}

// Exactly V::size() elements are accepted. For a Cvector3, "[1 2]" fails at the third element on
// ']' and throws ERR_PROP_VSIZE with the name and 3; "[1 x 3]" fails on 'x' and reports element 2;
// "[1 2 3 4]" reads three elements, then finds '4' where ']' must be and throws ERR_PROP_VSIZE.
template <class V, unsigned long Code>
void CpropItemVecF<V, Code>::parseValue(std::istream& in, bool more, V& value) const
{
    constexpr int size = V::size();
    // The stream's error flags are cleared before each throw, so the caller gets its stream back
    // without them set.
    auto sizeError = [this, &in]() {
        in.clear();
        CORE_THROW(Cproperty::Cthrow(Cproperty::Cthrow::ERR_PROP_VSIZE, std::c_empty)
            << getName() << std::to_string(size));
    };

    in.imbue(ownerLocale());
    char c = 0;
    in >> std::ws;
    if (!in.get(c) || c != '[') {
        in.clear();
        CORE_THROW(Cproperty::Cthrow(Cproperty::Cthrow::ERR_FORMAT_VEC, std::c_empty) << getName());
    }
    for (int i = 0; i < size; ++i) {
        // Read into a local first, so a failed extraction never writes into value.
        Telement element {};
        in >> std::ws >> element;
        if (!in.fail()) {
            value[i] = element;
            continue;
        }
        // Too few elements when the list closes here; otherwise this element is no number.
        in.clear();
        in >> std::ws;
        const bool closed = in.get(c) && c == ']';
        skipLine(in);
        if (closed)
            sizeError();
        // The position is counted from one, and the error kind follows the element type.
        throwElementError(std::is_floating_point<Telement>::value, i + 1);
    }
    in >> std::ws;
    if (!in.get(c) || c != ']')
        sizeError();
    if (!more)
        checkNothingFollows(in);
}

template <class V, unsigned long Code>
std::istream& CpropItemVecF<V, Code>::readValTxt(std::istream& in, bool testOnly, bool more)
{
    // A temporary, because parseValue may have filled some elements before it throws.
    V value;
    parseValue(in, more, value);
    if (!testOnly)
        *m_variable = value;
    return in;
}

template <class V, unsigned long Code>
std::ostream& CpropItemVecF<V, Code>::writeValTxt(std::ostream& out) const
{
    CkeepFlags keep(out);
    out.imbue(ownerLocale());
    // Five significant digits for floating elements: 3.14159265 is written as 3.1416 in the
    // default float format.
    if (std::is_floating_point<Telement>::value)
        out.precision(5);
    const V& value = *m_variable;
    core::detail::writeElementList(out, value.data(), value.data() + V::size(), false,
        [](std::ostream& stream, const Telement& element) { stream << element; });
    return out;
}

template class CpropItemVecF<Cvector2<short>, 131074>;
template class CpropItemVecF<Cvector3<short>, 131074>;
template class CpropItemVecF<Cvector4<short>, 131074>;
template class CpropItemVecF<Cvector2<long>, 131076>;
template class CpropItemVecF<Cvector3<long>, 131076>;
template class CpropItemVecF<Cvector4<long>, 131076>;
template class CpropItemVecF<Cvector2<int>, 131080>;
template class CpropItemVecF<Cvector3<int>, 131080>;
template class CpropItemVecF<Cvector4<int>, 131080>;
template class CpropItemVecF<Cvector2<float>, 131200>;
template class CpropItemVecF<Cvector3<float>, 131200>;
template class CpropItemVecF<Cvector4<float>, 131200>;
template class CpropItemVecF<Cvector2<double>, 131328>;
template class CpropItemVecF<Cvector3<double>, 131328>;
template class CpropItemVecF<Cvector4<double>, 131328>;
