#pragma once

#include "CpropItemArray.h"
#include "Cvector.h"

#include <string>
#include <type_traits>
#include <utility>

/// A property item bound to a fixed-size vector `V` (`Cvector2`, `Cvector3` or `Cvector4` of
/// short, long, int, float or double). `Code` is the type code that `clType` reports (0x20000
/// plus the element type's bit).
///
/// Text form: "[", each element after one blank, then a blank and "]": a `Cvector3<int>` holding
/// 1, -2, 3 is [ 1 -2 3 ]. Integers are written by the stream's inserter; float and double with
/// precision 5 in the stream's format (that precision stays set on the stream). Numbers are read
/// and written with the owner set's locale (the classic one unless the owner chose another).
///
/// Reading accepts any white space around the brackets and between the elements. Errors
/// (`Cproperty::Cthrow` ids, %0 the key):
/// - no "[" first: `ERR_FORMAT_VEC` (40);
/// - fewer or more elements than the vector has, or another character where "]" must follow
///   the last element: `ERR_PROP_VSIZE` (29, %1 the size);
/// - an element that is no number of the element type: `ERR_FORMAT_VN_INT` (41) for integers,
///   `ERR_FORMAT_VN_FLOAT` (42) for reals, %1 the element's 1-based position;
/// - anything after the "]" with `more` false: `ERR_UNEXP_CHARS` (24).
/// After the size and element errors the stream state is cleared and the rest of its line
/// consumed. The variable changes only through a successful `readTxt` or `setVal`.
///
/// Instantiated for `Cvector2`, `Cvector3` and `Cvector4` of short (131074), long (131076),
/// int (131080), float (131200) and double (131328).
template <class V, unsigned long Code> class TARKEL_EXPORT CpropItemVecF : public CpropItemArray
{
public:
    using Telement
        = std::remove_cv_t<std::remove_reference_t<decltype(std::declval<const V&>()[0])>>;

    /// Binds `variable` (which must outlive the item) and copies `standard`; does not touch
    /// the variable.
    CpropItemVecF(const std::string& key, const Cproperty& owner, V& variable, const V& standard);
    CpropItemVecF(const CpropItemVecF& other);
    ~CpropItemVecF() override;

    const char* clName() const override;
    unsigned long clType() const override;
    /// Same key, owner, variable and standard value (and notation for the real variant).
    CpropItem* clone() const override;
    std::string getVal() const override;
    /// Parses `text` as the whole value with `readValTxt`, then the apply step when `apply`.
    void setVal(const std::string& text, bool apply) override;
    void setStdValue() override;
    void setStdFromVal() override;
    /// Every element equal with `==` (exact also for reals).
    bool isStdValue() const override;
    std::istream& testTxt(std::istream& in, bool more) override;
    std::istream& readTxt(std::istream& in, bool more) override;
    /// Writes key, "=" and the value text; always one line.
    std::ostream& writeTxt(std::ostream& out, bool singleLine) const override;

    /// The vector's length: 2, 3 or 4.
    unsigned int rowsGet() const override;
    unsigned int colsGet() const override;
    bool rowsCanChange() const override;
    bool colsCanChange() const override;

    static const char* className();
    static unsigned long classType();

protected:
    /// Parses a vector; stores it unless `testOnly`.
    virtual std::istream& readValTxt(std::istream& in, bool testOnly, bool more);
    /// Writes the value text. Restores the stream's format flags.
    virtual std::ostream& writeValTxt(std::ostream& out) const;

    /// Parses a vector into `value` (all checks of `readValTxt`, nothing stored).
    void parseValue(std::istream& in, bool more, V& value) const;
    /// Binds the item to another vector (the colour item binds its own working vector).
    void bindVariable(V& variable) { m_variable = &variable; }
    V& variable() const { return *m_variable; }
    void setStandard(const V& standard) { m_standard = standard; }

private:
    V* m_variable;
    V m_standard;
};

extern template class CpropItemVecF<Cvector2<short>, 131074>;
extern template class CpropItemVecF<Cvector3<short>, 131074>;
extern template class CpropItemVecF<Cvector4<short>, 131074>;
extern template class CpropItemVecF<Cvector2<long>, 131076>;
extern template class CpropItemVecF<Cvector3<long>, 131076>;
extern template class CpropItemVecF<Cvector4<long>, 131076>;
extern template class CpropItemVecF<Cvector2<int>, 131080>;
extern template class CpropItemVecF<Cvector3<int>, 131080>;
extern template class CpropItemVecF<Cvector4<int>, 131080>;
extern template class CpropItemVecF<Cvector2<float>, 131200>;
extern template class CpropItemVecF<Cvector3<float>, 131200>;
extern template class CpropItemVecF<Cvector4<float>, 131200>;
extern template class CpropItemVecF<Cvector2<double>, 131328>;
extern template class CpropItemVecF<Cvector3<double>, 131328>;
extern template class CpropItemVecF<Cvector4<double>, 131328>;
