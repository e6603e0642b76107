/*
 * Binds a string variable to an item that writes it as key=[text] and reads back the text between
 * the brackets. An empty standard means the variable's value at construction becomes the standard.
 */
#include "CpropItemString.h"

#include "Cproperty.h"

#include <istream>
#include <ostream>

CpropItemString::CpropItemString(const std::string& key, const Cproperty& owner,
    std::string& variable, const std::string& standard)
    : CpropItem(key, owner)
    , m_variable(&variable)
    , m_standard(standard.empty() ? variable : standard)
{
}

CpropItemString::CpropItemString(const CpropItemString& other) = default;
CpropItemString::~CpropItemString() = default;

const char* CpropItemString::className()
{
    return "CpropItemString";
}

const char* CpropItemString::clName() const
{
    return className();
}

CpropItem* CpropItemString::clone() const
{
    return cloneOf(*this);
}

std::string CpropItemString::getVal() const
{
    return *m_variable;
}

// Takes the text as it is, without bracket parsing, and applies it to the holder only when asked.
void CpropItemString::setVal(const std::string& text, bool apply)
{
    *m_variable = text;
    if (apply)
        _setValApply(ownerHolder());
}

void CpropItemString::setStdValue()
{
    *m_variable = m_standard;
}

void CpropItemString::setStdFromVal()
{
    m_standard = *m_variable;
}

bool CpropItemString::isStdValue() const
{
    return *m_variable == m_standard;
}

std::istream& CpropItemString::testTxt(std::istream& in, bool more)
{
    return readValTxt(in, true, more);
}

std::istream& CpropItemString::readTxt(std::istream& in, bool more)
{
    return readValTxt(in, false, more);
}

std::istream& CpropItemString::readValTxt(std::istream& in, bool testOnly, bool more)
{
    char c = 0;
    in >> std::ws;
    // After optional white space, the text must open with [.
    if (!in.get(c) || c != '[')
        CORE_THROW(
            Cproperty::Cthrow(Cproperty::Cthrow::ERR_FORMAT_STRING, std::c_empty) << getName());
    std::string text;
    // Reads up to the first closing bracket, so the text itself may hold spaces.
    std::getline(in, text, ']');
    // Without a closing bracket the read stops at the end of the stream.
    if (in.eof()) {
        in.clear();
        CORE_THROW(
            Cproperty::Cthrow(Cproperty::Cthrow::ERR_FORMAT_STRING, std::c_empty) << getName());
    }
    if (!more)
        checkNothingFollows(in);
    if (!testOnly)
        *m_variable = text;
    return in;
}

std::ostream& CpropItemString::writeTxt(std::ostream& out, bool) const
{
    // A ] would end the text early on reading, and a line end is refused as well, so either makes
    // writing throw.
    checkStorable(*m_variable, "]\n");
    return out << getName() << "=[" << *m_variable << ']';
}
