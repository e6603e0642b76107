/*
 * Builds a user message from an id in tt. The text comes from a translator singleton, falls back
 * to the table's German text and gets streamed parameters filled in. It is built on the first
 * str() and kept in m_text. The singleton is a different Csingleton instantiation from
 * CthrowBase's, and the static helpers clear it, load translation files into it or look up a raw
 * key.
 */
#include "Ctranslator.h"

#include "Csingleton.h"

namespace {
using CtranslatorSingle = core::Csingleton<CbaseTransl, 1000, Ctranslator>;
} // namespace

const CbaseTransl::TtabTransl Ctranslator::tt[] = {
    {1, "Ctranslator::MSG_INFO", "Info"},
    {2, "Ctranslator::MSG_INFORMATION", "Information"},
    {3, "Ctranslator::MSG_NOTICE", "Hinweis"},
    {4, "Ctranslator::MSG_WARNING", "Warnung"},
    {5, "Ctranslator::MSG_QUESTION", "Frage"},
    {6, "Ctranslator::MSG_ERROR", "Fehler"},
    {7, "Ctranslator::MSG_ASSERT", "Assert"},
    {8, "Ctranslator::MSG_CRITICAL", "Kritisch"},
    {9, "Ctranslator::MSG_DEBUG", "Debug"},
    {10, "Ctranslator::MSG_OK", "Ok"},
    {11, "Ctranslator::MSG_CANCEL", "Cancel"},
    {12, "Ctranslator::MSG_RETRY", "Wiederholen"},
    {13, "Ctranslator::MSG_IGNORE", "Ignorieren"},
    {14, "Ctranslator::MSG_ABORT", "Abbruch"},
    {15, "Ctranslator::MSG_YES", "Ja"},
    {16, "Ctranslator::MSG_NO", "Nein"},
    {17, "Ctranslator::MSG_EXCEPTION_TITLE", "Fehler aufgetreten"},
    {18, "Ctranslator::MSG_EXCEPTION_SYSTEM", "Unbekannte System-Exception wurde ausgelösst!"},
    {0, nullptr, nullptr}};

Ctranslator::Ctranslator(int id)
    : m_id(id)
{
}

Ctranslator::Ctranslator(const Ctranslator& other) = default;
Ctranslator& Ctranslator::operator=(const Ctranslator& other) = default;
Ctranslator::~Ctranslator() = default;

Ctranslator& Ctranslator::operator<<(const char* text)
{
    appendText(text);
    return *this;
}

Ctranslator& Ctranslator::operator<<(const std::string& text)
{
    appendText(text);
    return *this;
}

Ctranslator& Ctranslator::operator<<(std::ios_base& (*manip)(std::ios_base&))
{
    appendManip(manip);
    return *this;
}

const CbaseTransl::TtabTransl& Ctranslator::id2tab(int id) const
{
    if (const CbaseTransl::TtabTransl* rec = CbaseTransl::find(tt, id))
        return *rec;
    return CbaseTransl::emptyRecord();
}

void Ctranslator::createString() const
{
    // Once built, the text is reused, so parameters streamed after the first str() do not appear.
    if (!m_text.empty())
        return;
    const CbaseTransl::TtabTransl& rec = id2tab(m_id);
    if (!rec.key) {
        // An unknown id gives errID() followed by the id in parentheses.
        m_text = CbaseTransl::errID() + "(" + std::to_string(m_id) + ")";
        return;
    }
    // A translation wins; the table text is the fallback when none is found.
    std::string text = getTranslator().translate(rec.key);
    if (text.empty() && rec.text)
        text = rec.text;
    m_text = CbaseTransl::params(text, getParameter());
}

const std::string& Ctranslator::str() const
{
    createString();
    return m_text;
}

Ctranslator::operator std::string() const
{
    return str();
}

CbaseTransl& Ctranslator::getTranslator()
{
    return CtranslatorSingle::instance();
}

void Ctranslator::trClear()
{
    getTranslator().trClear();
}

bool Ctranslator::trInsertFile(const std::string& file)
{
    return getTranslator().trInsertFile(file);
}

std::string Ctranslator::translate(const std::string& key)
{
    // Looks up a raw key without table or parameters; stackText in the exception log falls back on
    // its own text when this returns empty.
    return getTranslator().translate(key);
}
