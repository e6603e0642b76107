/*
 * Holds a named set of property items, each bound to a caller's variable, together with a
 * process-wide registry of named sets guarded by a lock. The appendToken overloads pick the item
 * class and type code for the variable's type, take the variable's current value as its standard
 * and hand the new item to append, after which the set owns it and deletes it in deleteItems.
 * prSet splits "key=value" text with readKey, finds the item by name and lets it read or test the
 * rest. Copying clones every item and rebinds the clones to the new set, and wrtTranslFile walks
 * all registered sets to write a translation template.
 */
#include "Cproperty.h"

#include "Clog.h"
#include "CpropItem.h"
#include "CpropItemBool.h"
#include "CpropItemColor.h"
#include "CpropItemEnum.h"
#include "CpropItemEnumStr.h"
#include "CpropItemFileName.h"
#include "CpropItemPathName.h"
#include "CpropItemString.h"
#include "CpropItemStrings.h"
#include "CpropItemVal.h"
#include "CpropItemValHex.h"
#include "CpropItemValReal.h"
#include "CpropItemVecFreal.h"
#include "CpropItemVecNreal.h"
#include "Csingleton.h"
#include "Ctools.h"

#include <algorithm>
#include <memory>
#include <sstream>

// In the table below, each Cthrow code has an identifier and a German message whose %0, %1 and so
// on take the values streamed into the Cthrow in that order, as parseValue streams a name and then
// a size; the all-null row closes it.
CORE_THROW_DEFINE(Cproperty::Cthrow, Cthrow, CthrowBase)

const CbaseTransl::TtabTransl Cproperty::Cthrow::errStr[] = {
    { 24, "Cproperty::Cthrow::ERR_UNEXP_CHARS",
        "Der Property-String '%0' enthält unerwartete Daten nach '%1'!" },
    { 25, "Cproperty::Cthrow::ERR_PROP_FORMAT",
        "Ungültiger Property-String ('Attribut=Wert' erwartet)!" },
    { 26, "Cproperty::Cthrow::ERR_PROP_NAME", "Ungültiger bzw. unbekannter Property-Name '%0'!" },
    { 27, "Cproperty::Cthrow::ERR_PROP_2NAME",
        "Property mit dem Namen '%0' ist bereits registriert!" },
    { 28, "Cproperty::Cthrow::ERR_PROP_TYPE",
        "Property '%0' mit unterschiedlichen Typen (%1 != %2)!" },
    { 29, "Cproperty::Cthrow::ERR_PROP_VSIZE",
        "Property '%0' ist ein Vektor mit fixer Grösse %1!" },
    { 30, "Cproperty::Cthrow::ERR_ENUM_IDX",
        "Index ausserhalb des zulässigen Bereichs von [0,%0]!" },
    { 31, "Cproperty::Cthrow::ERR_ENUM_KEY", "Kann '%0' in Enum-Liste nicht finden!" },
    { 32, "Cproperty::Cthrow::ERR_FORMAT_UNKN", "Kann Property '%0' nicht lesen!" },
    { 33, "Cproperty::Cthrow::ERR_FORMAT_STRING",
        "Property '%0' String-Wert erwartet, z.B. '[huhu]'!" },
    { 34, "Cproperty::Cthrow::ERR_FORMAT_BOOL",
        "Property '%0' Boolean-Wert erwartet, 'True' bzw. 'False'!" },
    { 35, "Cproperty::Cthrow::ERR_FORMAT_ENUM", "Property '%0' Enum-String-Wert erwartet!" },
    { 36, "Cproperty::Cthrow::ERR_FORMAT_COLOR",
        "Property '%0' Farb-Wert erwartet, z.B. '[ r g b ]'!" },
    { 37, "Cproperty::Cthrow::ERR_FORMAT_INT",
        "Property '%0' Integer_Wert erwartet, z.B. '-128!'" },
    { 38, "Cproperty::Cthrow::ERR_FORMAT_FLOAT",
        "Property '%0' Floating-Point-Wert erwartet, z.B. '0.348'!" },
    { 39, "Cproperty::Cthrow::ERR_FORMAT_UNSGN",
        "Property '%0' Unsigned-Integer-Wert erwartet, z.B. '0xFFFFFFF7'!" },
    { 40, "Cproperty::Cthrow::ERR_FORMAT_VEC",
        "Property '%0' ist ein Vektor! Das vorgeschriebene Format ist '[v1 v2 ... vn ]'!" },
    { 41, "Cproperty::Cthrow::ERR_FORMAT_VN_INT",
        "Property '%0' ist ein Integer-Vektor! Der %1. Wert ist ungültig!" },
    { 42, "Cproperty::Cthrow::ERR_FORMAT_VN_FLOAT",
        "Property '%0' ist ein Floating-Point-Vektor! Der %1. Wert ist ungültig!" },
    { 43, "Cproperty::Cthrow::ERR_FORMAT_VN_UNSGN",
        "Property '%0' ist ein Unsigned-Int-Vektor! Der %1. Wert ist ungültig!" },
    { 44, "Cproperty::Cthrow::ERR_VALUE_LIMIT",
        "Wert %0 für Property '%1' ausserhalb des Bereichs von [%2,%3]!" },
    { 45, "Cproperty::Cthrow::ERR_VALUE_BOOL",
        "Property '%0' Boolean-Wert erwartet, 'True' bzw. 'False'! '%1' ist ungültig!" },
    { 46, "Cproperty::Cthrow::ERR_VALUE_ENUM",
        "Property '%0' Enum-String-Wert erwartet! '%1' ist ungültig!" },
    { 47, "Cproperty::Cthrow::ERR_VALUE_COLRED",
        "Rot-Wert '%1' des Color-Properties '%0' ausserhalb des Bereichs von [0,255]!" },
    { 48, "Cproperty::Cthrow::ERR_VALUE_COLGRN",
        "Grün-Wert '%1' des Color-Properties '%0' ausserhalb des Bereichs von [0,255]!" },
    { 49, "Cproperty::Cthrow::ERR_VALUE_COLBLU",
        "Blau-Wert '%1' des Color-Properties '%0' ausserhalb des Bereichs von [0,255]!" },
    { 0, nullptr, nullptr }
};

