/*
 * Parses command-line words into caller-owned variables: each typed argument holds a pointer to
 * its target variable, converts and range-checks the text handed to setValue, and reports problems
 * through its parser's error. The parser owns its arguments in a map keyed by option name and
 * resolves aliases one level deep. parse walks argv once, pairing each option word with the word
 * that follows it. Arguments must be appended before parse, since setValue does nothing for an
 * argument without a parser. After the walk, required arguments that are still uninitialized are
 * reported, and the option list is printed on error or when "?" was given.
 */
#include "CargumentParser.h"

#include "CthrowBase.h"

#include <charconv>
#include <iostream>
#include <limits>
#include <memory>
#include <system_error>

// One prefix shared by every parser; setArgumentPrefix changes it for all of them, including
// parsers already built.
std::string CargumentParser::argPrefix = "-";

CORE_TRANSL_DEFINE(CargumentParser::Ctransl, Ctransl, Ctranslator)

const CbaseTransl::TtabTransl CargumentParser::Ctransl::tt[]
    = { { 19, "CargumentParser::MSG_ARG_MISSING_PARAM", "Fehlendes Argument!" },
          { 20, "CargumentParser::MSG_ARG_PARSE", "Fehler beim Parsen des Arguments '%0': %1" },
          { 21, "CargumentParser::MSG_ARG_OPTIONS_AVAIL", "\nVerfuegbare Optionen sind:\n\n" },
          { 22, "CargumentParser::MSG_ARG_OPTIONS_PRINT", "Verfuegbare Optionen anzeigen" },
          { 23, "CargumentParser::MSG_ARG_OPTIONAL", "(optional)" },
          { 24, "CargumentParser::MSG_ARG_NEED_TYPE", "Falscher Typ, '%0' erwartet!" },
          { 0, nullptr, nullptr } };

namespace {

// The text of CthrowBase ERR_RANGE, through the exception translation map.
std::string rangeText()
{
    return std::string(CthrowBase(CthrowBase::ERR_RANGE, std::string()));
}

// Fills the type name into the MSG_ARG_NEED_TYPE text as its first placeholder.
std::string wrongType(const char* type)
{
    return (CargumentParser::Ctransl(CargumentParser::Ctransl::MSG_ARG_NEED_TYPE) << type).str();
}

// Digits, where the first character may instead be a sign when more follow; with `stops`, full
// stops count as digits.
bool validNumberForm(const std::string& text, bool stops)
{
    // Examples: "-5" and "+12" pass, "-" and "5-" fail; with stops, "1.2.3" and "-." also pass and
    // leave the numeric reading to from_chars.
    if (text.empty())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9')
            continue;
        if (stops && c == '.')
            continue;
        if (i == 0 && (c == '-' || c == '+') && text.size() > 1)
            continue;
        return false;
    }
    return true;
}

} // namespace

// ---- Cargument -----------------------------------------------------------------------------------

Cargument::Cargument(const std::string& key)
    : m_key(key)
{
}

Cargument::Cargument(const Cargument& other) = default;
Cargument& Cargument::operator=(const Cargument& other) = default;
Cargument::~Cargument() = default;

// ---- typed arguments -----------------------------------------------------------------------------

CargumentString::CargumentString(
    const std::string& key, std::string& value, unsigned minLength, unsigned maxLength)
    : Cargument(key)
    , m_value(&value)
    , m_min(minLength)
    , m_max(maxLength)
{
}

CargumentString::CargumentString(const CargumentString& other) = default;
CargumentString::~CargumentString() = default;

Cargument* CargumentString::clone() const
{
    return new CargumentString(*this);
}

void CargumentString::setValue(const std::string& text)
{
    // An argument that was never handed to a parser ignores the value.
    if (!getParser())
        return;
    // Both length bounds are inclusive; with the minimum of 1 set by appendArgument, an empty word
    // is rejected.
    if (text.size() >= m_min && text.size() <= m_max)
        *m_value = text;
    else
        getParser()->error(getKey(), rangeText());
    // Called on both the accepted and the rejected path.
    initialize();
}

std::string CargumentString::getType() const
{
    return "string";
}

