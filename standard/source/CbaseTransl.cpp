/*
 * Keeps a key-to-text map behind a recursive mutex, filled line by line from text files or one
 * entry at a time. translate looks keys up, answers an unknown key with an empty string and does
 * not throw. Both file texts and inserted texts pass through checkNL, which turns the escape "\n"
 * into a line feed, and params then fills "%0", "%1" and so on from a parameter list. find scans
 * the static id tables, each ended by a record with a null key, that translator classes define.
 */
#include "CbaseTransl.h"

#include "Ctools.h"
#include "platform/PfileStream.h"

#include <cctype>
#include <istream>

namespace {

const CbaseTransl::TtabTransl s_empty = {0, nullptr, nullptr};

bool isBlank(char c)
{
    // Leaves out '\n', which getline has already removed; isWordBoundary adds it along with ',',
    // '/' and ';'.
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

bool isWordBoundary(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ','
        || c == '/' || c == ';';
}

// Whether the first occurrence of `word` in `text` stands alone: bounded on both sides by white
// space, ",", "/", ";" or the ends of the text.
bool hasWord(const std::string& text, const std::string& word)
{
    // Only the first occurrence is tested. Example: in "//options: $compressed", "options:"
    // follows '/' and precedes a space, so it counts.
    const std::size_t pos = text.find(word);
    if (pos == std::string::npos)
        return false;
    const bool before = pos == 0 || isWordBoundary(text[pos - 1]);
    const std::size_t end = pos + word.size();
    const bool after = end == text.size() || isWordBoundary(text[end]);
    return before && after;
}

} // namespace

CbaseTransl::CbaseTransl() = default;

CbaseTransl::CbaseTransl(const CbaseTransl& other)
{
    // Locks the source while copying its map; the new object gets its own mutex.
    std::lock_guard<std::recursive_mutex> lock(other.m_mutex);
    m_map = other.m_map;
}

CbaseTransl::~CbaseTransl() = default;

std::string CbaseTransl::translate(const std::string& key) const
{
    try {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        const auto it = m_map.find(key);
        return it == m_map.end() ? std::string() : it->second;
    } catch (...) {
        try {
            return errInternal() + " (" + key + ")";
        } catch (...) {
            return std::string();
        }
    }
}

std::string CbaseTransl::translate(const char* key) const
{
    if (!key)
        return std::string();
    try {
        return translate(std::string(key));
    } catch (...) {
        return std::string();
    }
}

void CbaseTransl::trClear()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_map.clear();
}

bool CbaseTransl::trInsertFile(const std::string& file)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Returns false when the search finds no file; the lock is held for the whole read.
    const std::string found = Ctools::fsSearchFile(file);
    if (found.empty())
        return false;
    // The found file's directory with the file's own name: a name with a directory part
    // ("lang/de.txt") must not repeat that part below the directory it was found in.
    return mapRead(
        Ctools::fsFilePath(Ctools::fsPathFromName(found), Ctools::fsFileFromName(file)));
}

std::string CbaseTransl::trInsertText(const std::string& key, const std::string& text)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // A later insert of the same key replaces the text; the caller gets back the text as given,
    // before the escape conversion.
    m_map[key] = checkNL(text, true);
    return text;
}

std::size_t CbaseTransl::size() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_map.size();
}

bool CbaseTransl::mapRead(const std::string& file)
{
    // Binary mode keeps carriage returns, which the line parser strips itself; false is returned
    // only when the file cannot be opened.
    platform::CfileStream in(Ctools::fsRelPath2Abs(file), std::ios::in | std::ios::binary);
    if (!in)
        return false;
    mapRead(in);
    return true;
}