namespace {

// A tool tip as one line of a translation file: its line feeds as the escape "\n".
std::string escapeLineFeeds(const std::string& text)
{
    // A text of a, line feed, b becomes a, backslash, n, b; other characters pass through
    // unchanged.
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        if (c == '\n')
            escaped += "\\n";
        else
            escaped += c;
    }
    return escaped;
}

// The registry of named sets. Sets are not owned: each one takes itself out when destroyed.
struct CpropRegistry
{
    // Raw pointers; entries are added and removed only while propLock is held.
    std::vector<Cproperty*> sets;
};

// Destroyed by the exit pool at priority 0; a set named after that creates it anew.
using TregistryInstance = core::Csingleton<CpropRegistry, 0>;

core::CclassLock s_registryLock;

// A set with this name is kept out of the registry by prSetName.
const char* const s_defaultName = "default";

} // namespace

std::vector<Cproperty*>& Cproperty::propContainer()
{
    // Creates the registry on first use; each caller in this file holds propLock while using the
    // vector.
    return TregistryInstance::instance().sets;
}

core::CclassLock& Cproperty::propLock()
{
    return s_registryLock;
}

// --- construction ---

Cproperty::Cproperty(CpropertyHolder* holder)
    : m_name(s_defaultName)
    , m_token(std::string("[") + s_defaultName + "]")
    , m_locale(std::locale::classic())
    , m_holder(holder)
{
}

Cproperty::Cproperty(const std::string& name, CpropertyHolder* holder)
    : Cproperty(holder)
{
    // Registers the set unless the name is "default".
    prSetName(name, true);
}

Cproperty::Cproperty(const Cproperty& other)
    : Cproperty(other.m_holder)
{
    *this = other;
    // The assignment above leaves the set out of the registry, so the copy is added here under the
    // lock, whatever its name.
    core::CclassLockGuard guard(propLock());
    propContainer().push_back(this);
}

Cproperty& Cproperty::operator=(const Cproperty& other)
{
    if (&other == this)
        return *this;
    // prSetName with reg false takes this set out of the registry; all current items are deleted
    // and replaced by clones of the other set's items.
    m_holder = other.m_holder;
    prSetName(other.m_name, false);
    cloneItemsOf(other, true);
    return *this;
}

Cproperty::~Cproperty()
{
    // The items are owned and deleted here; unregister keeps the registry from holding a pointer
    // to a destroyed set.
    deleteItems();
    unregister();
}

bool Cproperty::setCnfParams()
{
    // Returns true and does nothing here; prSet calls it after each stored value.
    return true;
}

bool Cproperty::getCnfParams() const
{
    return true;
}

// --- naming and registry ---

