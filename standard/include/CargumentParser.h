#pragma once

#include "Ctranslator.h"
#include "tarkel_0015_export.h"

#include <iosfwd>
#include <map>
#include <string>

class CargumentParser;

/// One declared option of a `CargumentParser`: key, description, whether it may be left out,
/// whether it takes a value, and whether it received one. Derived classes bind a variable of the
/// caller and set it from the option's value.
class TARKEL_EXPORT Cargument
{
public:
    explicit Cargument(const std::string& key);
    Cargument(const Cargument& other);
    Cargument& operator=(const Cargument& other);
    virtual ~Cargument();

    void setOptional(bool optional) { m_optional = optional; }
    bool isOptional() const { return m_optional; }
    void setDescription(const std::string& description) { m_description = description; }
    const std::string& getDescription() const { return m_description; }
    const std::string& getKey() const { return m_key; }
    /// The parser that owns the argument (null until it is appended to one).
    void setParser(CargumentParser* parser) { m_parser = parser; }
    CargumentParser* getParser() const { return m_parser; }
    void setTakesArguments(bool takes) { m_takesArguments = takes; }
    bool takesArguments() const { return m_takesArguments; }
    /// Marks the argument as having received its value.
    void initialize() { m_initialized = true; }
    bool isInitialized() const { return m_initialized; }

    /// A heap copy of the same type, bound to the same variable (the parser's copy uses it).
    virtual Cargument* clone() const = 0;

protected:
    friend class CargumentParser;

    /// Takes the option's value `text` (see the derived classes). Without a parser the call is
    /// ignored; otherwise the argument is initialised afterwards, also when the value was
    /// refused and an error reported through the parser.
    virtual void setValue(const std::string& text) = 0;
    /// The type name shown in the option listing.
    virtual std::string getType() const = 0;

private:
    bool m_optional = false;
    bool m_initialized = false;
    bool m_takesArguments = true;
    std::string m_key;
    std::string m_description;
    CargumentParser* m_parser = nullptr;
};

/// A text option whose length must lie between a minimum and a maximum (both included); a text
/// of another length is reported with the text of CthrowBase ERR_RANGE.
class TARKEL_EXPORT CargumentString : public Cargument
{
public:
    CargumentString(
        const std::string& key, std::string& value, unsigned minLength, unsigned maxLength);
    CargumentString(const CargumentString& other);
    ~CargumentString() override;
    Cargument* clone() const override;

protected:
    void setValue(const std::string& text) override;
    std::string getType() const override;

private:
    std::string* m_value;
    unsigned m_min;
    unsigned m_max;
};

/// A decimal integer option: digits, the first of which may instead be "-" or "+" when more
/// follow. A value outside the limits, or too long for an int, is reported as "Out of range";
/// another form with message 24 ("integer").
class TARKEL_EXPORT CargumentInt : public Cargument
{
public:
    CargumentInt(const std::string& key, int& value, int min, int max);
    CargumentInt(const CargumentInt& other);
    ~CargumentInt() override;
    Cargument* clone() const override;

protected:
    void setValue(const std::string& text) override;
    std::string getType() const override;

private:
    int* m_value;
    int m_min;
    int m_max;
};

/// A decimal number option: digits and full stops, the first of which may instead be "-" or "+"
/// when more follow; no exponent. The longest leading decimal number is stored ("1.2.3" stores
/// 1.2), independently of the locale. A value outside the limits (or beyond a double) is
/// reported with the text of CthrowBase ERR_RANGE; another form with message 24 ("double").
class TARKEL_EXPORT CargumentDouble : public Cargument
{
public:
    CargumentDouble(const std::string& key, double& value, double min, double max);
    CargumentDouble(const CargumentDouble& other);
    ~CargumentDouble() override;
    Cargument* clone() const override;

protected:
    void setValue(const std::string& text) override;
    std::string getType() const override;

private:
    double* m_value;
    double m_min;
    double m_max;
};

/// A switch: optional, takes no value, sets its variable to true when it is given.
class TARKEL_EXPORT CargumentBool : public Cargument
{
public:
    CargumentBool(const std::string& key, bool& value);
    CargumentBool(const CargumentBool& other);
    ~CargumentBool() override;
    Cargument* clone() const override;

protected:
    void setValue(const std::string& text) override;
    std::string getType() const override;

private:
    friend class CargumentParser;

    bool* m_value;
};