CargumentInt::CargumentInt(const std::string& key, int& value, int min, int max)
    : Cargument(key)
    , m_value(&value)
    , m_min(min)
    , m_max(max)
{
}

CargumentInt::CargumentInt(const CargumentInt& other) = default;
CargumentInt::~CargumentInt() = default;

Cargument* CargumentInt::clone() const
{
    return new CargumentInt(*this);
}

void CargumentInt::setValue(const std::string& text)
{
    if (!getParser())
        return;
    // Only a sign and digits are allowed, so "1.5" or "12a" report the wrong-type message before
    // any conversion.
    if (!validNumberForm(text, false)) {
        getParser()->error(getKey(), wrongType("integer"));
    } else {
        // from_chars takes no "+"; a number too long for an int is out of range, not wrapped.
        const char* first = text.data() + (text[0] == '+' ? 1 : 0);
        int value = 0;
        const auto r = std::from_chars(first, text.data() + text.size(), value);
        // Example: "3000000000" has a valid form, but from_chars reports result_out_of_range, so
        // the text is rejected and the target keeps its old value.
        if (r.ec != std::errc() || value < m_min || value > m_max)
            getParser()->error(getKey(), "Out of range");
        else
            *m_value = value;
    }
    initialize();
}

std::string CargumentInt::getType() const
{
    return "integer";
}

CargumentDouble::CargumentDouble(const std::string& key, double& value, double min, double max)
    : Cargument(key)
    , m_value(&value)
    , m_min(min)
    , m_max(max)
{
}

CargumentDouble::CargumentDouble(const CargumentDouble& other) = default;
CargumentDouble::~CargumentDouble() = default;

Cargument* CargumentDouble::clone() const
{
    return new CargumentDouble(*this);
}

void CargumentDouble::setValue(const std::string& text)
{
    if (!getParser())
        return;
    // A leading sign and any number of full stops pass the form check; exponents such as "1e5" do
    // not.
    if (!validNumberForm(text, true)) {
        getParser()->error(getKey(), wrongType("double"));
    } else {
        // The longest leading decimal number; a text without one (".", "-.") reads as 0.
        const char* first = text.data() + (text[0] == '+' ? 1 : 0);
        double value = 0.0;
        const auto r
            = std::from_chars(first, text.data() + text.size(), value, std::chars_format::fixed);
        if (r.ec == std::errc::invalid_argument)
            value = 0.0;
        // The target is written only when the reading fits and lies within the inclusive range
        // from m_min to m_max.
        if (r.ec == std::errc::result_out_of_range || value < m_min || value > m_max)
            getParser()->error(getKey(), rangeText());
        else
            *m_value = value;
    }
    initialize();
}

std::string CargumentDouble::getType() const
{
    return "double";
}

CargumentBool::CargumentBool(const std::string& key, bool& value)
    : Cargument(key)
    , m_value(&value)
{
    // A flag starts out optional and never consumes the following word; appendNew then sets
    // optional to the caller's choice.
    setOptional(true);
    setTakesArguments(false);
}

CargumentBool::CargumentBool(const CargumentBool& other) = default;
CargumentBool::~CargumentBool() = default;

Cargument* CargumentBool::clone() const
{
    return new CargumentBool(*this);
}

void CargumentBool::setValue(const std::string&)
{
    // The text is ignored: the option's presence alone sets the target to true, and nothing here
    // sets it back to false.
    if (!getParser())
        return;
    *m_value = true;
    initialize();
}

std::string CargumentBool::getType() const
{
    return "boolean";
}

// ---- CargumentParser -----------------------------------------------------------------------------

CargumentParser::CargumentParser(int argc, char** argv)
    : m_argc(argc)
    , m_argv(argv)
{
    // Registers the "?" flag bound to m_optionsRequested, so every parser starts out with it.
    setShowOptions(true);
}

CargumentParser::CargumentParser(const CargumentParser& other)
    : m_argc(other.m_argc)
    , m_argv(other.m_argv)
{
    // The cloned arguments still point at the same caller variables as the originals, so both
    // parsers write to them; only "?" is rebound.
    copyFrom(other);
}

