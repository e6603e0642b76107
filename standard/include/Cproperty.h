#pragma once

#include "ClogDefs.h"
#include "CthrowPattern.h"
#include "tarkel_0015_export.h"

#include <iosfwd>
#include <locale>
#include <string>
#include <vector>

class Ccolor;
class CpropItem;
class CpropItemBool;
class CpropItemColor;
class CpropItemEnum;
class CpropItemEnumStr;
class CpropItemFileName;
class CpropItemPathName;
class CpropItemString;
class CpropItemStrings;
class CpropertyEnum;
class CpropertyHolder;
class CxmlNode;
template <class T> class CbaseVecN;
template <class T> struct Cvector2;
template <class T> struct Cvector3;
template <class T> struct Cvector4;
namespace core {
class CclassLock;
} // namespace core

/// The named group of typed settings of one owner object.
///
/// An owner derives from `Cproperty` and declares each setting once, in its constructor, with an
/// `appendToken` overload that binds an item to one of its own member variables; the value the
/// variable holds at that moment becomes the item's standard value. An owner binds items only to
/// its own members: an item keeps a plain pointer to its variable, which must live as long as
/// the set (also for the clones that `appendToken(const CpropItem&)` and `prCopyRefs` make,
/// which stay bound to the original variables). Items then write straight
/// into the owner's variables when a value is read; owners override `setCnfParams` to take new
/// values over and `getCnfParams` to bring the variables up to date before they are written.
///
/// Every set with a name other than "default" that was named with registration on is entered in
/// one process-wide registry (in registration order), so that all registered sets can be
/// written to or read from one configuration file in one call.
///
/// Concurrency: only the registry is shared between threads, under one re-entrant lock. The
/// whole-registry reads and writes hold that lock while they call each owner's `setCnfParams` or
/// `getCnfParams`, so an override must not register, rename or destroy sets (nor wait for a
/// thread that does). Items and variables of one set are not locked: a set is read, written
/// and changed from one thread at a time.
class TARKEL_EXPORT Cproperty
{
public:
    /// Errors of the sets and of all their items.
    class TARKEL_EXPORT Cthrow : public CthrowBase
    {
        CORE_THROW_MEMBERS(Cthrow, CthrowBase)

    public:
        enum {
            ERR_UNEXP_CHARS = 24,
            ERR_PROP_FORMAT,
            ERR_PROP_NAME,
            ERR_PROP_2NAME,
            ERR_PROP_TYPE,
            ERR_PROP_VSIZE,
            ERR_ENUM_IDX,
            ERR_ENUM_KEY,
            ERR_FORMAT_UNKN,
            ERR_FORMAT_STRING,
            ERR_FORMAT_BOOL,
            ERR_FORMAT_ENUM,
            ERR_FORMAT_COLOR,
            ERR_FORMAT_INT,
            ERR_FORMAT_FLOAT,
            ERR_FORMAT_UNSGN,
            ERR_FORMAT_VEC,
            ERR_FORMAT_VN_INT,
            ERR_FORMAT_VN_FLOAT,
            ERR_FORMAT_VN_UNSGN,
            ERR_VALUE_LIMIT,
            ERR_VALUE_BOOL,
            ERR_VALUE_ENUM,
            ERR_VALUE_COLRED,
            ERR_VALUE_COLGRN,
            ERR_VALUE_COLBLU
        };
    };

    /// Notation of real numbers: general (the stream's current format), fixed or scientific.
    enum enFloatFrmt { FLOAT_GENERAL = 0, FLOAT_FIXED = 1, FLOAT_SCIENTIFIC = 2 };

    using TpropList = std::vector<CpropItem*>;

    /// An unnamed ("default"), unregistered set. `holder` may be null and is not owned.
    explicit Cproperty(CpropertyHolder* holder);
    /// A set named `name` and registered (unless the name is "default").
    Cproperty(const std::string& name, CpropertyHolder* holder);
    /// Deletes the items and takes the set out of the registry.
    virtual ~Cproperty();

    /// Called after values were put into the items from outside (a text block, a one-line text,
    /// an XML element, `prSet`); an owner takes them over into its state here. The result is
    /// not used. May run under the registry lock: must not register, rename or destroy sets.
    virtual bool setCnfParams();
    /// Called before the items are written; an owner brings its bound variables up to date
    /// here. The result is not used. May run under the registry lock (see `setCnfParams`).
    virtual bool getCnfParams() const;