void CbaseTransl::mapRead(std::istream& in)
{
    bool compressed = false;
    std::string line;
    for (long lineNo = 1; std::getline(in, line); ++lineNo) {
        // A carriage return before the line feed belongs to the line end.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();

        std::size_t pos = 0;
        while (pos < line.size() && isBlank(line[pos]))
            ++pos;
        const std::size_t keyStart = pos;
        while (pos < line.size() && !isBlank(line[pos]))
            ++pos;
        const std::string key = line.substr(keyStart, pos - keyStart);
        // Example "KEY   Hello": normally the text is "Hello", but compressed mode skips just one
        // separator character and gives "  Hello".
        if (compressed) {
            if (pos < line.size())
                ++pos;
        } else {
            while (pos < line.size() && isBlank(line[pos]))
                ++pos;
        }
        const std::string text = line.substr(pos);
        // Blank lines and keys without text are skipped.
        if (key.empty() || text.empty())
            continue;

        if (key.size() >= 2 && key.compare(0, 2, "//") == 0) {
            // Only the first line can switch on compressed mode, and it is lower-cased first, so
            // "$COMPRESSED" also counts; every other "//" line is a comment.
            if (lineNo == 1) {
                std::string options = key + " " + text;
                for (char& c : options)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                if (hasWord(options, "options:"))
                    compressed = hasWord(options, "$compressed");
            }
            continue;
        }
        // A key that appears again replaces its earlier text.
        m_map[key] = checkNL(text, true);
    }
}

std::string CbaseTransl::checkNL(const std::string& text, bool newline)
{
    std::string out;
    out.reserve(text.size());
    std::size_t backslashes = 0;
    for (const char c : text) {
        // Traces: "a\n" gives 'a' and a line feed; "a\\n" gives 'a', a backslash and 'n', because
        // with two or more backslashes before 'n' the last backslash becomes 'n'.
        if (c == 'n' && backslashes == 1) {
            out.back() = newline ? '\n' : ' ';
        } else if (c == 'n' && backslashes >= 2) {
            out.back() = 'n';
        } else {
            out.push_back(c);
        }
        backslashes = c == '\\' ? backslashes + 1 : 0;
    }
    return out;
}

std::string CbaseTransl::params(const std::string& text, const std::vector<std::string>& parameters)
{
    // Without parameters the text comes back unchanged, placeholders included.
    if (parameters.empty())
        return text;
    std::string out;
    std::size_t pieceStart = 0;
    std::size_t pos = 0;
    while ((pos = text.find('%', pos)) != std::string::npos) {
        std::size_t digitsEnd = pos + 1;
        while (digitsEnd < text.size() && text[digitsEnd] >= '0' && text[digitsEnd] <= '9')
            ++digitsEnd;
        // A '%' without digits is copied as it stands.
        if (digitsEnd == pos + 1) {
            ++pos;
            continue;
        }
        // Parse with saturation: a number too large for any index is simply not a placeholder.
        std::size_t n = 0;
        bool tooLarge = false;
        for (std::size_t i = pos + 1; i < digitsEnd; ++i) {
            n = n * 10 + static_cast<std::size_t>(text[i] - '0');
            // Digits are read greedily: with two parameters, "%10" is left as text rather than
            // read as "%1" followed by '0'.
            if (n >= parameters.size()) {
                tooLarge = true;
                break;
            }
        }
        if (tooLarge) {
            pos = digitsEnd;
            continue;
        }
        // Copies the text since the previous placeholder, then the parameter's text.
        out.append(text, pieceStart, pos - pieceStart);
        out += parameters[n];
        pieceStart = pos = digitsEnd;
    }
    out.append(text, pieceStart, std::string::npos);
    return out;
}

// The two texts are built while the library loads and never destroyed: exit clean-ups, which
// run after the library's static objects are gone, still build messages from them.
const std::string& CbaseTransl::errID()
{
    static const std::string* const s
        = new std::string("Der Schlüssel kann keinem Übersetzungstext zugeordnet werden. ");
    return *s;
}

const std::string& CbaseTransl::errInternal()
{
    static const std::string* const s
        = new std::string("Interner Fehler beim Erzeugen des Übersetzungstextes. ");
    return *s;
}

namespace {
// Made at load time, before a memory tracker can be switched on that would list them as leaks.
[[maybe_unused]] const bool s_textsBuilt
    = !CbaseTransl::errID().empty() && !CbaseTransl::errInternal().empty();
} // namespace

const CbaseTransl::TtabTransl* CbaseTransl::find(const TtabTransl* table, int id)
{
    if (!table)
        return nullptr;
    // A linear scan up to the record with a null key; the first record with the id wins, and a
    // null table gives null.
    for (const TtabTransl* rec = table; rec->key; ++rec) {
        if (rec->id == id)
            return rec;
    }
    return nullptr;
}

const CbaseTransl::TtabTransl& CbaseTransl::emptyRecord()
{
    // One shared record that lives as long as the program.
    return s_empty;
}
