/*
 * Writes typed values as child elements of one XML node. Each write formats the value's scalars
 * into a stream prepared by setUpValueStream, and append then builds an element with the writer's
 * name, a "type" attribute holding the key of T and, for vectors and matrix rows, a "size"
 * attribute, and inserts it into the parent. A writer made without a parent or with an empty name
 * is unusable, and every write on it does nothing.
 */
#include "CxmlValWriter.h"

#include "CxmlNode.h"
#include "algKeyFunction.h"
#include "xmlValText.h"

#include <memory>
#include <sstream>

namespace alg {

namespace {

template <class T> void writeValue(std::ostream& out, const T& v)
{
    using Tvalue = _private::TxmlValue<T>;
    const typename Tvalue::Tscalar* s = Tvalue::scalars(v);
    // Scalars are written in index order, the same order parseValue reads them back.
    for (int i = 0; i < Tvalue::count; ++i)
        _private::writeNumber(out, s[i]);
}

} // namespace

template <class T>
CxmlValWriter<T>::CxmlValWriter(const std::string& name, CxmlNode* parent)
    : m_status(parent && !name.empty() ? STATUS_OK : STATUS_UNUSABLE)
    , m_parent(parent)
    , m_name(name)
    , m_key(_private::TxmlValue<T>::key())
{
}

template <class T> void CxmlValWriter<T>::append(const std::string& text, const std::string* size)
{
    // The element is complete before the parent takes it, so a failure leaves no part of it.
    std::unique_ptr<CxmlNode> element(new CxmlNode(m_name));
    element->insertAttribute("type", m_key);
    if (size)
        element->insertAttribute("size", *size);
    element->setNodeValue(text);
    // release() gives up the unique_ptr's hold as the pointer is passed to insertNode.
    m_parent->insertNode(element.release());
}

template <class T> CxmlValWriter<T>& CxmlValWriter<T>::write(const T& v)
{
    if (m_status != STATUS_OK)
        return *this;
    std::ostringstream text;
    _private::setUpValueStream(text);
    writeValue(text, v);
    append(text.str(), nullptr);
    return *this;
}

template <class T> CxmlValWriter<T>& CxmlValWriter<T>::write(const CbaseVecN<T>& v)
{
    if (m_status != STATUS_OK)
        return *this;
    std::ostringstream text;
    _private::setUpValueStream(text);
    for (const T& e : v)
        writeValue(text, e);
    // The size is the number of elements, not of scalars; the reader multiplies it by count
    // itself.
    const std::string size = std::to_string(v.size());
    append(text.str(), &size);
    return *this;
}

template <class T> CxmlValWriter<T>& CxmlValWriter<T>::writeRow(const CbaseMatr<T>& m, unsigned row)
{
    if (m_status != STATUS_OK)
        return *this;
    std::ostringstream text;
    _private::setUpValueStream(text);
    const T* begin = m.getRow(row);
    // All cols() elements of the row are written and "size" matches them, so readRow can take the
    // row back.
    for (unsigned j = 0; j < m.cols(); ++j)
        writeValue(text, begin[j]);
    const std::string size = std::to_string(m.cols());
    append(text.str(), &size);
    return *this;
}

#define ALG_INSTANTIATE_XMLVALWRITER(T) template class CxmlValWriter<T>;
ALG_ELEMENT_TYPES(ALG_INSTANTIATE_XMLVALWRITER)
#undef ALG_INSTANTIATE_XMLVALWRITER

} // namespace alg