CargumentParser& CargumentParser::operator=(const CargumentParser& other)
{
    if (this != &other) {
        // The old arguments and aliases are removed first; copyFrom then replaces the aliases
        // wholesale.
        deleteArguments();
        m_argc = other.m_argc;
        m_argv = other.m_argv;
        copyFrom(other);
    }
    return *this;
}

CargumentParser::~CargumentParser()
{
    deleteArguments();
}

void CargumentParser::copyFrom(const CargumentParser& other)
{
    m_error = other.m_error;
    m_parsed = other.m_parsed;
    m_showOptions = other.m_showOptions;
    m_optionsRequested = other.m_optionsRequested;
    m_aliases = other.m_aliases;
    for (const auto& [key, argument] : other.m_arguments) {
        std::unique_ptr<Cargument> copy(argument->clone());
        // The copy's "?" sets the copy's own flag.
        auto* flag = dynamic_cast<CargumentBool*>(copy.get());
        // Only the flag bound to the source's own m_optionsRequested is retargeted; every other
        // flag keeps its external target.
        if (flag && flag->m_value == &other.m_optionsRequested)
            flag->m_value = &m_optionsRequested;
        // Each clone is reparented so that its setValue and its error reports reach this parser.
        copy->setParser(this);
        m_arguments[key] = copy.release();
    }
}

void CargumentParser::deleteArguments()
{
    for (auto& entry : m_arguments)
        delete entry.second;
    m_arguments.clear();
    m_aliases.clear();
}

// Takes ownership of argument; a null pointer is ignored.
void CargumentParser::appendArgument(Cargument* argument)
{
    if (!argument)
        return;
    argument->setParser(this);
    Cargument*& slot = m_arguments[argument->getKey()];
    // An argument already stored under the same key is deleted and replaced, while appending the
    // very same pointer again changes nothing. Aliases to that key now reach the new argument.
    if (slot != argument)
        delete slot;
    slot = argument;
}

template <class A>
A* CargumentParser::appendNew(A* argument, const std::string& description, bool optional)
{
    // The returned pointer is owned by the parser and stays valid until its key is replaced or
    // removed, or the parser is destroyed.
    argument->setOptional(optional);
    argument->setDescription(description);
    appendArgument(argument);
    return argument;
}

CargumentString* CargumentParser::appendArgument(
    const std::string& key, std::string& value, const std::string& description, bool optional)
{
    // A string needs at least one character and has no practical upper length limit.
    return appendNew(new CargumentString(key, value, 1, std::numeric_limits<unsigned>::max()),
        description, optional);
}

CargumentInt* CargumentParser::appendArgument(
    const std::string& key, int& value, const std::string& description, bool optional)
{
    // The whole int range is allowed, so only form and overflow errors remain.
    return appendNew(new CargumentInt(key, value, std::numeric_limits<int>::min(),
                         std::numeric_limits<int>::max()),
        description, optional);
}

CargumentDouble* CargumentParser::appendArgument(
    const std::string& key, double& value, const std::string& description, bool optional)
{
    return appendNew(new CargumentDouble(key, value, std::numeric_limits<double>::lowest(),
                         std::numeric_limits<double>::max()),
        description, optional);
}

CargumentBool* CargumentParser::appendArgument(
    const std::string& key, bool& value, const std::string& description, bool optional)
{
    return appendNew(new CargumentBool(key, value), description, optional);
}

void CargumentParser::addAlias(const std::string& key, const std::string& alias)
{
    // The alias is stored against the argument's real key, so aliasing an alias still resolves in
    // one step; an unknown key adds nothing.
    if (const Cargument* argument = getArgument(key))
        m_aliases[alias] = argument->getKey();
}

void CargumentParser::removeArgument(const std::string& key)
{
    const Cargument* argument = getArgument(key);
    if (!argument)
        return;
    // A copy: the key lives in the argument that is deleted.
    eraseArgument(std::string(argument->getKey()));
}

void CargumentParser::eraseArgument(std::string key)
{
    const auto it = m_arguments.find(key);
    if (it == m_arguments.end())
        return;
    delete it->second;
    m_arguments.erase(it);
    // The aliases of the removed key go too, so none is left pointing at it.
    for (auto alias = m_aliases.begin(); alias != m_aliases.end();) {
        if (alias->second == key)
            alias = m_aliases.erase(alias);
        else
            ++alias;
    }
}