std::string Cproperty::prGetDefaultName()
{
    // The name that keeps a set out of the registry.
    return s_defaultName;
}

void Cproperty::unregister()
{
    core::CclassLockGuard guard(propLock());
    // Sets destroyed after the registry at exit must not create it again.
    if (!TregistryInstance::exists())
        return;
    std::vector<Cproperty*>& sets = propContainer();
    // Removes every entry for this set, not just the first.
    sets.erase(std::remove(sets.begin(), sets.end(), this), sets.end());
}

bool Cproperty::prIsRegistered() const
{
    core::CclassLockGuard guard(propLock());
    // Answers false without creating the registry once it has been destroyed at exit.
    if (!TregistryInstance::exists())
        return false;
    const std::vector<Cproperty*>& sets = propContainer();
    return std::find(sets.begin(), sets.end(), this) != sets.end();
}

void Cproperty::prSetName(const std::string& name, bool reg)
{
    m_name = name;
    m_token = "[" + name + "]";
    // Both cases end unregistered: reg false or the name "default" removes the set, so renaming a
    // registered set to "default" drops it.
    if (!reg || name == s_defaultName) {
        unregister();
        return;
    }

    // Sets sharing the name are counted, not refused: this set is still registered, and one
    // warning is logged per other set with that name.
    std::size_t duplicates = 0;
    {
        core::CclassLockGuard guard(propLock());
        std::vector<Cproperty*>& sets = propContainer();
        for (const Cproperty* set : sets)
            if (set != this && set->m_name == name)
                ++duplicates;
        // Adding only when absent keeps a renamed set from appearing twice.
        if (std::find(sets.begin(), sets.end(), this) == sets.end())
            sets.push_back(this);
    }
    // Logged after the registry lock is released: a log sink never waits for the registry.
    for (std::size_t i = 0; i < duplicates; ++i)
        logDuplicateName(name);
}

void Cproperty::prCopyRefs(Cproperty& other, bool clearItems, bool copyHolder, bool copyName)
{
    // other is only read; clearItems false appends the clones after the existing items.
    if (copyHolder)
        m_holder = other.m_holder;
    if (copyName)
        prSetName(other.m_name, false);
    cloneItemsOf(other, clearItems);
}

// --- items ---

CpropItem* Cproperty::append(CpropItem* item)
{
    // The set takes ownership even if push_back throws: the unique_ptr then deletes the item.
    std::unique_ptr<CpropItem> owned(item);
    m_items.push_back(owned.get());
    return owned.release();
}

void Cproperty::deleteItems()
{
    for (CpropItem* item : m_items)
        delete item;
    m_items.clear();
}

void Cproperty::cloneItemsOf(const Cproperty& other, bool clear)
{
    // Clones first, so that a set copied onto itself and a failed allocation leave the list
    // as it was.
    std::vector<std::unique_ptr<CpropItem>> clones;
    clones.reserve(other.m_items.size());
    for (const CpropItem* item : other.m_items) {
        clones.emplace_back(item->clone());
        // Each clone is rebound to this set before it is kept.
        clones.back()->setProperty(*this);
    }
    // Capacity is reserved before deleteItems, so the pushes below cannot fail after the old items
    // are gone.
    m_items.reserve((clear ? 0 : m_items.size()) + clones.size());
    if (clear)
        deleteItems();
    for (std::unique_ptr<CpropItem>& clone : clones)
        m_items.push_back(clone.release());
}

CpropItem* Cproperty::appendToken(const std::string& key, char& value, char min, char max)
{
    // The variable's current value becomes the item's standard; the type codes run from 65537 for
    // char up to 65792 for double.
    return append(new CpropItemVal<char, 65537>(key, *this, value, value, min, max));
}

CpropItem* Cproperty::appendToken(const std::string& key, short& value, short min, short max)
{
    return append(new CpropItemVal<short, 65538>(key, *this, value, value, min, max));
}

CpropItem* Cproperty::appendToken(const std::string& key, long& value, long min, long max)
{
    return append(new CpropItemVal<long, 65540>(key, *this, value, value, min, max));
}

CpropItem* Cproperty::appendToken(const std::string& key, int& value, int min, int max)
{
    return append(new CpropItemVal<int, 65544>(key, *this, value, value, min, max));
}

CpropItem* Cproperty::appendToken(
    const std::string& key, unsigned char& value, unsigned char min, unsigned char max)
{
    // Unsigned types get CpropItemValHex items.
    return append(new CpropItemValHex<unsigned char, 65552>(key, *this, value, value, min, max));
}

