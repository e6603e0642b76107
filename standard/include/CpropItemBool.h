#pragma once

#include "CpropItem.h"
#include "CpropertyEnum.h"

#include <string>

/// A property item bound to a yes/no flag.
///
/// Text form: "True" or "False". Reading takes one blank-delimited word and accepts "true" and
/// "false" in any capitalisation, nothing else (`Cproperty::Cthrow` ids): no word at all is
/// `ERR_FORMAT_BOOL` (34), another word `ERR_VALUE_BOOL` (45) naming it, anything after the word
/// with `more` false `ERR_UNEXP_CHARS` (24). `getVal` and `setVal` use the same text. The
/// variable changes only through a successful `readTxt` or `setVal`.
class TARKEL_EXPORT CpropItemBool : public CpropItem
{
public:
    /// The names of the two values: {"True", 1}, {"False", 0}, {nullptr, -1}.
    static const CpropertyEnum::Tenum ve[];

    /// Binds `variable` (which must outlive the item).
    CpropItemBool(const std::string& key, const Cproperty& owner, bool& variable, bool standard);
    CpropItemBool(const CpropItemBool& other);
    ~CpropItemBool() override;

    const char* clName() const override;
    /// Same key, owner, variable and standard value.
    CpropItem* clone() const override;
    /// "True" or "False".
    std::string getVal() const override;
    /// Parses `text` as the whole value, then the apply step when `apply`.
    void setVal(const std::string& text, bool apply) override;
    void setStdValue() override;
    void setStdFromVal() override;
    bool isStdValue() const override;
    std::istream& testTxt(std::istream& in, bool more) override;
    std::istream& readTxt(std::istream& in, bool more) override;
    /// Writes key, "=" and "True" or "False".
    std::ostream& writeTxt(std::ostream& out, bool singleLine) const override;

    static const char* className();

    /// The names of the two values (`ve`).
    virtual const CpropertyEnum& getEnumeration() const;

protected:
    /// Parses one word; stores the flag unless `testOnly`.
    std::istream& readValTxt(std::istream& in, bool testOnly, bool more);

private:
    bool* m_variable;
    bool m_standard;
    CpropertyEnum m_enum;
};
