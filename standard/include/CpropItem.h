#pragma once

#include "tarkel_0015_export.h"

#include <ios>
#include <iosfwd>
#include <locale>
#include <string>

class Cproperty;
class CpropertyHolder;

/// One item of a property set: a configuration key bound to a variable of the set's owner, with
/// a standard (default) value and the conversion of the variable to and from text.
///
/// Items are created and owned by their set (`Cproperty::appendToken`) and hold a plain pointer
/// to the owner's variable, which must outlive them. All parse and range errors are
/// `Cproperty::Cthrow` and leave the variable unchanged.
///
/// Calling conventions shared by every item kind:
/// - `readTxt(stream, more)` parses a value text and stores it, `testTxt(stream, more)` only
///   parses and checks it. With `more` false the value must be followed by nothing but white
///   space (line ends included) up to the end of the stream, else `ERR_UNEXP_CHARS` (24) names
///   what follows; with `more` true the stream is left just after the value.
/// - `getVal()` gives the value text, `setVal(text, apply)` parses a whole text as the value;
///   with `apply` the set's holder is then asked to take the change over.
/// - `writeTxt` writes the key, "=" and the value text, without blanks or line end.
///
/// Items take no lock: one set is read and changed from one thread at a time.
class TARKEL_EXPORT CpropItem
{
public:
    /// An item without owner (its translated name and tool tip are then its key).
    explicit CpropItem(const std::string& key);
    CpropItem(const std::string& key, const Cproperty& owner);
    /// Copies key, flags and owner.
    CpropItem(const CpropItem& other);
    CpropItem& operator=(const CpropItem& other);
    virtual ~CpropItem();

    /// The class name ("CpropItemVal", "CpropItemValHex", ...).
    virtual const char* clName() const = 0;
    /// The type code: 0x10000 marks a scalar number, 0x20000 a fixed-size vector, 0x40000 a
    /// variable-size vector, one low bit the element type (char 0x1, short 0x2, long 0x4, int 0x8,
    /// unsigned char 0x10, unsigned short 0x20, unsigned long 0x40, float 0x80, double 0x100).
    /// Text, flag and choice items report 0.
    virtual unsigned long clType() const;
    /// A new item of the same class bound to the same variable and owner, with the same
    /// standard value and limits; the caller owns it.
    virtual CpropItem* clone() const = 0;
    /// The value text (what `writeTxt` puts after "=").
    virtual std::string getVal() const = 0;
    /// Parses `text` as the whole value and stores it; with `apply`, then runs the apply step
    /// with the owner's holder. Throws `Cproperty::Cthrow` (variable unchanged).
    virtual void setVal(const std::string& text, bool apply) = 0;
    /// Variable := standard value.
    virtual void setStdValue() = 0;
    /// Standard value := variable.
    virtual void setStdFromVal() = 0;
    /// True when the variable equals the standard value (exact comparison).
    virtual bool isStdValue() const = 0;
    /// True when `writeTxt` spreads the value over several lines (long vectors).
    virtual bool isMultiLine() const;
    /// Parses a value from `in` and checks it without storing. Throws `Cproperty::Cthrow`.
    virtual std::istream& testTxt(std::istream& in, bool more) = 0;
    /// Parses a value from `in` and stores it. Throws `Cproperty::Cthrow` (variable unchanged).
    virtual std::istream& readTxt(std::istream& in, bool more) = 0;
    /// Writes key, "=" and the value text. `singleLine` keeps multi-line items on one line.
    virtual std::ostream& writeTxt(std::ostream& out, bool singleLine) const = 0;
    /// Writes the value text (`getVal()`); the flag is ignored here.
    virtual std::ostream& writeVal(std::ostream& out, bool singleLine) const;

    /// The key.
    std::string getName() const { return m_key; }
    /// The display name: the text of the translation "<set name>::<key>" before its first line
    /// feed; the key when there is no owner or no translation.
    std::string getTranslName() const;
    /// The tool tip: the text of that translation after its first line feed; empty when there is
    /// none.
    std::string getTranslToolTip() const;

    /// Flags for user interfaces; nothing in the library acts on them. Visible after
    /// construction, not read-only.
    bool visible() const { return m_visible; }
    void visible(bool on) { m_visible = on; }
    bool readOnly() const { return m_readOnly; }
    void readOnly(bool on) { m_readOnly = on; }

    /// The owning set, null for an item made with the key-only constructor.
    const Cproperty* getProperty() const { return m_owner; }

protected:
    /// Restores a stream's format flags (not its precision or fill) when it goes out of scope.
    class CkeepFlags
    {
    public:
        explicit CkeepFlags(std::ios_base& stream)
            : m_stream(stream)
            , m_flags(stream.flags())
        {
        }
        ~CkeepFlags() { m_stream.flags(m_flags); }
        CkeepFlags(const CkeepFlags&) = delete;
        CkeepFlags& operator=(const CkeepFlags&) = delete;

    private:
        std::ios_base& m_stream;
        std::ios_base::fmtflags m_flags;
    };

    /// The apply step of `setVal`: nothing without holder; otherwise, when the holder is ready,
    /// `holderApply` runs and a `CthrowBase` from it is logged as a Warning (level 300) with its
    /// extended text instead of propagating.
    static void _setValApply(CpropertyHolder* holder);
    /// The owner's holder, or null.
    CpropertyHolder* ownerHolder() const;
    /// The owner's locale, or the classic locale without owner.
    std::locale ownerLocale() const;

    /// The trailing check of a value read with `more` false: skips white space and reads the rest
    /// of the stream up to a line end; when that stopped at a line end or produced characters,
    /// clears the stream state and throws `ERR_UNEXP_CHARS` with the key and the text read.
    void checkNothingFollows(std::istream& in) const;
    /// Clears the stream state and consumes the rest of the current line (after a format error).
    static void skipLine(std::istream& in);
    /// What `clone` returns for most items: a copy of `item` (same key, owner, variable,
    /// standard value and settings) that is visible and not read-only, like a new item.
    template <class Item> static CpropItem* cloneOf(const Item& item)
    {
        Item* copy = new Item(item);
        copy->m_visible = true;
        copy->m_readOnly = false;
        return copy;
    }
    /// The common `setVal`: parses the whole `text` with `readTxt(stream, false)` and, with
    /// `apply`, runs the apply step with the owner's holder.
    void setValFromText(const std::string& text, bool apply);
    /// Refuses to write a text that could not be read back: throws
    /// `Cproperty::Cthrow::ERR_FORMAT_STRING` (33) with the key when `text` contains one of the
    /// characters of `forbidden`.
    void checkStorable(const std::string& text, const char* forbidden) const;

private:
    friend class Cproperty;
    /// Sets the owner (for the set that takes a clone over).
    void setProperty(const Cproperty& owner) { m_owner = &owner; }

    std::string m_key;
    bool m_visible = true;
    bool m_readOnly = false;
    const Cproperty* m_owner = nullptr;
};
