#pragma once

#include "Cproperty.h"
#include "tarkel_0015_export.h"

#include <iosfwd>
#include <string>

namespace platform {
class CfileStream;
}

/// Stores property sets in configuration files and reads them back: one set bound to the
/// object, or all registered sets at once (the static members).
///
/// Two formats, chosen by the file name: a name whose extension is ".xml" exactly (lower case)
/// holds XML (`Cproperty_ioXML`), every other name the text format (`Cproperty_ioTxt`). An
/// empty file name means the configured one (`setConfigFile`); when none is configured the
/// operations throw `Cthrow::ERR_PROP_FILENAME` (50). Relative names are taken from the
/// working directory.
///
/// Every file is written through a unique temporary file in its own directory that is flushed
/// and renamed over the old file in one step: when anything fails the old file stays as it was
/// and the operation throws.
///
/// Objects are short-lived and bound to one set, which must outlive them. Reading changes the
/// set's variables and calls its `setCnfParams`, so the set must not be a const object. Single
/// sets are read and written without a lock (the set must not change meanwhile); the whole-
/// registry operations hold the registry lock while they read or write each set.
class TARKEL_EXPORT Cproperty_io
{
public:
    /// Errors of the configuration files. Also raised with the ids of `Cproperty::Cthrow`.
    class TARKEL_EXPORT Cthrow : public Cproperty::Cthrow
    {
        CORE_THROW_MEMBERS(Cthrow, Cproperty::Cthrow)

    public:
        enum {
            ERR_PROP_FILENAME = 50, ///< no file name given and none configured
            ERR_PROP_FILEOPEN, ///< %0: the absolute name of a file that cannot be read
            ERR_PROP_FILECREATE, ///< %0: the absolute name of a file that cannot be written
            ERR_XML_CRITICAL, ///< %0: line, %1: the parser's message (not raised)
            ERR_XML_PROPNAME, ///< %0: line, %1: the set's name (not raised)
            ERR_XML_PROPATTR, ///< %0: line, %1: attribute, %2: the set's name (not raised)
            ERR_XML_PROPVAL ///< %0: line, %1: the set's name, %2: the value (not raised)
        };
    };

    /// Binds the object to `set` (not owned).
    explicit Cproperty_io(const Cproperty& set);
    Cproperty_io(const Cproperty_io& other) = default;
    Cproperty_io& operator=(const Cproperty_io& other) = default;
    virtual ~Cproperty_io();

    /// Does nothing here; the formats write the set to `out`.
    virtual void write(std::ostream& out) const;
    /// Replaces the set's block (text) or element (XML) in `file`, or with `drop` removes it;
    /// a missing file is created. Throws `Cthrow` 50 without a name, 51 when an existing file
    /// cannot be read, 52 (the absolute name and the system's error text as extra
    /// information) when the new file cannot be written; the XML form also throws the XML
    /// reader's `CxmlThrow` for an old file that is not well-formed. The old file is then
    /// unchanged.
    virtual void write(const std::string& file, bool drop) const;
    /// Does nothing here; the formats read the set from `in`.
    virtual void read(std::istream& in) const;
    /// Reads the set from `file` in the format its name selects. Throws `Cthrow` 50 without a
    /// name, 51 with the absolute name when the file cannot be opened, and what the format's
    /// stream read throws.
    virtual void read(const std::string& file) const;

    /// Sets the configured file name, used wherever a file name is empty. Thread-safe.
    static void setConfigFile(const std::string& file);
    /// The configured file name; empty when none was ever set.
    static std::string getConfigFile();

    /// Writes all registered sets, in registry order, to `file` in the format its name
    /// selects, replacing the whole file. Throws 50 without a name and 52 when the file cannot
    /// be written (the old file is then unchanged).
    static void writeAll(const std::string& file);
    /// Reads every registered set from `file` in the format its name selects; a set without a
    /// block or element keeps its values. Throws 50 without a name, 51 when the file cannot be
    /// opened, and what the format's read throws.
    static void readAll(const std::string& file);
    /// `writeAll` in the text format whatever the name.
    static void writeAllTxt(const std::string& file);
    /// `readAll` in the text format whatever the name: each set finds its own block wherever
    /// it stands and gets `setCnfParams` also without one.
    static void readAllTxt(const std::string& file);
    /// `writeAll` in the XML format whatever the name: root "Configuration" with one "property"
    /// element per set.
    static void writeAllXML(const std::string& file);
    /// `readAll` in the XML format whatever the name. The document is parsed before the
    /// registry lock is taken; throws `CxmlThrow` when it is not well-formed (no set is read
    /// then) and passes an item's error on (the sets before it have been read).
    static void readAllXML(const std::string& file);

    /// `Cproperty::readKey`: reads one key up to its "=".
    static std::istream& readKey(std::istream& in, std::string& key);

protected:
    /// `file`, or the configured name when `file` is empty. Throws 50 when both are empty.
    static std::string nameOrConfigured(const std::string& file);
    /// `nameOrConfigured(file)` made absolute and normalised.
    static std::string absoluteName(const std::string& file);
    /// True when `file` selects the XML format (extension ".xml" exactly).
    static bool isXmlName(const std::string& file);
    /// Writes `content` as the whole file `absFile` through a temporary file beside it.
    /// Throws 52 with `absFile` and the system's error text; the old file is then unchanged.
    static void writeFile(const std::string& absFile, const std::string& content);
    /// Reads the whole file `absFile` into `content`. False (nothing read) when the file does
    /// not exist; throws 51 when it exists but cannot be read.
    static bool readFileIfExists(const std::string& absFile, std::string& content);
    /// Opens `absFile` for reading into `in` (close-on-exec); throws 51 with the name when that
    /// fails.
    static void openForReading(const std::string& absFile, platform::CfileStream& in);

    /// The set the object works on. Writers use it as const; readers change its items.
    Cproperty& set() const { return *m_set; }

private:
    Cproperty* m_set;
};
