/*
 * Binds a list of strings to an item whose text form is a bracketed list of bracketed elements;
 * for example, [[a][b c]] holds the two elements a and b c. readValTxt parses it with a small
 * state machine into a new list. It swaps that list in only after the whole list is valid, and
 * only when not testing.
 */
#include "CpropItemStrings.h"

#include "Cproperty.h"

#include <istream>
#include <ostream>

CpropItemStrings::CpropItemStrings(const std::string& key, const Cproperty& owner,
    std::vector<std::string>& variable, const std::vector<std::string>& standard)
    : CpropItem(key, owner)
    , m_variable(&variable)
    , m_standard(standard)
{
}

CpropItemStrings::CpropItemStrings(const CpropItemStrings& other) = default;
CpropItemStrings::~CpropItemStrings() = default;

const char* CpropItemStrings::className()
{
    return "CpropItemStrings";
}

const char* CpropItemStrings::clName() const
{
    return className();
}

CpropItem* CpropItemStrings::clone() const
{
    return cloneOf(*this);
}

// Refuses any element holding a character of forbidden: getVal passes none, writeVal forbids
// brackets, and writeTxt also forbids line ends.
std::string CpropItemStrings::listText(const char* forbidden) const
{
    std::string text = "[";
    for (const std::string& element : *m_variable) {
        checkStorable(element, forbidden);
        text += '[';
        text += element;
        text += ']';
    }
    text += ']';
    return text;
}

std::string CpropItemStrings::getVal() const
{
    return listText("");
}

std::ostream& CpropItemStrings::writeVal(std::ostream& out, bool) const
{
    return out << listText("[]");
}

void CpropItemStrings::setVal(const std::string& text, bool apply)
{
    setValFromText(text, apply);
}

void CpropItemStrings::setStdValue()
{
    *m_variable = m_standard;
}

void CpropItemStrings::setStdFromVal()
{
    m_standard = *m_variable;
}

bool CpropItemStrings::isStdValue() const
{
    return *m_variable == m_standard;
}

std::istream& CpropItemStrings::testTxt(std::istream& in, bool more)
{
    return readValTxt(in, true, more);
}

std::istream& CpropItemStrings::readTxt(std::istream& in, bool more)
{
    return readValTxt(in, false, more);
}

std::istream& CpropItemStrings::readValTxt(std::istream& in, bool testOnly, bool more)
{
    auto unexpected = [this](char c) {
        CORE_THROW(Cproperty::Cthrow(Cproperty::Cthrow::ERR_UNEXP_CHARS, std::c_empty)
            << getName() << std::string(1, c));
    };
    auto unclosed = [this]() {
        CORE_THROW(
            Cproperty::Cthrow(Cproperty::Cthrow::ERR_FORMAT_STRING, std::c_empty) << getName());
    };

    char c = 0;
    in >> std::ws;
    // An empty stream is treated as an unclosed list.
    if (!in.get(c)) {
        in.clear();
        unclosed();
    }
    if (c != '[')
        unexpected(c);

    // BETWEEN means outside an element, waiting for [ or the final ]; INSIDE means collecting an
    // element's characters; CLOSED means the list's ] has been read.
    enum { BETWEEN, INSIDE, CLOSED } state = BETWEEN;
    std::vector<std::string> list;
    std::string element;
    // With `more` the list ends at its closing bracket; otherwise it must end the stream.
    while (!(more && state == CLOSED) && in.get(c)) {
        // Trace of [[x]]: the first [ was read above, the next [ moves to INSIDE, x is collected,
        // ] stores x, and the last ] closes the list.
        if (c == '[') {
            if (state != BETWEEN)
                unexpected(c);
            state = INSIDE;
        } else if (c == ']') {
            if (state == INSIDE) {
                list.push_back(element);
                element.clear();
                state = BETWEEN;
            } else if (state == BETWEEN) {
                state = CLOSED;
            } else {
                list.emplace_back();
                state = BETWEEN;
            }
        } else if (state == INSIDE) {
            element += c;
        } else {
            unexpected(c);
        }
    }
    // Running out of input before the list's ] is an unclosed-string error.
    if (state != CLOSED) {
        in.clear();
        unclosed();
    }
    // Clears every flag but eof, so a list that ended the stream reads as consumed without a
    // failure.
    if (in.eof())
        in.clear(std::ios_base::eofbit);
    if (!testOnly)
        m_variable->swap(list);
    return in;
}

std::ostream& CpropItemStrings::writeTxt(std::ostream& out, bool) const
{
    const std::string text = listText("[]\n");
    return out << getName() << '=' << text;
}
