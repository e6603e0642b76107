#pragma once

#include "tarkel_0015_export.h"

#include <deque>
#include <string>
#include <vector>

/// A table of named integer values: the choices of a choice item (`CpropItemEnum`,
/// `CpropItemEnumStr`), and of the flag item ("True" 1, "False" 0).
///
/// An enumeration either refers to a static table, an array of `Tenum` ended by an entry whose
/// name is null (the system's tables end with {nullptr, -1}; the table must outlive the
/// enumeration and every copy of it), or uses its own entries, built with `append`. Lookups are
/// linear in table order and the first match wins, so duplicate names or values resolve to the
/// earliest entry. Names are compared exactly (case-sensitive).
class TARKEL_EXPORT CpropertyEnum
{
public:
    /// One choice: its name and its value.
    struct Tenum
    {
        const char* name;
        int value;
    };

    /// Empty; `append` adds entries.
    CpropertyEnum();
    /// Uses `table` (not copied), up to its entry with a null name. A null `table` is empty.
    explicit CpropertyEnum(const Tenum* table);
    /// The same entries; own entries are copied, a static table is shared.
    CpropertyEnum(const CpropertyEnum& other);
    CpropertyEnum& operator=(const CpropertyEnum& other);
    virtual ~CpropertyEnum();

    /// The number of entries.
    unsigned int size() const { return m_count; }

    /// The value of the first entry named `name`; `value` is left unchanged and false returned
    /// when there is none.
    bool find(const std::string& name, int& value) const;
    /// The name of the first entry of `value`; `name` is cleared and false returned when there
    /// is none.
    bool find(int value, std::string& name) const;
    /// The name of `value`, empty when no entry has it.
    std::string getString(int value) const;

    /// The name of entry `index`; empty when the enumeration is empty. Throws
    /// `Cproperty::Cthrow::ERR_ENUM_IDX` (30, with the largest valid index) when `index` is
    /// `size()` or more in a non-empty enumeration.
    std::string getToken(unsigned int index) const;
    /// The value of entry `index`; 0 when the enumeration is empty. Throws `ERR_ENUM_IDX` like
    /// `getToken`.
    int getEnum(unsigned int index) const;
    /// The value of the entry named `name`. When there is none: `throwIfMissing` throws
    /// `Cproperty::Cthrow::ERR_ENUM_KEY` (31, with the name), otherwise the first entry's value
    /// (0 when empty) is returned.
    int getEnum(const std::string& name, bool throwIfMissing) const;

    /// Adds an entry with a copy of `name`. The enumeration then uses its own entries only: the
    /// entries of a static table given to the constructor are no longer seen.
    void append(const std::string& name, int value);
    /// Removes all entries (also the reference to a static table).
    void clear();

private:
    /// Points the own entries at the own names, and table and count at the own entries.
    void useOwnEntries();
    /// Throws `ERR_ENUM_IDX` when `index` is out of range (the enumeration is not empty).
    void checkIndex(unsigned int index) const;

    const Tenum* m_table = nullptr;
    unsigned int m_count = 0;
    /// True when the own entries are in use (from the default constructor, `append`, `clear`).
    bool m_own = true;
    std::vector<Tenum> m_ownEntries;
    // A deque keeps its strings in place when it grows, so the entries' name pointers stay valid.
    std::deque<std::string> m_ownNames;
};
