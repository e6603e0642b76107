/*
 * Maps names to int values through a table of name-value entries. The table is either borrowed
 * from a static array that ends in an entry with a null name, or owned in two parallel vectors:
 * one of entries, and one of the strings their names point into. Every lookup scans the first
 * m_count entries of m_table in order. Appending or clearing switches to owned storage, and copies
 * re-point their owned entries at their own strings.
 */
#include "CpropertyEnum.h"

#include "Cproperty.h"

#include <utility>

CpropertyEnum::CpropertyEnum() = default;

// The table is borrowed, not copied, and must end with an entry whose name is null. Only the
// entries before it are counted, so two named entries and the terminator give a count of 2.
CpropertyEnum::CpropertyEnum(const Tenum* table)
    : m_table(table)
    , m_own(false)
{
    if (!table)
        return;
    while (table[m_count].name)
        ++m_count;
}

CpropertyEnum::CpropertyEnum(const CpropertyEnum& other)
    : m_table(other.m_table)
    , m_count(other.m_count)
    , m_own(other.m_own)
    , m_ownEntries(other.m_ownEntries)
    , m_ownNames(other.m_ownNames)
{
    // The copied entries still point at the other enumeration's names.
    if (m_own)
        useOwnEntries();
}

// Copy and swap: a throwing copy leaves this object as it was, and the old contents go with the
// copy's destructor.
CpropertyEnum& CpropertyEnum::operator=(const CpropertyEnum& other)
{
    if (&other != this) {
        CpropertyEnum copy(other);
        std::swap(m_table, copy.m_table);
        std::swap(m_count, copy.m_count);
        std::swap(m_own, copy.m_own);
        m_ownEntries.swap(copy.m_ownEntries);
        m_ownNames.swap(copy.m_ownNames);
        if (m_own)
            useOwnEntries();
    }
    return *this;
}

CpropertyEnum::~CpropertyEnum() = default;

// Owned names and entries grow in step, so entry i takes its name from string i. An empty list
// leaves a null table with count 0.
void CpropertyEnum::useOwnEntries()
{
    for (std::size_t i = 0; i < m_ownEntries.size(); ++i)
        m_ownEntries[i].name = m_ownNames[i].c_str();
    m_table = m_ownEntries.empty() ? nullptr : m_ownEntries.data();
    m_count = static_cast<unsigned int>(m_ownEntries.size());
}

// For duplicate names the first entry wins; on a miss value keeps what it held.
bool CpropertyEnum::find(const std::string& name, int& value) const
{
    for (unsigned int i = 0; i < m_count; ++i) {
        if (name == m_table[i].name) {
            value = m_table[i].value;
            return true;
        }
    }
    return false;
}

bool CpropertyEnum::find(int value, std::string& name) const
{
    for (unsigned int i = 0; i < m_count; ++i) {
        if (m_table[i].value == value) {
            name = m_table[i].name;
            return true;
        }
    }
    name.clear();
    return false;
}

std::string CpropertyEnum::getString(int value) const
{
    std::string name;
    find(value, name);
    return name;
}

// The message carries the highest valid index: with three entries, index 3 throws and reports 2.
void CpropertyEnum::checkIndex(unsigned int index) const
{
    if (index >= m_count)
        CORE_THROW(Cproperty::Cthrow(Cproperty::Cthrow::ERR_ENUM_IDX, std::c_empty)
            << std::to_string(m_count - 1));
}

std::string CpropertyEnum::getToken(unsigned int index) const
{
    if (m_count == 0)
        return std::string();
    checkIndex(index);
    return m_table[index].name;
}

int CpropertyEnum::getEnum(unsigned int index) const
{
    if (m_count == 0)
        return 0;
    checkIndex(index);
    return m_table[index].value;
}

int CpropertyEnum::getEnum(const std::string& name, bool throwIfMissing) const
{
    int value = 0;
    if (find(name, value))
        return value;
    if (throwIfMissing)
        CORE_THROW(Cproperty::Cthrow(Cproperty::Cthrow::ERR_ENUM_KEY, std::c_empty) << name);
    // A missing name falls back to the first entry's value, or to 0 when there are no entries.
    return getEnum(0u);
}

void CpropertyEnum::append(const std::string& name, int value)
{
    // The first append after a static table starts the own entries afresh (they are unused
    // until then); the static table's entries are no longer seen afterwards. Until both lists
    // have grown, the enumeration shows what it showed before.
    if (!m_own) {
        m_ownEntries.clear();
        m_ownNames.clear();
    }
    m_ownNames.push_back(name);
    // If the entry cannot be added, the name is taken back, so both lists keep the same length as
    // useOwnEntries expects.
    try {
        m_ownEntries.push_back(Tenum { m_ownNames.back().c_str(), value });
    } catch (...) {
        m_ownNames.pop_back();
        throw;
    }
    m_own = true;
    m_table = m_ownEntries.data();
    m_count = static_cast<unsigned int>(m_ownEntries.size());
}

void CpropertyEnum::clear()
{
    m_ownEntries.clear();
    m_ownNames.clear();
    m_own = true;
    useOwnEntries();
}
