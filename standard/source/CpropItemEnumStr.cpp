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
    // The owner's text as a name read in word mode; a text that is no name is replaced below.
    // A name with blanks, which word mode cannot read, counts when it matches exactly.
    bool ownerValid = true;
    try {
        std::istringstream in(variable);
        CpropItemEnum::readTxt(in, false);
    } catch (const Cproperty::Cthrow&) {
        ownerValid = choices.find(variable, m_number);
    }
    int standardValue = 0;
    if (ownerValid && choices.find(m_standardName, standardValue)) {
        // The owner's choice stays the current one; the number follows it, not the standard.
        *m_string = choices.getString(m_number);
        setStandard(standardValue);
        return;
    }
    *m_string = choices.getToken(0);
    m_standardName = *m_string;
    m_number = choices.getEnum(0u);
    setStandard(m_number);
}

CpropItemEnumStr::CpropItemEnumStr(const CpropItemEnumStr& other)
    : CpropItemEnum(other)
    , m_string(other.m_string)
    , m_standardName(other.m_standardName)
    , m_number(other.m_number)
{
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
    CpropItemEnum::readTxt(in, more);
    *m_string = getEnumeration().getString(m_number);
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
    return *m_string == m_standardName;
}
