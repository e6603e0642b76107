#pragma once

#include "CalgData.h"
#include "CbaseMatr.h"
#include "CbaseVecN.h"

#include <cstdint>
#include <string>

class CxmlNode;

namespace alg {

/// Writes values of one of the eight element types of the data items (`int`, `double` and
/// their 2-, 3- and 4-vectors) as XML elements under one parent, the form the data XML uses.
///
/// A single value becomes an element with the attribute "type" (the element type's key, such
/// as "int" or "vec3double") and the text of its numbers, each followed by one blank; a
/// sequence adds "size" (the number of elements, after "type") and holds the numbers of all its
/// elements. Integers are written in decimal, doubles with at most 10 significant digits in the
/// stream's default notation ("0.3333333333", "1e-05"); NaN and the infinities as "nan",
/// "inf", "-inf". No number depends on the process locale.
///
/// Copies write to the same parent under the same name. The parent must outlive the writer.
template <class T> class PLANZO_EXPORT CxmlValWriter
{
public:
    enum { STATUS_OK = 0, STATUS_UNUSABLE = 4 };

    /// A writer of elements named `name` under `parent`; status 4 (it writes nothing) when
    /// `parent` is null or `name` empty.
    CxmlValWriter(const std::string& name, CxmlNode* parent);

    /// Appends one element holding `v` as the parent's last child; nothing when unusable.
    /// Throws what the XML tree throws for a failed allocation (the parent then has no part of
    /// the new element).
    CxmlValWriter& write(const T& v);
    /// Appends one element holding the sequence `v` ("size" = its length).
    CxmlValWriter& write(const CbaseVecN<T>& v);
    /// Appends row `row` of `m` as a sequence of `m.cols()` elements. The row must exist.
    CxmlValWriter& writeRow(const CbaseMatr<T>& m, unsigned row);

    std::int32_t status() const { return m_status; }
    const std::string& key() const { return m_key; }

private:
    void append(const std::string& text, const std::string* size);

    std::int32_t m_status;
    CxmlNode* m_parent;
    std::string m_name;
    std::string m_key;
};

#define ALG_EXTERN_XMLVALWRITER(T) extern template class CxmlValWriter<T>;
ALG_ELEMENT_TYPES(ALG_EXTERN_XMLVALWRITER)
#undef ALG_EXTERN_XMLVALWRITER

} // namespace alg
