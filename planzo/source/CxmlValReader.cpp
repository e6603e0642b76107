/*
 * Reads typed values back from the children of one XML node. Each read looks from the current
 * position for a child that has the reader's element name and whose "type" attribute equals the
 * key of T, then parses that child's text as numbers. A status word carries failure and
 * end-of-children across calls: chained reads after a failure do nothing, and a read after the
 * last child turns into a failure. Vector reads also take a "size" attribute and charge size times
 * the scalars per element against a number budget, which is either the reader's own or a counter
 * shared by reference with other readers.
 */
#include "CxmlValReader.h"

#include "algKeyFunction.h"
#include "xmlValText.h"

#include <limits>
#include <utility>

namespace alg {

namespace {

/// Parses one element's numbers from `p` on; `p` ends where the last number ended.
template <class T> void parseValue(const char*& p, T& v)
{
    using Tvalue = _private::TxmlValue<T>;
    using Tscalar = typename Tvalue::Tscalar;
    // Tvalue exposes T as `count` contiguous scalars, and each is parsed in turn, so a value of
    // three scalars takes three numbers from the text.
    Tscalar* s = Tvalue::scalars(v);
    for (int i = 0; i < Tvalue::count; ++i) {
        const char* end = p;
        // The typed null pointer only selects the parseNumber overload for Tscalar, and `end`
        // reports where this number's text stopped.
        s[i] = _private::parseNumber(p, &end, static_cast<Tscalar*>(nullptr));
        p = end;
    }
}

const CxmlNode& asXml(const Cnode* node)
{
    // Children are held as Cnode pointers and are viewed here as CxmlNode without a check.
    return static_cast<const CxmlNode&>(*node);
}

} // namespace

// With no parent, the status starts as STATUS_NO_PARENT, which the first begin() turns into a
// failure. The reader counts against its own budget of xmlMaxNumbers numbers.
template <class T>
CxmlValReader<T>::CxmlValReader(const std::string& name, const CxmlNode* parent)
    : m_status(parent ? 0 : STATUS_NO_PARENT)
    , m_parent(parent)
    , m_name(name)
    , m_key(_private::TxmlValue<T>::key())
    , m_ownBudget(xmlMaxNumbers)
    , m_budget(&m_ownBudget)
{
    if (parent)
        m_position = parent->ndGetChildList().begin();
}

// Every vector read through this reader lowers the caller's counter, so several readers can share
// one limit. The counter must outlive the reader.
template <class T>
CxmlValReader<T>::CxmlValReader(
    const std::string& name, const CxmlNode* parent, std::size_t& budget)
    : m_status(parent ? 0 : STATUS_NO_PARENT)
    , m_parent(parent)
    , m_name(name)
    , m_key(_private::TxmlValue<T>::key())
    , m_budget(&budget)
{
    if (parent)
        m_position = parent->ndGetChildList().begin();
}

// A copy of a reader that uses its own budget points at its own copy of the count, while a shared
// budget stays shared.
template <class T>
CxmlValReader<T>::CxmlValReader(const CxmlValReader& other)
    : m_status(other.m_status)
    , m_parent(other.m_parent)
    , m_name(other.m_name)
    , m_position(other.m_position)
    , m_key(other.m_key)
    , m_ownBudget(other.m_ownBudget)
    , m_budget(other.m_budget == &other.m_ownBudget ? &m_ownBudget : other.m_budget)
{
}

template <class T> CxmlValReader<T>& CxmlValReader<T>::operator=(const CxmlValReader& other)
{
    if (this != &other) {
        m_status = other.m_status;
        m_parent = other.m_parent;
        m_name = other.m_name;
        m_position = other.m_position;
        m_key = other.m_key;
        m_ownBudget = other.m_ownBudget;
        m_budget = other.m_budget == &other.m_ownBudget ? &m_ownBudget : other.m_budget;
    }
    return *this;
}

// Every read starts here. After the last element, the next read fails and STATUS_LAST is replaced.
// A failed reader stays failed. A reader without a parent fails but keeps STATUS_NO_PARENT, so the
// reason stays visible.
template <class T> bool CxmlValReader<T>::begin()
{
    if (m_status & STATUS_LAST) {
        m_status = STATUS_FAILED;
        return false;
    }
    if (m_status & STATUS_FAILED)
        return false;
    if (m_status & STATUS_NO_PARENT) {
        m_status = STATUS_NO_PARENT | STATUS_FAILED;
        return false;
    }
    return true;
}

// Scans from m_position inclusive to the end, skipping children that have another name or a
// missing or different type attribute.
template <class T> typename CxmlValReader<T>::Tposition CxmlValReader<T>::find() const
{
    const Tposition end = m_parent->ndGetChildList().end();
    std::string type;
    for (Tposition it = m_position; it != end; ++it) {
        const CxmlNode& child = asXml(*it);
        if (child.getNodeName() == m_name && child.searchAttribute("type", type) && type == m_key)
            return it;
    }
    return end;
}

template <class T> CxmlValReader<T>& CxmlValReader<T>::read(T& v)
{
    if (!begin())
        return *this;
    const Tposition found = find();
    // No matching child is left, so both end and failure are set.
    if (found == m_parent->ndGetChildList().end()) {
        m_status = STATUS_LAST | STATUS_FAILED;
        return *this;
    }
    m_position = found;
    const char* p = asXml(*found).getNodeValue().c_str();
    parseValue(p, v);
    // When the match is the parent's last child, the status becomes STATUS_LAST alone: this value
    // is good, and the next read fails.
    if (std::next(found) == m_parent->ndGetChildList().end())
        m_status = STATUS_LAST;
    return *this;
}

template <class T> CxmlValReader<T>& CxmlValReader<T>::read(CbaseVecN<T>& v)
{
    if (!begin())
        return *this;
    const Tposition end = m_parent->ndGetChildList().end();
    const Tposition found = find();
    m_position = found;
    if (found == end) {
        m_status = STATUS_LAST | STATUS_FAILED;
        return *this;
    }
    const CxmlNode& element = asXml(*found);
    std::string sizeText;
    unsigned size = 0;
    // A missing or unparsable size attribute fails the read before v is touched.
    if (!element.searchAttribute("size", sizeText) || !_private::parseCount(sizeText, size)) {
        m_status = STATUS_FAILED;
        return *this;
    }
    // The count comes from the document: refuse it before it sizes an allocation.
    const std::size_t numbers = std::size_t(size) * std::size_t(_private::TxmlValue<T>::count);
    // For example, 1000 elements of a three-scalar value cost 3000 numbers. With 2500 left, the
    // read fails before resizing, and the budget is unchanged.
    if (numbers > *m_budget) {
        m_status = STATUS_FAILED;
        return *this;
    }
    *m_budget -= numbers;
    // The budget is already charged here, so a read that later fails on its text still used it up.
    v.resize(size);
    if (size > 0) {
        const std::string& text = element.getNodeValue();
        const char* p = text.c_str();
        for (T& e : v)
            parseValue(p, e);
        // Parsing must end exactly at the end of the trimmed text. Otherwise v is emptied and the
        // read fails.
        if (p != text.c_str() + _private::trimmedLength(text)) {
            v.clear();
            m_status = STATUS_FAILED;
            return *this;
        }
    }
    // Unlike the scalar read, the position moves past the element.
    m_position = std::next(found);
    if (m_position == end)
        m_status = STATUS_LAST;
    return *this;
}

// Copies as many values as both the vector read and the row hold into row `row`. A shorter vector
// leaves the rest of the row as it was, and a failed read leaves the matrix untouched.
template <class T> CxmlValReader<T>& CxmlValReader<T>::readRow(CbaseMatr<T>& m, unsigned row)
{
    CbaseVecN<T> values;
    read(values);
    if (!failed()) {
        T* target = m.getRow(row);
        const std::size_t n = std::min<std::size_t>(values.size(), m.cols());
        for (std::size_t j = 0; j < n; ++j)
            target[j] = values[j];
    }
    return *this;
}

#define ALG_INSTANTIATE_XMLVALREADER(T) template class CxmlValReader<T>;
// One explicit instantiation for each element type the macro lists.
ALG_ELEMENT_TYPES(ALG_INSTANTIATE_XMLVALREADER)
#undef ALG_INSTANTIATE_XMLVALREADER

} // namespace alg