    // --- naming and registry ---

    /// Sets the name and the token "[" + name + "]". With `reg` false or the name "default" the
    /// set leaves the registry; otherwise it is appended to it unless registered already. A name
    /// that another registered set has is not refused: each such set gives one Warning (level
    /// 300) with the text of `Cthrow::ERR_PROP_2NAME`.
    void prSetName(const std::string& name, bool reg);
    std::string prGetName() const { return m_name; }
    std::string prGetToken() const { return m_token; }
    /// "default", the name of an unnamed set; a set of that name is never registered.
    static std::string prGetDefaultName();
    /// True while the set is in the registry.
    bool prIsRegistered() const;
    /// Takes the set out of the registry, then drops its block from the configured
    /// configuration file (`Cproperty_io::write` with an empty name and drop on). Throws
    /// `Cproperty_io::Cthrow` 50 when no configuration file is set (the set is then already out
    /// of the registry), and the other errors of that write.
    void prRemove();

    /// Copies items of `other` into this set: with `copyHolder` its holder, with `copyName` its
    /// name (leaving this set unregistered), with `clearItems` this set's items are deleted
    /// first; then a clone of each of `other`'s items (still bound to `other`'s variables) is
    /// appended, owned by this set.
    void prCopyRefs(Cproperty& other, bool clearItems, bool copyHolder, bool copyName);

    CpropertyHolder* prGetHolder() const { return m_holder; }
    /// The locale that the items imbue on the streams they format and parse with. It is the
    /// classic "C" locale unless an owner sets another, so that files read and write the same
    /// numbers whatever the user's locale.
    const std::locale& locGet() const { return m_locale; }
    void locSet(const std::locale& locale) { m_locale = locale; }

    // --- declaring items ---
    //
    // Each overload binds a new item to the owner's variable and to this set, takes the
    // variable's current value as the standard value, appends the item and returns it. Numeric
    // bounds are inclusive; equal bounds mean no limit. Keys are not checked for uniqueness (a
    // later item with the same key is never found by `prSearch`). Throws the allocator's
    // exception when memory runs out (nothing is appended then).

    CpropItem* appendToken(const std::string& key, char& value, char min, char max);
    CpropItem* appendToken(const std::string& key, short& value, short min, short max);
    CpropItem* appendToken(const std::string& key, long& value, long min, long max);
    CpropItem* appendToken(const std::string& key, int& value, int min, int max);
    /// The three unsigned types are written in hexadecimal ("0x" and 2, 4 or at least 8 digits).
    CpropItem* appendToken(
        const std::string& key, unsigned char& value, unsigned char min, unsigned char max);
    CpropItem* appendToken(
        const std::string& key, unsigned short& value, unsigned short min, unsigned short max);
    CpropItem* appendToken(
        const std::string& key, unsigned long& value, unsigned long min, unsigned long max);
    /// Reals in general notation (the stream's current format).
    CpropItem* appendToken(const std::string& key, float& value, float min, float max);
    CpropItem* appendToken(
        const std::string& key, float& value, enFloatFrmt notation, float min, float max);
    CpropItem* appendToken(const std::string& key, double& value, double min, double max);
    CpropItem* appendToken(
        const std::string& key, double& value, enFloatFrmt notation, double min, double max);
    /// Appends a clone of a ready item (bound to the same variable, same standard value and
    /// limits) owned by this set, and returns the clone.
    CpropItem* appendToken(const CpropItem& item);