void CargumentParser::setDescription(const std::string& key, const std::string& description)
{
    if (Cargument* argument = getArgument(key))
        argument->setDescription(description);
}

Cargument* CargumentParser::getArgument(const std::string& key) const
{
    // A real key takes precedence over an alias of the same name.
    auto it = m_arguments.find(key);
    if (it != m_arguments.end())
        return it->second;
    const auto alias = m_aliases.find(key);
    if (alias != m_aliases.end()) {
        it = m_arguments.find(alias->second);
        if (it != m_arguments.end())
            return it->second;
    }
    return nullptr;
}

void CargumentParser::setShowOptions(bool on)
{
    if (on) {
        // Calling this with true again replaces the existing "?" argument through appendArgument.
        auto* argument = new CargumentBool("?", m_optionsRequested);
        argument->setDescription(Ctransl(Ctransl::MSG_ARG_OPTIONS_PRINT).str());
        appendArgument(argument);
    } else {
        // Turning the option off removes "?" together with any alias to it.
        eraseArgument("?");
    }
    m_showOptions = on;
}

void CargumentParser::setArgumentPrefix(const std::string& prefix)
{
    argPrefix = prefix;
}

bool CargumentParser::parse()
{
    Cargument* pending = nullptr;
    // argv[0] is the program name and is skipped; a null argv parses nothing.
    for (int i = 1; m_argv && i < m_argc; ++i) {
        const std::string word = m_argv[i] ? m_argv[i] : "";
        // The word must be longer than the prefix, so a bare "-" is not an option word but a
        // possible value.
        const bool optionWord
            = word.size() > argPrefix.size() && word.compare(0, argPrefix.size(), argPrefix) == 0;
        if (optionWord) {
            Cargument* found = getArgument(word.substr(argPrefix.size()));
            // Trace of "-n -5": "-n" is found and becomes pending; "-5" names no argument, so it
            // becomes n's value instead of an unknown option.
            if (!found && pending && pending->takesArguments() && !pending->isInitialized()) {
                // Not an option after all, but the pending option's value ("-n -5").
                pending->setValue(word);
            } else if (found && !found->takesArguments()) {
                // A flag takes effect at once and ends any pending option, so a plain word after
                // it is ignored.
                found->setValue(std::string());
                pending = nullptr;
            } else {
                // An unknown option also lands here and clears pending, so the word after it is
                // dropped silently.
                pending = found;
            }
        } else if (pending && !pending->isInitialized()) {
            // Words that arrive when no option is pending, or when the pending one is already
            // initialized, are ignored.
            pending->setValue(word);
        }
    }
    m_parsed = true;
    // Each required argument that never received a word is reported once.
    for (const auto& [key, argument] : m_arguments)
        if (!argument->isInitialized() && !argument->isOptional())
            error(key, Ctransl(Ctransl::MSG_ARG_MISSING_PARAM).str());
    // The option list goes to standard output on any error or when "?" was given; the return value
    // reports only the error.
    if (m_showOptions && (m_error || m_optionsRequested))
        printOptions(std::cout);
    return !m_error;
}

void CargumentParser::error(const std::string& key, const std::string& text)
{
    // The message goes to standard error with the full option spelling, for example "-n" under the
    // default prefix, and the parse is marked as failed.
    std::cerr << (Ctransl(Ctransl::MSG_ARG_PARSE) << (argPrefix + key) << text).str() << '\n';
    m_error = true;
}

void CargumentParser::printOptions(std::ostream& out) const
{
    out << Ctransl(Ctransl::MSG_ARG_OPTIONS_AVAIL).str();
    for (const auto& [key, argument] : m_arguments) {
        // Each line gives the prefix and key, the type in angle brackets, and the description,
        // separated by tabs.
        out << argPrefix << key << "\t<" << argument->getType() << ">\t"
            << argument->getDescription();
        if (argument->isOptional())
            out << ' ' << Ctransl(Ctransl::MSG_ARG_OPTIONAL).str();
        out << '\n';
    }
    out << '\n';
}