CpropItem* Cproperty::appendToken(
    const std::string& key, unsigned short& value, unsigned short min, unsigned short max)
{
    return append(new CpropItemValHex<unsigned short, 65568>(key, *this, value, value, min, max));
}

CpropItem* Cproperty::appendToken(
    const std::string& key, unsigned long& value, unsigned long min, unsigned long max)
{
    return append(new CpropItemValHex<unsigned long, 65600>(key, *this, value, value, min, max));
}

CpropItem* Cproperty::appendToken(const std::string& key, float& value, float min, float max)
{
    // Without a notation the general float format is used.
    return appendToken(key, value, FLOAT_GENERAL, min, max);
}

CpropItem* Cproperty::appendToken(
    const std::string& key, float& value, enFloatFrmt notation, float min, float max)
{
    return append(new CpropItemValReal<float, 65664>(notation, key, *this, value, value, min, max));
}

CpropItem* Cproperty::appendToken(const std::string& key, double& value, double min, double max)
{
    return appendToken(key, value, FLOAT_GENERAL, min, max);
}

CpropItem* Cproperty::appendToken(
    const std::string& key, double& value, enFloatFrmt notation, double min, double max)
{
    return append(
        new CpropItemValReal<double, 65792>(notation, key, *this, value, value, min, max));
}

CpropItem* Cproperty::appendToken(const CpropItem& item)
{
    // The clone, not item, is stored, and it is rebound to this set before append takes it over.
    std::unique_ptr<CpropItem> clone(item.clone());
    clone->setProperty(*this);
    return append(clone.release());
}

CpropItem* Cproperty::appendToken(const std::string& key, CbaseVecN<short>& value)
{
    // Integer CbaseVecN elements use the plain writer; float and double ones get CpropItemVecNreal
    // with the given notation.
    return append(new CpropItemVecN<CbaseVecN<short>, 262146>(key, *this, value, value));
}

CpropItem* Cproperty::appendToken(const std::string& key, CbaseVecN<long>& value)
{
    return append(new CpropItemVecN<CbaseVecN<long>, 262148>(key, *this, value, value));
}

CpropItem* Cproperty::appendToken(const std::string& key, CbaseVecN<int>& value)
{
    return append(new CpropItemVecN<CbaseVecN<int>, 262152>(key, *this, value, value));
}

CpropItem* Cproperty::appendToken(
    const std::string& key, CbaseVecN<float>& value, enFloatFrmt notation)
{
    return append(
        new CpropItemVecNreal<CbaseVecN<float>, 262272>(notation, key, *this, value, value));
}

CpropItem* Cproperty::appendToken(
    const std::string& key, CbaseVecN<double>& value, enFloatFrmt notation)
{
    return append(
        new CpropItemVecNreal<CbaseVecN<double>, 262400>(notation, key, *this, value, value));
}

CpropItem* Cproperty::appendToken(const std::string& key, Cvector2<short>& value)
{
    // Fixed vectors share one code per element type, whatever their length.
    return append(new CpropItemVecF<Cvector2<short>, 131074>(key, *this, value, value));
}

CpropItem* Cproperty::appendToken(const std::string& key, Cvector3<short>& value)
{
    return append(new CpropItemVecF<Cvector3<short>, 131074>(key, *this, value, value));
}

CpropItem* Cproperty::appendToken(const std::string& key, Cvector4<short>& value)
{
    return append(new CpropItemVecF<Cvector4<short>, 131074>(key, *this, value, value));
}

CpropItem* Cproperty::appendToken(const std::string& key, Cvector2<long>& value)
{
    return append(new CpropItemVecF<Cvector2<long>, 131076>(key, *this, value, value));
}

CpropItem* Cproperty::appendToken(const std::string& key, Cvector3<long>& value)
{
    return append(new CpropItemVecF<Cvector3<long>, 131076>(key, *this, value, value));
}

CpropItem* Cproperty::appendToken(const std::string& key, Cvector4<long>& value)
{
    return append(new CpropItemVecF<Cvector4<long>, 131076>(key, *this, value, value));
}

CpropItem* Cproperty::appendToken(const std::string& key, Cvector2<int>& value)
{
    return append(new CpropItemVecF<Cvector2<int>, 131080>(key, *this, value, value));
}

