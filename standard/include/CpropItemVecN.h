#pragma once

#include "CbaseVecN.h"
#include "CpropItemArray.h"

#include <string>

/// A property item bound to a variable-length vector `V` (`CbaseVecN` of short, long, int, float
/// or double). `Code` is the type code that `clType` reports (0x40000 plus the element type's
/// bit).
///
/// Text form: "[", each element after one blank, then a blank and "]" ([ ] when empty), the
/// elements written by the stream's inserter. A vector of 8 or more elements is written over
/// several lines unless one line is asked for (`getVal` always gives one line): the key, "=" and
/// a backslash; eight blanks, "[", a blank, the first element and a backslash; for each further
/// element ten blanks and the element, followed by a backslash except after the last, which is
/// followed by " ]". The backslashes continue the value on the next line of a text file.
/// Numbers are read and written with the owner set's locale (the classic one unless the owner
/// chose another).
///
/// Reading skips everything up to the first "[", then takes any number of elements separated by
/// white space, passing over backslashes (the line continuations above), up to "]". Errors
/// (`Cproperty::Cthrow` ids, %0 the key):
/// - no "[" at all: `ERR_FORMAT_VEC` (40);
/// - something that is no number of the element type (also a partly numeric one such as 2e),
///   or a missing "]": `ERR_FORMAT_VN_INT` (41) for integers, `ERR_FORMAT_VN_FLOAT` (42) for
///   reals, %1 the 1-based position (the stream state is then cleared and the rest of its line
///   consumed);
/// - anything after the "]" with `more` false: `ERR_UNEXP_CHARS` (24).
/// A successful read hands the collected buffer to the variable without copying (the
/// variable's transfer mark is not touched); after an error the variable is unchanged.
///
/// Instantiated for `CbaseVecN` of short (262146), long (262148), int (262152), float (262272)
/// and double (262400).
template <class V, unsigned long Code> class TARKEL_EXPORT CpropItemVecN : public CpropItemArray
{
public:
    using Telement = typename V::value_type;

    /// Binds `variable` (which must outlive the item) and copies `standard`; does not touch
    /// the variable.
    CpropItemVecN(const std::string& key, const Cproperty& owner, V& variable, const V& standard);
    CpropItemVecN(const CpropItemVecN& other);
    ~CpropItemVecN() override;

    const char* clName() const override;
    unsigned long clType() const override;
    /// Same key, owner, variable and standard value (and notation for the real variant).
    CpropItem* clone() const override;
    /// The value text on one line.
    std::string getVal() const override;
    /// Parses `text` as the whole value with `readValTxt`, then the apply step when `apply`.
    void setVal(const std::string& text, bool apply) override;
    void setStdValue() override;
    /// Copies the elements, also from a variable marked for transfer (whose buffer stays).
    void setStdFromVal() override;
    /// Equal lengths and every element equal with `==` (exact also for reals).
    bool isStdValue() const override;
    /// True for 8 or more elements.
    bool isMultiLine() const override;
    std::istream& testTxt(std::istream& in, bool more) override;
    std::istream& readTxt(std::istream& in, bool more) override;
    /// Writes key, "=" and the value text, over several lines when `isMultiLine()` and not
    /// `singleLine`.
    std::ostream& writeTxt(std::ostream& out, bool singleLine) const override;
    /// Writes the value text, over several lines when `isMultiLine()` and not `singleLine`.
    std::ostream& writeVal(std::ostream& out, bool singleLine) const override;

    /// The variable's current length.
    unsigned int rowsGet() const override;
    unsigned int colsGet() const override;
    bool rowsCanChange() const override;
    bool colsCanChange() const override;

    static const char* className();
    static unsigned long classType();

protected:
    /// Parses a vector; hands it to the variable unless `testOnly`.
    virtual std::istream& readValTxt(std::istream& in, bool testOnly, bool more);
    /// Writes the value text. Restores the stream's format flags.
    virtual std::ostream& writeValTxt(std::ostream& out, bool singleLine) const;

    V& variable() const { return *m_variable; }

private:
    V* m_variable;
    V m_standard;
};

extern template class CpropItemVecN<CbaseVecN<short>, 262146>;
extern template class CpropItemVecN<CbaseVecN<long>, 262148>;
extern template class CpropItemVecN<CbaseVecN<int>, 262152>;
extern template class CpropItemVecN<CbaseVecN<float>, 262272>;
extern template class CpropItemVecN<CbaseVecN<double>, 262400>;
