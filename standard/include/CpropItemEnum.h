#pragma once

#include "CpropItem.h"

#include <string>

class CpropertyEnum;

/// A property item bound to an integer that holds one of the values of an enumeration, written
/// as the value's name.
///
/// Text form: the name of the value (empty when the value has none). Reading in word mode (the
/// default) takes one blank-delimited word; in line mode (`lnEnable(false)`) the rest of the
/// line, so that names may contain blanks. The name must be one of the enumeration's names,
/// exactly (`Cproperty::Cthrow` ids): another name, or none at all, is `ERR_VALUE_ENUM` (46)
/// naming it; in word mode anything after the word with `more` false is `ERR_UNEXP_CHARS` (24)
/// and an unreadable stream `ERR_FORMAT_ENUM` (35). `getVal` and `setVal` use the same text. The
/// variable changes only through a successful `readTxt` or `setVal`.
class TARKEL_EXPORT CpropItemEnum : public CpropItem
{
public:
    /// Binds `variable` and `choices` (both must outlive the item); word mode on.
    CpropItemEnum(const CpropertyEnum& choices, const std::string& key, const Cproperty& owner,
        int& variable, int standard);
    /// Refused: the item keeps a reference to the enumeration, which a temporary would not outlive.
    CpropItemEnum(CpropertyEnum&& choices, const std::string& key, const Cproperty& owner,
        int& variable, int standard)
        = delete;
    CpropItemEnum(const CpropItemEnum& other);
    ~CpropItemEnum() override;

    const char* clName() const override;
    /// Same key, owner, variable, enumeration, standard value and word mode.
    CpropItem* clone() const override;
    /// The name of the value.
    std::string getVal() const override;
    /// Parses `text` as the whole value, then the apply step when `apply`.
    void setVal(const std::string& text, bool apply) override;
    void setStdValue() override;
    void setStdFromVal() override;
    bool isStdValue() const override;
    std::istream& testTxt(std::istream& in, bool more) override;
    std::istream& readTxt(std::istream& in, bool more) override;
    /// Writes key, "=" and the name of the value.
    std::ostream& writeTxt(std::ostream& out, bool singleLine) const override;

    static const char* className();

    /// The bound enumeration.
    virtual const CpropertyEnum& getEnumeration() const;

    /// Word mode on (true) reads one word, off the rest of the line.
    void lnEnable(bool wordMode) { m_wordMode = wordMode; }
    bool lnIsEnabled() const { return m_wordMode; }

protected:
    /// Parses a name; stores its value unless `testOnly`.
    std::istream& readValTxt(std::istream& in, bool testOnly, bool more);
    /// Parses a name of the enumeration into `name` and returns its value (nothing stored).
    int parseChoice(std::istream& in, bool more, std::string& name) const;
    /// Binds the item to another integer (a copy of a choice-as-string item binds its own).
    void bindVariable(int& variable) { m_variable = &variable; }
    void setStandard(int standard) { m_standard = standard; }
    int standardValue() const { return m_standard; }

private:
    int* m_variable;
    int m_standard;
    const CpropertyEnum* m_enum;
    bool m_wordMode = true;
};
