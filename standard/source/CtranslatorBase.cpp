/*
 * Collects text pieces as strings in m_params: each appendText sends the text through m_stream,
 * stores what the stream then holds and empties it again. Copies take the stored pieces and the
 * stream's format settings, but no pending stream text.
 */
#include "CtranslatorBase.h"

CtranslatorBase::CtranslatorBase() = default;

CtranslatorBase::CtranslatorBase(const CtranslatorBase& other)
    : m_params(other.m_params)
{
    // copyfmt carries only formatting state, so the new stream starts empty.
    m_stream.copyfmt(other.m_stream);
}

CtranslatorBase& CtranslatorBase::operator=(const CtranslatorBase& other)
{
    if (this != &other) {
        m_params = other.m_params;
        m_stream.str(std::string());
        m_stream.clear();
        m_stream.copyfmt(other.m_stream);
    }
    return *this;
}

CtranslatorBase::~CtranslatorBase() = default;

void CtranslatorBase::appendText(const char* text)
{
    // A null pointer adds nothing to the stream, yet an entry is still pushed.
    if (text)
        m_stream << text;
    m_params.push_back(m_stream.str());
    m_stream.str(std::string());
}

void CtranslatorBase::appendText(const std::string& text)
{
    m_stream << text;
    m_params.push_back(m_stream.str());
    m_stream.str(std::string());
}