    /// Vectors of variable length (`CpropItemVecN`), without bounds; long ones are written over
    /// several lines.
    CpropItem* appendToken(const std::string& key, CbaseVecN<short>& value);
    CpropItem* appendToken(const std::string& key, CbaseVecN<long>& value);
    CpropItem* appendToken(const std::string& key, CbaseVecN<int>& value);
    /// Real vectors in the given notation (`CpropItemVecNreal`).
    CpropItem* appendToken(const std::string& key, CbaseVecN<float>& value, enFloatFrmt notation);
    CpropItem* appendToken(const std::string& key, CbaseVecN<double>& value, enFloatFrmt notation);
    /// Vectors of fixed length (`CpropItemVecF`), without bounds.
    CpropItem* appendToken(const std::string& key, Cvector2<short>& value);
    CpropItem* appendToken(const std::string& key, Cvector3<short>& value);
    CpropItem* appendToken(const std::string& key, Cvector4<short>& value);
    CpropItem* appendToken(const std::string& key, Cvector2<long>& value);
    CpropItem* appendToken(const std::string& key, Cvector3<long>& value);
    CpropItem* appendToken(const std::string& key, Cvector4<long>& value);
    CpropItem* appendToken(const std::string& key, Cvector2<int>& value);
    CpropItem* appendToken(const std::string& key, Cvector3<int>& value);
    CpropItem* appendToken(const std::string& key, Cvector4<int>& value);
    /// Real vectors of fixed length in the given notation (`CpropItemVecFreal`).
    CpropItem* appendToken(const std::string& key, Cvector2<float>& value, enFloatFrmt notation);
    CpropItem* appendToken(const std::string& key, Cvector3<float>& value, enFloatFrmt notation);
    CpropItem* appendToken(const std::string& key, Cvector4<float>& value, enFloatFrmt notation);
    CpropItem* appendToken(const std::string& key, Cvector2<double>& value, enFloatFrmt notation);
    CpropItem* appendToken(const std::string& key, Cvector3<double>& value, enFloatFrmt notation);
    CpropItem* appendToken(const std::string& key, Cvector4<double>& value, enFloatFrmt notation);
    /// A colour, written as [ r g b ].
    CpropItemColor* appendToken(const std::string& key, Ccolor& value);

    /// A flag, written as "True" or "False".
    CpropItemBool* appendToken(const std::string& key, bool& value);
    /// A choice held as the integer value of one of `choices`' names, written as the name.
    /// `choices` must outlive the set.
    CpropItemEnum* appendToken(const std::string& key, int& value, const CpropertyEnum& choices);
    /// A choice held as the name itself. `choices` must outlive the set.
    CpropItemEnumStr* appendToken(
        const std::string& key, std::string& value, const CpropertyEnum& choices);
    /// Refused: a choice item keeps a reference to its enumeration, which a temporary would not
    /// outlive.
    CpropItemEnum* appendToken(const std::string& key, int& value, CpropertyEnum&& choices)
        = delete;
    CpropItemEnumStr* appendToken(
        const std::string& key, std::string& value, CpropertyEnum&& choices)
        = delete;
    /// A text, written in square brackets.
    CpropItemString* appendToken(const std::string& key, std::string& value);
    /// A list of texts, written as [[a][b]].
    CpropItemStrings* appendToken(const std::string& key, std::vector<std::string>& value);
    /// A file name whose chooser offers all files ("*").
    CpropItemFileName* appendTokenFileName(const std::string& key, std::string& value);
    /// A file name whose chooser offers the one file type `typeName` with the blank-separated
    /// `patterns` (such as "*.txt *.dat").
    CpropItemFileName* appendTokenFileName(const std::string& key, std::string& value,
        const std::string& typeName, const std::string& patterns);
    /// A directory name.
    CpropItemPathName* appendTokenPathName(const std::string& key, std::string& value);

    // --- finding and defaults ---

    const TpropList& prGetList() const { return m_items; }
    TpropList& prGetList() { return m_items; }
    /// The first item whose key equals `key` exactly (case-sensitive), or null.
    CpropItem* prSearch(const std::string& key);
    const CpropItem* prSearch(const std::string& key) const;
    /// Puts every item's standard value into its variable.
    void prStdSetVal();
    void prSetStdVariables() { prStdSetVal(); }
    /// Makes every variable's current value its item's standard value.
    void prStdSetStd();
    /// True when every variable holds its standard value (true for a set without items).
    bool prStdIsStd() const;

    // --- values from text ---