CpropItem* Cproperty::appendToken(const std::string& key, Cvector3<int>& value)
{
    return append(new CpropItemVecF<Cvector3<int>, 131080>(key, *this, value, value));
}

CpropItem* Cproperty::appendToken(const std::string& key, Cvector4<int>& value)
{
    return append(new CpropItemVecF<Cvector4<int>, 131080>(key, *this, value, value));
}

CpropItem* Cproperty::appendToken(
    const std::string& key, Cvector2<float>& value, enFloatFrmt notation)
{
    return append(
        new CpropItemVecFreal<Cvector2<float>, 131200>(notation, key, *this, value, value));
}

CpropItem* Cproperty::appendToken(
    const std::string& key, Cvector3<float>& value, enFloatFrmt notation)
{
    return append(
        new CpropItemVecFreal<Cvector3<float>, 131200>(notation, key, *this, value, value));
}

CpropItem* Cproperty::appendToken(
    const std::string& key, Cvector4<float>& value, enFloatFrmt notation)
{
    return append(
        new CpropItemVecFreal<Cvector4<float>, 131200>(notation, key, *this, value, value));
}

CpropItem* Cproperty::appendToken(
    const std::string& key, Cvector2<double>& value, enFloatFrmt notation)
{
    return append(
        new CpropItemVecFreal<Cvector2<double>, 131328>(notation, key, *this, value, value));
}

CpropItem* Cproperty::appendToken(
    const std::string& key, Cvector3<double>& value, enFloatFrmt notation)
{
    return append(
        new CpropItemVecFreal<Cvector3<double>, 131328>(notation, key, *this, value, value));
}

CpropItem* Cproperty::appendToken(
    const std::string& key, Cvector4<double>& value, enFloatFrmt notation)
{
    return append(
        new CpropItemVecFreal<Cvector4<double>, 131328>(notation, key, *this, value, value));
}

CpropItemColor* Cproperty::appendToken(const std::string& key, Ccolor& value)
{
    // Color, bool, enum, string and path items are also built with the variable as its own
    // standard; the file-name items are given no standard.
    return appendTyped(new CpropItemColor(key, *this, value, value));
}

CpropItemBool* Cproperty::appendToken(const std::string& key, bool& value)
{
    return appendTyped(new CpropItemBool(key, *this, value, value));
}

CpropItemEnum* Cproperty::appendToken(
    const std::string& key, int& value, const CpropertyEnum& choices)
{
    return appendTyped(new CpropItemEnum(choices, key, *this, value, value));
}

CpropItemEnumStr* Cproperty::appendToken(
    const std::string& key, std::string& value, const CpropertyEnum& choices)
{
    return appendTyped(new CpropItemEnumStr(choices, key, *this, value, value));
}

CpropItemString* Cproperty::appendToken(const std::string& key, std::string& value)
{
    return appendTyped(new CpropItemString(key, *this, value, value));
}

CpropItemStrings* Cproperty::appendToken(const std::string& key, std::vector<std::string>& value)
{
    return appendTyped(new CpropItemStrings(key, *this, value, value));
}

CpropItemFileName* Cproperty::appendTokenFileName(const std::string& key, std::string& value)
{
    return appendTyped(new CpropItemFileName(key, *this, value));
}

CpropItemFileName* Cproperty::appendTokenFileName(const std::string& key, std::string& value,
    const std::string& typeName, const std::string& patterns)
{
    // Held by unique_ptr so the item is deleted if setFileExt throws.
    std::unique_ptr<CpropItemFileName> item(new CpropItemFileName(key, *this, value));
    item->setFileExt(typeName, patterns);
    return appendTyped(item.release());
}

CpropItemPathName* Cproperty::appendTokenPathName(const std::string& key, std::string& value)
{
    return appendTyped(new CpropItemPathName(key, *this, value, value));
}

// --- finding and defaults ---

CpropItem* Cproperty::searchItem(const std::string& key) const
{
    // Linear search by name; the first match wins, and nullptr means no item has the key.
    for (CpropItem* item : m_items)
        if (item->getName() == key)
            return item;
    return nullptr;
}

CpropItem* Cproperty::prSearch(const std::string& key)
{
    return searchItem(key);
}

const CpropItem* Cproperty::prSearch(const std::string& key) const
{
    return searchItem(key);
}

void Cproperty::prStdSetVal()
{
    // Copies each standard into its variable; prStdSetStd does the reverse.
    for (CpropItem* item : m_items)
        item->setStdValue();
}

