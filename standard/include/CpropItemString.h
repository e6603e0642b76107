#pragma once

#include "CpropItem.h"

#include <string>

/// A property item bound to a text variable.
///
/// Text form: the text in square brackets, "[" text "]". Reading skips white space, expects
/// "[" and takes every character up to the first "]" (line ends included); a missing "[" or
/// "]" is `Cproperty::Cthrow::ERR_FORMAT_STRING` (33), anything but white space after the value
/// with `more` false is `ERR_UNEXP_CHARS` (24). No escaping exists, so `writeTxt` refuses (33) a
/// text that contains "]" or a line feed, which would read back different or break the
/// line-oriented configuration files; nothing is written then.
///
/// `getVal` and `setVal` take the text as it is, without brackets and without parsing (so a
/// settings dialog or an XML file can hold any text). The variable changes only through a
/// successful `readTxt` or `setVal`.
class TARKEL_EXPORT CpropItemString : public CpropItem
{
public:
    /// Binds `variable` (which must outlive the item); an empty `standard` makes the variable's
    /// current text the standard value.
    CpropItemString(const std::string& key, const Cproperty& owner, std::string& variable,
        const std::string& standard);
    CpropItemString(const CpropItemString& other);
    ~CpropItemString() override;

    const char* clName() const override;
    /// Same key, owner, variable and standard value.
    CpropItem* clone() const override;
    /// The text itself, without brackets.
    std::string getVal() const override;
    /// Assigns `text` unchanged (no brackets expected), then the apply step when `apply`.
    void setVal(const std::string& text, bool apply) override;
    void setStdValue() override;
    void setStdFromVal() override;
    bool isStdValue() const override;
    std::istream& testTxt(std::istream& in, bool more) override;
    std::istream& readTxt(std::istream& in, bool more) override;
    /// Writes key, "=", "[", the text and "]". Throws `ERR_FORMAT_STRING` (33) when the text
    /// contains "]" or a line feed.
    std::ostream& writeTxt(std::ostream& out, bool singleLine) const override;

    static const char* className();

protected:
    /// Parses a bracketed text; stores it unless `testOnly`.
    std::istream& readValTxt(std::istream& in, bool testOnly, bool more);

private:
    std::string* m_variable;
    std::string m_standard;
};
