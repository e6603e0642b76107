#pragma once

#include "CpropItem.h"

#include <string>
#include <vector>

/// A property item bound to a list of texts.
///
/// Text form: "[", then each text in square brackets, then "]", with nothing in between:
/// [[a][b]] for a and b, [] for an empty list. The same text is the value of `getVal` and
/// `setVal`. Reading expects exactly that form (`Cproperty::Cthrow` ids):
/// - a first non-blank character other than "[", a blank or other character between the
///   elements or after the list, or a "[" inside an element: `ERR_UNEXP_CHARS` (24) naming that
///   character;
/// - a stream that ends before the list is closed (or holds nothing): `ERR_FORMAT_STRING` (33).
/// With `more` false the list must end the stream: not even white space may follow. With `more`
/// true reading stops right after the closing "]", so that further entries may follow on the
/// same line (the one-line form of a set).
///
/// No escaping exists: what goes into a file, `writeVal` (the XML files) and `writeTxt` (the
/// text files and the one-line form), refuses (33) a list with an element containing "[" or "]",
/// and `writeTxt` also one containing a line feed, since such a value would read back different;
/// nothing is written then. `getVal` shows any list (the form above, brackets inside elements as
/// they are), so that logging a set never fails. The variable changes only through a successful
/// `readTxt`, `setVal` or `setStrings`.
class TARKEL_EXPORT CpropItemStrings : public CpropItem
{
public:
    /// Binds `variable` (which must outlive the item).
    CpropItemStrings(const std::string& key, const Cproperty& owner,
        std::vector<std::string>& variable, const std::vector<std::string>& standard);
    CpropItemStrings(const CpropItemStrings& other);
    ~CpropItemStrings() override;

    const char* clName() const override;
    /// Same key, owner, variable and standard value.
    CpropItem* clone() const override;
    /// The written form, also for a list that could not be read back; never throws.
    std::string getVal() const override;
    /// Writes the written form. Throws `ERR_FORMAT_STRING` (33) for an element with "[" or "]".
    std::ostream& writeVal(std::ostream& out, bool singleLine) const override;
    /// Parses `text` as the whole list, then the apply step when `apply`.
    void setVal(const std::string& text, bool apply) override;
    void setStdValue() override;
    void setStdFromVal() override;
    bool isStdValue() const override;
    std::istream& testTxt(std::istream& in, bool more) override;
    std::istream& readTxt(std::istream& in, bool more) override;
    /// Writes key, "=" and the written form. Throws `ERR_FORMAT_STRING` (33) for an element with
    /// "[", "]" or a line feed.
    std::ostream& writeTxt(std::ostream& out, bool singleLine) const override;

    static const char* className();

    /// Assigns the variable.
    void setStrings(const std::vector<std::string>& strings) { *m_variable = strings; }
    const std::vector<std::string>& getStrings() const { return *m_variable; }

protected:
    /// Parses a list; stores it unless `testOnly`.
    std::istream& readValTxt(std::istream& in, bool testOnly, bool more);

private:
    /// The written form after checking that no element holds one of `forbidden`.
    std::string listText(const char* forbidden) const;

    std::vector<std::string>* m_variable;
    std::vector<std::string> m_standard;
};
