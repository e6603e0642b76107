#pragma once

// Text crossing between the tree (UTF-8) and the XML library (UTF-16). Every conversion names
// its encoding: the library's locale-bound transcoding is never used.

#include <string>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XercesDefs.hpp>

namespace xmlText {

/// `text` (null-terminated, null allowed) as UTF-8. Needs the library initialised; throws the
/// library's TranscodingException for text that is not valid UTF-16.
std::string toUtf8(const XMLCh* text);
/// The first `length` characters of `text` as UTF-8.
std::string toUtf8(const XMLCh* text, XMLSize_t length);

/// A message of the library as UTF-8, also when the library could not be initialised (then
/// characters outside ASCII become '?'). Never throws a library exception.
std::string message(const XMLCh* text);

/// UTF-8 text converted to the library's UTF-16 for the object's lifetime. Needs the library
/// initialised; throws the library's TranscodingException for text that is not valid UTF-8.
class Cutf16
{
public:
    explicit Cutf16(const std::string& text);
    Cutf16(const Cutf16&) = delete;
    Cutf16& operator=(const Cutf16&) = delete;

    /// The null-terminated text.
    const XMLCh* get() const { return m_text.str(); }
    operator const XMLCh*() const { return get(); }

private:
    xercesc::TranscodeFromStr m_text;
};

} // namespace xmlText
