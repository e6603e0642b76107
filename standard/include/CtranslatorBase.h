#pragma once

#include "tarkel_0015_export.h"

#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

struct CbaseTranslRecord;

/// Base of every translatable text (exceptions and messages): collects the parameters that fill
/// the placeholders "%0", "%1", ... of a table text.
///
/// Each appended value is formatted through the object's own output string stream, whose flags,
/// precision and fill persist between appends, so `ex << std::hex << 255` appends "ff".
class TARKEL_EXPORT CtranslatorBase
{
public:
    CtranslatorBase();
    /// Copies the parameters and the stream's format settings (not its pending content).
    CtranslatorBase(const CtranslatorBase& other);
    CtranslatorBase& operator=(const CtranslatorBase& other);
    virtual ~CtranslatorBase();

    std::vector<std::string>& getParameter() { return m_params; }
    const std::vector<std::string>& getParameter() const { return m_params; }

protected:
    /// Writes `text` through the stream and appends the stream's content as the next parameter
    /// (an empty text appends an empty parameter).
    void appendText(const char* text);
    void appendText(const std::string& text);

    /// Formats a value through the stream and appends it; appends nothing when the result is
    /// empty. Stream manipulators only change the stream's settings.
    template <class V>
    void appendValue(const V& value)
    {
        m_stream << value;
        std::string s = m_stream.str();
        m_stream.str(std::string());
        if (!s.empty())
            m_params.push_back(std::move(s));
    }
    void appendManip(std::ios_base& (*manip)(std::ios_base&)) { m_stream << manip; }

private:
    std::vector<std::string> m_params;
    std::ostringstream m_stream;
};
