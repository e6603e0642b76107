/*
 * Binds an int to a choice table, reading a choice by its name and writing the name of the current
 * number. In word mode a name is one word delimited by white space, and it must end the text
 * unless more follows; otherwise the rest of the line is the name. Reading and testing share
 * parseChoice and differ only in storing the number.
 */
#include "CpropItemEnum.h"

#include "Cproperty.h"
#include "CpropertyEnum.h"

#include <istream>
#include <ostream>

CpropItemEnum::CpropItemEnum(const CpropertyEnum& choices, const std::string& key,
    const Cproperty& owner, int& variable, int standard)
    : CpropItem(key, owner)
    , m_variable(&variable)
    , m_standard(standard)
    , m_enum(&choices)
{
}

CpropItemEnum::CpropItemEnum(const CpropItemEnum& other) = default;
CpropItemEnum::~CpropItemEnum() = default;

const char* CpropItemEnum::className()
{
    return "CpropItemEnum";
}

const char* CpropItemEnum::clName() const
{
    return className();
}

CpropItem* CpropItemEnum::clone() const
{
    // The word mode travels with the clone: it must read what the original writes.
    return cloneOf(*this);
}

const CpropertyEnum& CpropItemEnum::getEnumeration() const
{
    return *m_enum;
}

std::string CpropItemEnum::getVal() const
{
    return m_enum->getString(*m_variable);
}

void CpropItemEnum::setVal(const std::string& text, bool apply)
{
    setValFromText(text, apply);
}

void CpropItemEnum::setStdValue()
{
    *m_variable = m_standard;
}

void CpropItemEnum::setStdFromVal()
{
    m_standard = *m_variable;
}

bool CpropItemEnum::isStdValue() const
{
    return *m_variable == m_standard;
}

std::istream& CpropItemEnum::testTxt(std::istream& in, bool more)
{
    return readValTxt(in, true, more);
}

std::istream& CpropItemEnum::readTxt(std::istream& in, bool more)
{
    return readValTxt(in, false, more);
}

int CpropItemEnum::parseChoice(std::istream& in, bool more, std::string& name) const
{
    name.clear();
    in >> std::ws;
    if (m_wordMode) {
        in >> name;
        // A real failure with data left in the stream is a format error; failing only because the
        // stream ran out is not.
        if (in.fail() && !in.eof()) {
            in.clear();
            CORE_THROW(
                Cproperty::Cthrow(Cproperty::Cthrow::ERR_FORMAT_ENUM, std::c_empty) << getName());
        }
        // An empty stream gives an empty name, which the lookup below refuses.
        in.clear(in.rdstate() & ~std::ios_base::failbit);
        if (!more)
            checkNothingFollows(in);
    } else {
        // Outside word mode the name runs to the line end, spaces included, and is not checked for
        // trailing text.
        std::getline(in, name);
        in.clear(in.rdstate() & ~std::ios_base::failbit);
    }

    int value = 0;
    // For example, a name missing from the table raises the value error quoting that name.
    if (!m_enum->find(name, value))
        CORE_THROW(Cproperty::Cthrow(Cproperty::Cthrow::ERR_VALUE_ENUM, std::c_empty)
            << getName() << name);
    return value;
}

std::istream& CpropItemEnum::readValTxt(std::istream& in, bool testOnly, bool more)
{
    std::string name;
    const int value = parseChoice(in, more, name);
    if (!testOnly)
        *m_variable = value;
    return in;
}

std::ostream& CpropItemEnum::writeTxt(std::ostream& out, bool) const
{
    return out << getName() << '=' << getVal();
}
