/*
 * Lets a choice table govern a string variable by keeping a hidden number, m_number, that the enum
 * base is bound to. The owner's string stays the real value. getVal and setStdFromVal first
 * reconcile the two: they take the number from the string when the string names a choice, and
 * otherwise rewrite the string from the number.
 */
#include "CpropItemEnumStr.h"

#include "Cproperty.h"
#include "CpropertyEnum.h"

#include <istream>
#include <sstream>

CpropItemEnumStr::CpropItemEnumStr(const CpropertyEnum& choices, const std::string& key,
    const Cproperty& owner, std::string& variable, const std::string& standard)
    : CpropItemEnum(choices, key, owner, m_number, 0)
    , m_string(&variable)
    , m_standardName(standard)
{
    int ownerValue = 0;
    int standardValue = 0;
    std::string ownerName;
    std::string standardName;
    // Both texts must name a choice, either directly or through parseChoice; if either does not,
    // owner and standard fall back to the table's first choice.
    if (resolveName(variable, ownerValue, ownerName)
        && resolveName(m_standardName, standardValue, standardName)) {
        // The owner's choice stays the current one; the number follows it, not the standard.
        variable = ownerName;
        m_number = ownerValue;
        m_standardName = standardName;
        setStandard(standardValue);
        return;
    }
    variable = choices.getToken(0);
    m_standardName = variable;
    m_number = choices.getEnum(0u);
    setStandard(m_number);
}

CpropItemEnumStr::CpropItemEnumStr(const CpropItemEnumStr& other)
    : CpropItemEnum(other)
    , m_string(other.m_string)
    , m_standardName(other.m_standardName)
    , m_number(other.m_number)
{
    // The copied base still refers to the other item's number; rebinding points it at this copy's
    // own m_number.
    bindVariable(m_number);
}

CpropItemEnumStr::~CpropItemEnumStr() = default;

const char* CpropItemEnumStr::className()
{
    return "CpropItemEnumStr";
}

const char* CpropItemEnumStr::clName() const
{
    return className();
}

CpropItem* CpropItemEnumStr::clone() const
{
    // A copy, so that cloning never touches the owner's text.
    return cloneOf(*this);
}

bool CpropItemEnumStr::resolveName(const std::string& text, int& value, std::string& name) const
{
    if (getEnumeration().find(text, value)) {
        name = text;
        return true;
    }
    try {
        std::istringstream in(text);
        value = parseChoice(in, false, name);
        return true;
    } catch (const Cproperty::Cthrow&) {
        return false;
    }
}

void CpropItemEnumStr::syncWithOwner() const
{
    int value = 0;
    if (getEnumeration().find(*m_string, value))
        m_number = value;
    else
        *m_string = getEnumeration().getString(m_number);
}

std::string CpropItemEnumStr::getVal() const
{
    syncWithOwner();
    return *m_string;
}

std::istream& CpropItemEnumStr::readTxt(std::istream& in, bool more)
{
    std::string name;
    const int value = parseChoice(in, more, name);
    // Both sides change together, so syncWithOwner later finds them agreeing.
    m_number = value;
    *m_string = name;
    return in;
}

void CpropItemEnumStr::setStdValue()
{
    *m_string = m_standardName;
    m_number = standardValue();
}

void CpropItemEnumStr::setStdFromVal()
{
    syncWithOwner();
    m_standardName = *m_string;
    setStandard(m_number);
}

bool CpropItemEnumStr::isStdValue() const
{
    // The comparison is on text, so a string spelled differently from the standard name counts as
    // different even if it maps to the same number.
    return *m_string == m_standardName;
}
