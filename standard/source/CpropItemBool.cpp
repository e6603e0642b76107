/*
 * Binds a bool variable to a property item that reads and writes it as the words True and False,
 * with a standard value to reset to. Reading and testing share readValTxt, which stores only when
 * not testing, so testTxt checks the text without changing the variable.
 */
#include "CpropItemBool.h"

#include "Cproperty.h"

#include <istream>
#include <ostream>

// The choice table for the two names ends with a null-named entry; getVal maps true to 1 and false
// to 0.
const CpropertyEnum::Tenum CpropItemBool::ve[] = { { "True", 1 }, { "False", 0 }, { nullptr, -1 } };

CpropItemBool::CpropItemBool(
    const std::string& key, const Cproperty& owner, bool& variable, bool standard)
    : CpropItem(key, owner)
    , m_variable(&variable)
    , m_standard(standard)
    , m_enum(ve)
{
}

CpropItemBool::CpropItemBool(const CpropItemBool& other) = default;
CpropItemBool::~CpropItemBool() = default;

const char* CpropItemBool::className()
{
    return "CpropItemBool";
}

const char* CpropItemBool::clName() const
{
    return className();
}

CpropItem* CpropItemBool::clone() const
{
    return cloneOf(*this);
}

const CpropertyEnum& CpropItemBool::getEnumeration() const
{
    return m_enum;
}

std::string CpropItemBool::getVal() const
{
    return m_enum.getString(*m_variable ? 1 : 0);
}

void CpropItemBool::setVal(const std::string& text, bool apply)
{
    setValFromText(text, apply);
}

void CpropItemBool::setStdValue()
{
    *m_variable = m_standard;
}

void CpropItemBool::setStdFromVal()
{
    m_standard = *m_variable;
}

bool CpropItemBool::isStdValue() const
{
    return *m_variable == m_standard;
}

std::istream& CpropItemBool::testTxt(std::istream& in, bool more)
{
    return readValTxt(in, true, more);
}

std::istream& CpropItemBool::readTxt(std::istream& in, bool more)
{
    return readValTxt(in, false, more);
}

std::istream& CpropItemBool::readValTxt(std::istream& in, bool testOnly, bool more)
{
    std::string word;
    in >> std::ws >> word;
    // With nothing readable after the white space, this is a format error rather than a value
    // error.
    if (word.empty()) {
        in.clear();
        CORE_THROW(
            Cproperty::Cthrow(Cproperty::Cthrow::ERR_FORMAT_BOOL, std::c_empty) << getName());
    }
    // Unless more items follow on the same stream, anything after the word is refused before the
    // word is looked up.
    if (!more)
        checkNothingFollows(in);

    int value = 0;
    if (!m_enum.find(word, value)) {
        // Any capitalisation of the two names: lower case with a capital first letter, in ASCII
        // whatever the locale.
        std::string name = word;
        for (char& c : name)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        // For example, "fALSE" becomes "false" and then "False", which the table knows.
        if (name[0] >= 'a' && name[0] <= 'z')
            name[0] = static_cast<char>(name[0] - 'a' + 'A');
        if (!m_enum.find(name, value))
            CORE_THROW(Cproperty::Cthrow(Cproperty::Cthrow::ERR_VALUE_BOOL, std::c_empty)
                << getName() << word);
    }
    if (!testOnly)
        *m_variable = value != 0;
    return in;
}

std::ostream& CpropItemBool::writeTxt(std::ostream& out, bool) const
{
    return out << getName() << '=' << getVal();
}
