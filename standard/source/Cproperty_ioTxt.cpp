#include "Cproperty_ioTxt.h"

#include "Clog.h"
#include "CpropItem.h"
#include "platform/PfileStream.h"

#include <locale>
#include <sstream>

namespace {

bool isSpace(char c)
{
    // Classic white space, whatever the user's locale.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads one line without its line end; a CR before the line feed (a file from Windows) goes
// too, so that continuation tests and values see the same text for both line ends.
bool readLineOf(std::istream& in, std::string& line)
{
    if (!std::getline(in, line))
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

bool isBlank(const std::string& text)
{
    for (char c : text)
        if (!isSpace(c))
            return false;
    return true;
}

std::string withoutLeadingSpace(const std::string& text)
{
    std::string::size_type start = 0;
    while (start < text.size() && isSpace(text[start]))
        ++start;
    return text.substr(start);
}

void removeTrailingSpace(std::string& text)
{
    while (!text.empty() && isSpace(text.back()))
        text.pop_back();
}

void logWarning(const std::string& text)
{
    Clog(ClogDefs::LT_WARNING, 300) << text;
}

std::string unknownKeyText(const std::string& token, const std::string& key)
{
    return "Property '" + token + "': Unknown config token '" + key + "'!";
}

} // namespace

Cproperty_ioTxt::Cproperty_ioTxt(const Cproperty& set)
    : Cproperty_io(set)
{
}

Cproperty_ioTxt::~Cproperty_ioTxt() = default;

// --- blocks on streams ---

void Cproperty_ioTxt::write(std::ostream& out) const
{
    write(out, true);
}

void Cproperty_ioTxt::write(std::ostream& out, bool header) const
{
    const std::streamsize indent = out.width(0);
    auto startLine = [&out, indent] {
        if (indent > 0) {
            out.width(indent);
            out << ' ';
        }
    };
    if (header) {
        startLine();
        out << set().prGetToken() << '\n';
    }
    set().getCnfParams();
    for (const CpropItem* item : set().prGetList()) {
        startLine();
        item->writeTxt(out, false);
        out << '\n';
    }
}

void Cproperty_ioTxt::read(std::istream& in) const
{
    read(in, true);
}

void Cproperty_ioTxt::read(std::istream& in, bool search) const
{
    const std::string token = set().prGetToken();
    long lineNumber = 0;
    std::string line;

    bool found = !search;
    while (!found && readLineOf(in, line)) {
        ++lineNumber;
        found = line.find(token) != std::string::npos;
    }

    while (found && in.good()) {
        const std::streampos start = in.tellg();
        // Blank lines inside the block are passed over.
        bool entry = false;
        while (!entry && readLineOf(in, line)) {
            ++lineNumber;
            entry = !isBlank(line);
        }
        if (!entry)
            break;
        const long entryLine = lineNumber;

        // Continuation lines are joined to the entry, their leading white space dropped; the
        // backslash stays for the items that write such lines (they skip it when reading).
        std::string text = withoutLeadingSpace(line);
        while (!text.empty() && text.back() == '\\') {
            bool next = false;
            while (!next && readLineOf(in, line)) {
                ++lineNumber;
                next = !isBlank(line);
            }
            if (!next)
                break;
            text += withoutLeadingSpace(line);
        }

        std::istringstream value(text);
        value.imbue(std::locale::classic());
        value.unsetf(std::ios_base::skipws);
        std::string key;
        if (!readKey(value, key)) {
            // Not an entry: the line belongs to what follows the block.
            in.clear();
            in.seekg(start);
            break;
        }

        const std::string where
            = search ? " (Line: " + std::to_string(entryLine) + ")" : std::string();
        if (CpropItem* item = set().prSearch(key)) {
            try {
                item->readTxt(value, false);
            } catch (const CthrowBase& ex) {
                logWarning(ex.getErrStr(false) + where);
            }
        } else {
            logWarning(unknownKeyText(token, key) + where);
        }
    }

    set().setCnfParams();
}

// --- files ---

void Cproperty_ioTxt::read(const std::string& file) const
{
    const std::string path = absoluteName(file);
    platform::CfileStream in;
    openForReading(path, in);
    read(in, true);
    if (in.bad())
        CORE_THROW(Cthrow(Cthrow::ERR_PROP_FILEOPEN, std::c_empty) << path);
}

void Cproperty_ioTxt::write(const std::string& file, bool drop) const
{
    const std::string path = absoluteName(file);
    std::string old;
    const bool exists = readFileIfExists(path, old);
    const std::string token = set().prGetToken();

    std::ostringstream text;
    std::istringstream in(old);
    std::string line;
    bool found = false;
    while (exists && !found && readLineOf(in, line)) {
        found = line.compare(0, token.size(), token) == 0;
        if (!found)
            text << line << '\n';
    }

    // The new block takes the old one's place, or goes to the end.
    if (!drop)
        write(text, true);

    if (found) {
        // Pass over the old block's entries (readKey also passes over blank lines) and keep
        // everything from the line after its last entry.
        auto position = [&in, &old]() -> std::streamoff {
            return in.eof() ? static_cast<std::streamoff>(old.size()) : std::streamoff(in.tellg());
        };
        std::streamoff resume = position();
        std::string key;
        while (readKey(in, key)) {
            std::string rest;
            std::getline(in, rest);
            removeTrailingSpace(rest);
            while (!rest.empty() && rest.back() == '\\' && std::getline(in, rest))
                removeTrailingSpace(rest);
            resume = position();
        }
        in.clear();
        in.seekg(resume);
        while (readLineOf(in, line))
            text << line << '\n';
    }

    writeFile(path, text.str());
}

// --- the one-line form ---

std::string Cproperty_ioTxt::writeLine(bool onlyChanged) const
{
    set().getCnfParams();
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << set().prGetName();
    for (const CpropItem* item : set().prGetList()) {
        if (onlyChanged && item->isStdValue())
            continue;
        out << ' ';
        item->writeTxt(out, true);
    }
    return out.str();
}

void Cproperty_ioTxt::readLine(const std::string& line) const
{
    std::istringstream in(line);
    in.imbue(std::locale::classic());
    std::string word;
    if (!(in >> word))
        return;

    const std::string token = set().prGetToken();
    if (word != token && word != "Default" && word != "[Default]" && "[" + word + "]" != token) {
        const std::string quoted = line.size() > 20 ? line.substr(0, 20) + "..." : line;
        logWarning("Property '" + token + "': Name doesn't match, config string '" + quoted + "'!");
    }

    in.unsetf(std::ios_base::skipws);
    for (;;) {
        in >> std::ws;
        if (in.peek() == std::istringstream::traits_type::eof())
            break;
        std::string key;
        if (!readKey(in, key))
            CORE_THROW(Cthrow(Cproperty::Cthrow::ERR_PROP_FORMAT, std::c_empty));
        if (CpropItem* item = set().prSearch(key)) {
            item->readTxt(in, true);
            continue;
        }
        logWarning(unknownKeyText(token, key));
        // Skip the value: one word, or a bracketed value up to its closing bracket.
        std::string value;
        in >> std::ws >> value;
        if (!value.empty() && value.front() == '[' && value.back() != ']') {
            std::string rest;
            std::getline(in, rest, ']');
        }
    }

    set().setCnfParams();
}
