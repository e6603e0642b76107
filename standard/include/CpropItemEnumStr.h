#pragma once

#include "CpropItemEnum.h"

#include <string>

/// A choice item bound to a text variable that holds the chosen name itself.
///
/// The item keeps its own number, the value of the chosen name, in step with the owner's text:
/// whenever the item gives or writes its value (`getVal`, `writeTxt`, `writeVal`) it first takes
/// the owner's current text over when that is a name of the enumeration, and otherwise puts the
/// name of its number back into the owner's text. So what gets written is always the owner's
/// current choice, or the last valid one.
///
/// Construction: the owner's text and `standard` are taken as names (exactly, or one word
/// with the blanks around it dropped). When both are names, the owner's text keeps its choice
/// and `standard` becomes the standard name; otherwise the owner's text and the standard name
/// both become the first entry's name (the empty text for an empty enumeration).
///
/// Text form, reading and errors as `CpropItemEnum`; a successful read or `setVal` sets the
/// owner's text to the name read.
class TARKEL_EXPORT CpropItemEnumStr : public CpropItemEnum
{
public:
    /// Binds `variable` and `choices` (both must outlive the item); see the class text.
    CpropItemEnumStr(const CpropertyEnum& choices, const std::string& key, const Cproperty& owner,
        std::string& variable, const std::string& standard);
    /// Refused: the item keeps a reference to the enumeration, which a temporary would not outlive.
    CpropItemEnumStr(CpropertyEnum&& choices, const std::string& key, const Cproperty& owner,
        std::string& variable, const std::string& standard)
        = delete;
    /// Copies every field; the copy's choice part is bound to its own number.
    CpropItemEnumStr(const CpropItemEnumStr& other);
    ~CpropItemEnumStr() override;

    const char* clName() const override;
    /// Same enumeration, key, owner, variable, standard name, number and word mode; the owner's
    /// text is not touched.
    CpropItem* clone() const override;
    /// The owner's text, after bringing text and number in step.
    std::string getVal() const override;
    /// Parses a name into the number and sets the owner's text to it.
    std::istream& readTxt(std::istream& in, bool more) override;
    /// Owner's text := standard name, number := its value.
    void setStdValue() override;
    /// Standard name := the owner's text (brought in step first).
    void setStdFromVal() override;
    /// True when the owner's text equals the standard name.
    bool isStdValue() const override;

    static const char* className();

    /// The item's own number (the value of the current choice).
    int getNumber() const { return m_number; }

private:
    /// Brings the owner's text and the number in step (see the class text).
    void syncWithOwner() const;
    /// Whether `text` names a choice: exactly (names with blanks included), or as one word with
    /// blanks around it; sets its `value` and the `name` without those blanks.
    bool resolveName(const std::string& text, int& value, std::string& name) const;

    std::string* m_string;
    std::string m_standardName;
    mutable int m_number = 0;
};
