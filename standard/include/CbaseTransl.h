#pragma once

#include "tarkel_0015_export.h"

#include <cstdint>
#include <iosfwd>
#include <map>
#include <mutex>
#include <string>
#include <vector>

/// A translation map: translation keys of the text tables (such as "CthrowBase::ERR_FILEOPEN")
/// to texts loaded from translation files. Two separate instances exist, one for exception texts
/// (`CthrowBase::getTranslator()`) and one for messages (`Ctranslator::getTranslator()`).
///
/// Every member that reads or changes the map holds the map's own mutex for its whole run.
class TARKEL_EXPORT CbaseTransl
{
public:
    /// One record of a text table: id, translation key and built-in German text. A table is an
    /// array ended by a record whose key is null.
    struct TtabTransl
    {
        std::int32_t id;
        const char* key;
        const char* text;
    };

    CbaseTransl();
    /// Copies the entries; the copy has a mutex of its own.
    CbaseTransl(const CbaseTransl& other);
    CbaseTransl& operator=(const CbaseTransl&) = delete;
    virtual ~CbaseTransl();

    /// The text stored for `key`, or "" when the key is absent. Never throws: an internal failure
    /// gives `errInternal()` followed by " (", the key and ")".
    std::string translate(const std::string& key) const;
    /// As above; a null pointer gives "".
    std::string translate(const char* key) const;

    /// Removes every entry.
    void trClear();
    /// Loads one translation file, found by `Ctools::fsSearchFile`. Returns false, leaving the
    /// map unchanged, when the file is not found or cannot be opened. Lines may end in CR LF.
    bool trInsertFile(const std::string& file);
    /// Stores `checkNL(text, true)` under `key`, replacing an earlier entry; returns `text`.
    std::string trInsertText(const std::string& key, const std::string& text);

    /// Number of entries (for tests and diagnostics).
    std::size_t size() const;

    /// Escape handling: a backslash followed by "n" becomes a line feed (a blank when `newline`
    /// is false); two or more backslashes before "n" lose their last one.
    static std::string checkNL(const std::string& text, bool newline);
    /// Puts parameter n in place of every "%n" with 0 <= n < parameters.size(); other "%" stay.
    static std::string params(const std::string& text, const std::vector<std::string>& parameters);
    /// "Der Schlüssel kann keinem Übersetzungstext zugeordnet werden. "
    static const std::string& errID();
    /// "Interner Fehler beim Erzeugen des Übersetzungstextes. "
    static const std::string& errInternal();

    /// The first record of `table` with `id`, or null; the walk stops at the first null key.
    static const TtabTransl* find(const TtabTransl* table, int id);
    /// The shared empty record (id 0, key and text null) that a failed search yields.
    static const TtabTransl& emptyRecord();

private:
    bool mapRead(const std::string& file);
    void mapRead(std::istream& in);

    mutable std::recursive_mutex m_mutex;
    std::map<std::string, std::string> m_map;
};