    /// Parses `text` as one entry "key=value" (blanks around "=" and white space around the
    /// entry allowed). With `check` the item only tests the value; otherwise it stores it and
    /// `setCnfParams` is called once. Throws `Cthrow::ERR_PROP_FORMAT` (25) when `text` is no
    /// entry, `Cthrow::ERR_PROP_NAME` (26) with the key when no item has it, and passes the
    /// item's errors through unchanged (`setCnfParams` is then not called); a second entry
    /// after the first is `ERR_UNEXP_CHARS` (24) from the item.
    void prSet(const std::string& text, bool check);
    /// `prSet(text, true)`: nothing changes.
    void prCheck(const std::string& text) { prSet(text, true); }

    // --- logging and translation ---

    /// Writes the set to the log, one message of `type` and level 0 per line: a header line with
    /// the name, for each visible item its key padded to the longest key of the set, a blank
    /// and its value text, and a closing line. `getCnfParams` is not called.
    void prLog(ClogDefs::enLogType type) const;
    /// Writes a template of the translation file: for each registered set and each of its items
    /// "<set>::<key>", two tabs, the translated name and, when there is one, "\n" and the tool
    /// tip (line feeds inside it escaped as "\n"); an empty line after each set. A relative
    /// `file` is taken from the working directory. The file is replaced as a whole or not at
    /// all: `CthrowBase::ERR_FILECREAT` (13) with the absolute path when it cannot be created,
    /// `CthrowBase::ERR_FILESAVE` (19) when writing it fails.
    static void wrtTranslFile(const std::string& file);

    // --- configuration files (text format unless the name ends in ".xml") ---
    //
    // Thin forwards to `Cproperty_io` (format chosen by the name, whole registry, configured
    // file name), `Cproperty_ioTxt` and `Cproperty_ioXML` bound to this set; their behaviour and
    // errors are documented there. An empty file name means the configured one.

    static std::string getConfigFile();
    static void setConfigFile(const std::string& file);
    static void cnfWriteAll(const std::string& file);
    static void cnfReadAll(const std::string& file);
    void cnfWrite(const std::string& file, bool drop) const;
    void cnfRead(const std::string& file);
    void cnfWriteTxt(std::ostream& out, bool header) const;
    void cnfWriteTxt(const std::string& file, bool drop) const;
    void cnfReadTxt(const std::string& file);
    void cnfReadTxt(std::istream& in, bool search);
    std::string cnfWriteLine(bool onlyChanged) const;
    void cnfReadLine(const std::string& line);
    void cnfWriteXML(std::ostream& out) const;
    void cnfReadXML(std::istream& in);
    void cnfWriteXML(const std::string& file, bool drop) const;
    void cnfReadXML(const std::string& file);
    void cnfWriteXML(CxmlNode& parent) const;
    void cnfReadXML(const CxmlNode& parent);

private:
    friend class Cproperty_io;
    friend class Cproperty_ioTxt;
    friend class Cproperty_ioXML;

    /// Assignment: holder, name (unregistered) and clones of all items of `other`.
    Cproperty& operator=(const Cproperty& other);
    /// The assignment, then the copy is appended to the registry whatever its name.
    Cproperty(const Cproperty& other);

    /// Reads one key up to its "=" (consumed). Leading white space is skipped; a byte of code 32
    /// or less, or 0x80 or more, ends the key word, after which only white space may come before
    /// the "="; otherwise, or at the end of the stream, the stream's fail bit is set. The
    /// stream's skip-white-space flag is restored afterwards.
    static std::istream& readKey(std::istream& in, std::string& key);

    CpropItem* searchItem(const std::string& key) const;
    /// Appends `item`, taking ownership; deletes it when appending fails.
    CpropItem* append(CpropItem* item);
    /// `append`, returning the item with its own type.
    template <class Item> Item* appendTyped(Item* item)
    {
        append(item);
        return item;
    }
    void deleteItems();
    /// Appends clones of `other`'s items; with `clear` the old items are deleted first.
    void cloneItemsOf(const Cproperty& other, bool clear);

    /// The registry: the registered sets in registration order. Call under `propLock()`.
    static std::vector<Cproperty*>& propContainer();
    /// The registry's re-entrant lock.
    static core::CclassLock& propLock();
    /// Removes this set from the registry (under the lock) when the registry exists.
    void unregister();
    /// Logs the Warning of a name that another registered set has.
    static void logDuplicateName(const std::string& name);

    TpropList m_items;
    std::string m_name;
    std::string m_token;
    std::locale m_locale;
    CpropertyHolder* m_holder;
};
