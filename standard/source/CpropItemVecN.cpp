/*
 * Property item for a vector of variable length (CbaseVecN of short, long, int, float or double)
 * bound to a caller's variable and read and written as "[e1 e2 ... en]". Every read path ends in
 * readValTxt, which collects the elements into a fresh vector and swaps it into the variable only
 * when the whole text parsed and no test was asked for. Writing goes through writeValTxt, which
 * spreads vectors of eight or more elements over several lines unless one line is requested. As a
 * grid its rows follow the element count and may change, while the single column stays.
 */
#include "CpropItemVecN.h"

#include "Cproperty.h"
#include "propItemText.h"

#include <istream>
#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

template <class V, unsigned long Code>
CpropItemVecN<V, Code>::CpropItemVecN(
    const std::string& key, const Cproperty& owner, V& variable, const V& standard)
    : CpropItemArray(key, owner)
    , m_variable(&variable)
    , m_standard(standard)
{
}

template <class V, unsigned long Code>
CpropItemVecN<V, Code>::CpropItemVecN(const CpropItemVecN& other) = default;

template <class V, unsigned long Code> CpropItemVecN<V, Code>::~CpropItemVecN() = default;

template <class V, unsigned long Code> const char* CpropItemVecN<V, Code>::className()
{
    return "CpropItemVecN";
}

template <class V, unsigned long Code> unsigned long CpropItemVecN<V, Code>::classType()
{
    return Code;
}

template <class V, unsigned long Code> const char* CpropItemVecN<V, Code>::clName() const
{
    return className();
}

template <class V, unsigned long Code> unsigned long CpropItemVecN<V, Code>::clType() const
{
    return Code;
}

template <class V, unsigned long Code> CpropItem* CpropItemVecN<V, Code>::clone() const
{
    return cloneOf(*this);
}

template <class V, unsigned long Code> std::string CpropItemVecN<V, Code>::getVal() const
{
    std::ostringstream out;
    writeValTxt(out, true);
    return out.str();
}

// Text after ']' goes to checkNothingFollows since more is false; _setValApply runs only if the
// read did not throw.
template <class V, unsigned long Code>
void CpropItemVecN<V, Code>::setVal(const std::string& text, bool apply)
{
    std::istringstream in(text);
    readValTxt(in, false, false);
    if (apply)
        _setValApply(ownerHolder());
}

template <class V, unsigned long Code> void CpropItemVecN<V, Code>::setStdValue()
{
    *m_variable = m_standard;
}

template <class V, unsigned long Code> void CpropItemVecN<V, Code>::setStdFromVal()
{
    // A plain copy: assigning the variable itself would take the buffer of a variable that is
    // marked for transfer and leave the owner with the old standard elements.
    m_standard = static_cast<const std::vector<Telement>&>(*m_variable);
}

// Compared as std::vector, so both the length and every element must match.
template <class V, unsigned long Code> bool CpropItemVecN<V, Code>::isStdValue() const
{
    return static_cast<const std::vector<Telement>&>(*m_variable)
        == static_cast<const std::vector<Telement>&>(m_standard);
}

// Seven elements still fit on one line; eight or more make the vector multi-line.
template <class V, unsigned long Code> bool CpropItemVecN<V, Code>::isMultiLine() const
{
    return m_variable->size() >= 8;
}

template <class V, unsigned long Code>
std::istream& CpropItemVecN<V, Code>::testTxt(std::istream& in, bool more)
{
    return readValTxt(in, true, more);
}

template <class V, unsigned long Code>
std::istream& CpropItemVecN<V, Code>::readTxt(std::istream& in, bool more)
{
    return readValTxt(in, false, more);
}

// singleLine forces one line even for a vector that isMultiLine would spread out.
template <class V, unsigned long Code>
std::ostream& CpropItemVecN<V, Code>::writeTxt(std::ostream& out, bool singleLine) const
{
    out << getName() << '=';
    return writeValTxt(out, singleLine);
}

template <class V, unsigned long Code>
std::ostream& CpropItemVecN<V, Code>::writeVal(std::ostream& out, bool singleLine) const
{
    return writeValTxt(out, singleLine);
}

template <class V, unsigned long Code> unsigned int CpropItemVecN<V, Code>::rowsGet() const
{
    return static_cast<unsigned int>(m_variable->size());
}

template <class V, unsigned long Code> unsigned int CpropItemVecN<V, Code>::colsGet() const
{
    return 1;
}

template <class V, unsigned long Code> bool CpropItemVecN<V, Code>::rowsCanChange() const
{
    return true;
}

template <class V, unsigned long Code> bool CpropItemVecN<V, Code>::colsCanChange() const
{
    return false;
}

template <class V, unsigned long Code>
std::istream& CpropItemVecN<V, Code>::readValTxt(std::istream& in, bool testOnly, bool more)
{
    in.imbue(ownerLocale());
    // Everything before the opening bracket is passed over, the backslash of a value that
    // starts on its own line included.
    char c = 0;
    while (in.get(c) && c != '[') { }
    // Reached only when the input ends with no '[' at all.
    if (!in) {
        in.clear();
        CORE_THROW(Cproperty::Cthrow(Cproperty::Cthrow::ERR_FORMAT_VEC, std::c_empty) << getName());
    }

    V collected;
    collected.reserve(20);
    for (;;) {
        // Backslashes (line continuations) and "]" are recognised before a number is
        // extracted, so that a malformed element the extractor has partly consumed (such as
        // "2e" or a lone "-") is refused rather than dropped.
        in >> std::ws;
        const int next = in.peek();
        if (next == '\\') {
            in.get();
            continue;
        }
        if (next == ']') {
            in.get();
            break;
        }
        Telement element {};
        if (next != std::char_traits<char>::eof() && in >> element) {
            collected.push_back(element);
            continue;
        }
        skipLine(in);
        // The position of the failed element counts from one, following those already collected.
        throwElementError(std::is_floating_point<Telement>::value, collected.size() + 1);
    }
    if (!more)
        checkNothingFollows(in);
    // swap puts the parsed elements in the variable and its old ones in collected, which is
    // destroyed on return; it is reached only after the closing bracket and the trailing check.
    if (!testOnly)
        m_variable->swap(collected);
    return in;
}

template <class V, unsigned long Code>
std::ostream& CpropItemVecN<V, Code>::writeValTxt(std::ostream& out, bool singleLine) const
{
    CkeepFlags keep(out);
    out.imbue(ownerLocale());
    core::detail::writeElementList(out, m_variable->begin(), m_variable->end(),
        !singleLine && isMultiLine(),
        [](std::ostream& stream, const Telement& element) { stream << element; });
    return out;
}

// Codes depend on the element type only, one instantiation per type.
template class CpropItemVecN<CbaseVecN<short>, 262146>;
template class CpropItemVecN<CbaseVecN<long>, 262148>;
template class CpropItemVecN<CbaseVecN<int>, 262152>;
template class CpropItemVecN<CbaseVecN<float>, 262272>;
template class CpropItemVecN<CbaseVecN<double>, 262400>;