/// Reads a program's command line against declared, typed options.
///
/// An option word is a word longer than the prefix (`argPrefix`, "-" at load) that begins with
/// it; the rest is its key (case-sensitive) or an alias of one. An option that takes a value gets
/// the next word that is not a known option (so "-n -5" gives -5); only its first value counts.
/// Unknown options and words no option takes are ignored. Errors are written, one line each, to
/// standard error in the German texts of `Ctransl`; the listing of the options goes to standard
/// output. `argPrefix` is shared by the process: parsers are used from one thread.
///
/// The parser owns its arguments. A copy gets copies of them, bound to the same variables (and
/// its own "?" option bound to its own flag), so source and copy may be destroyed in any order.
class TARKEL_EXPORT CargumentParser
{
public:
    /// The parser's texts; other ids come from the `Ctranslator` table.
    class TARKEL_EXPORT Ctransl : public Ctranslator
    {
        CORE_TRANSL_MEMBERS(Ctransl, Ctranslator)

    public:
        enum {
            MSG_ARG_MISSING_PARAM = 19,
            MSG_ARG_PARSE,
            MSG_ARG_OPTIONS_AVAIL,
            MSG_ARG_OPTIONS_PRINT,
            MSG_ARG_OPTIONAL,
            MSG_ARG_NEED_TYPE
        };
    };

    /// Keeps `argv` (not copied: it must outlive the parser's use), no arguments, then
    /// `setShowOptions(true)`.
    CargumentParser(int argc, char** argv);
    CargumentParser(const CargumentParser& other);
    CargumentParser& operator=(const CargumentParser& other);
    /// Deletes every argument.
    ~CargumentParser();

    /// Takes ownership of `argument` (null is ignored), sets its parser and enters it under its
    /// key; an argument with that key is replaced and deleted.
    void appendArgument(Cargument* argument);
    /// A mandatory (unless `optional`) text option of length 1 or more; returns it.
    CargumentString* appendArgument(
        const std::string& key, std::string& value, const std::string& description, bool optional);
    /// An int option over the whole int range.
    CargumentInt* appendArgument(
        const std::string& key, int& value, const std::string& description, bool optional);
    /// A double option over all finite doubles.
    CargumentDouble* appendArgument(
        const std::string& key, double& value, const std::string& description, bool optional);
    /// A switch without value.
    CargumentBool* appendArgument(
        const std::string& key, bool& value, const std::string& description, bool optional);
    /// Enters `alias` for the argument `key` names (directly or as an alias); nothing when it
    /// names none.
    void addAlias(const std::string& key, const std::string& alias);
    /// Deletes the argument `key` names (directly or as an alias) with every alias of it.
    void removeArgument(const std::string& key);
    /// Sets the description of the argument `key` names, if any.
    void setDescription(const std::string& key, const std::string& description);
    /// The argument entered under `key`, else the one the alias `key` names, else null.
    Cargument* getArgument(const std::string& key) const;

    /// On: (re)appends the optional switch "?" (bound to the options-requested flag, described
    /// by message 22); off: removes it.
    void setShowOptions(bool on);
    bool showOptions() const { return m_showOptions; }

    /// Replaces the option prefix of all parsers.
    static void setArgumentPrefix(const std::string& prefix);

    /// Parses the command line from its second word. Afterwards, every argument that is neither
    /// optional nor given is reported (message 19), and the listing is written to standard
    /// output when "?" exists and an error was reported or "?" was given. True when no error was
    /// reported.
    bool parse();
    bool isParsed() const { return m_parsed; }
    bool hasError() const { return m_error; }

    /// Writes message 20 (the prefix and `key`, then `text`) and a line feed to standard error
    /// and sets the error flag.
    void error(const std::string& key, const std::string& text);
    /// Writes the listing: message 21, one line per argument in key order (prefix and key, a
    /// tab, the type name in "<>", a tab, the description, " (optional)" for optional ones),
    /// then an empty line.
    void printOptions(std::ostream& out) const;

    /// The option prefix, "-" at load.
    static std::string argPrefix;

private:
    using TargumentMap = std::map<std::string, Cargument*>;
    using TaliasMap = std::map<std::string, std::string>;

    /// Sets the flag and description of a new argument and appends it.
    template <class A> A* appendNew(A* argument, const std::string& description, bool optional);
    /// Deletes the argument entered under `key` with its aliases.
    void eraseArgument(std::string key);
    void deleteArguments();
    void copyFrom(const CargumentParser& other);

    int m_argc;
    char** m_argv;
    bool m_error = false;
    bool m_parsed = false;
    bool m_showOptions = false;
    bool m_optionsRequested = false;
    TargumentMap m_arguments;
    TaliasMap m_aliases;
};