void Cproperty::prStdSetStd()
{
    for (CpropItem* item : m_items)
        item->setStdFromVal();
}

bool Cproperty::prStdIsStd() const
{
    // An empty set counts as standard.
    return std::all_of(
        m_items.begin(), m_items.end(), [](const CpropItem* item) { return item->isStdValue(); });
}

// --- values from text ---

std::istream& Cproperty::readKey(std::istream& in, std::string& key)
{
    // The caller's format flags are saved here and restored before returning.
    const std::ios_base::fmtflags flags = in.flags();
    in.unsetf(std::ios_base::skipws);
    key.clear();
    in >> std::ws;
    char c = 0;
    // Examples: "width = 3" gives key width with the stream just after '='; "=3" gives an empty
    // key without failing; "width 3" sets failbit; "width" alone ends the input and leaves the
    // stream failed.
    while (in.get(c)) {
        if (c == '=')
            break;
        // Blanks, control characters and every byte from 0x80 on end the key word.
        if (static_cast<signed char>(c) <= 32) {
            in >> std::ws;
            if (!in.get(c) || c != '=')
                in.setstate(std::ios_base::failbit);
            break;
        }
        key += c;
    }
    in.flags(flags);
    return in;
}

void Cproperty::prSet(const std::string& text, bool check)
{
    std::istringstream in(text);
    // The key is read under the classic locale; the items shown here imbue the owner's locale for
    // the value themselves.
    in.imbue(std::locale::classic());
    in.unsetf(std::ios_base::skipws);

    std::string key;
    // A failed key read, such as a missing '=', throws ERR_PROP_FORMAT; an unknown key throws
    // ERR_PROP_NAME with the key.
    if (!readKey(in, key))
        CORE_THROW(Cthrow(Cthrow::ERR_PROP_FORMAT, std::c_empty));
    CpropItem* item = searchItem(key);
    if (!item)
        CORE_THROW(Cthrow(Cthrow::ERR_PROP_NAME, std::c_empty) << key);
    // check only tests the text against the item; a real read stores it and then calls
    // setCnfParams. In both cases more is passed as false.
    if (check) {
        item->testTxt(in, false);
    } else {
        item->readTxt(in, false);
        setCnfParams();
    }
}

void Cproperty::logDuplicateName(const std::string& name)
{
    // Logged as a warning carrying the message text of ERR_PROP_2NAME for the name.
    Clog(ClogDefs::LT_WARNING, 300)
        << (Cthrow(Cthrow::ERR_PROP_2NAME, std::c_empty) << name).getExtErrStr(false);
}

// --- logging ---

void Cproperty::prLog(ClogDefs::enLogType type) const
{
    // The width comes from all items, hidden ones included, and names of visible ones are padded
    // to it: with keys a and width, a is written as a and four blanks, then a blank and its value.
    std::string::size_type width = 0;
    for (const CpropItem* item : m_items)
        width = std::max(width, item->getName().size());

    // Header and footer lines frame the set's entries in the log.
    Clog(type, 0) << ">>>>>>>> " << m_name << " >>>>>>>>";
    for (const CpropItem* item : m_items) {
        if (!item->visible())
            continue;
        std::string key = item->getName();
        key.resize(width, ' ');
        Clog(type, 0) << key << ' ' << item->getVal();
    }
    Clog(type, 0) << std::string(32, '<');
}
// --- translation template ---

void Cproperty::wrtTranslFile(const std::string& file)
{
    // Relative paths are made absolute before the text is built.
    const std::string path = Ctools::fsRelPath2Abs(file);
    std::ostringstream text;
    {
        // The registry is walked under the lock, but the file is written after the lock is
        // released.
        core::CclassLockGuard guard(propLock());
        for (const Cproperty* set : propContainer()) {
            for (const CpropItem* item : set->m_items) {
                // One line per item: set name, ::, item name, two tabs and its translated name,
                // plus an escaped tool tip if there is one; a blank line follows each set.
                text << set->m_name << "::" << item->getName() << "\t\t" << item->getTranslName();
                const std::string toolTip = item->getTranslToolTip();
                // A raw line feed would end the entry: the tool tip's own line feeds are
                // escaped like the one that separates it from the name.
                if (!toolTip.empty())
                    text << "\\n" << escapeLineFeeds(toolTip);
                text << '\n';
            }
            text << '\n';
        }
    }
    // Written through a temporary file: the old template stays whole when writing fails.
    std::istringstream in(text.str());
    Ctools::ftCopyFile(in, path);
}
