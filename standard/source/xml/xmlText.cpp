/*
 * Implements the UTF-8/UTF-16 conversions declared in xmlText.h. Each transcoder is built with an
 * explicit "UTF-8" name instead of the library's locale-dependent default. message() tries a full
 * transcode first and falls back to an ASCII copy when no transcoding service exists or the
 * transcode throws.
 */
#include "xmlText.h"

#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

using namespace xercesc;

namespace {

const char* const s_encoding = "UTF-8";

} // namespace

namespace xmlText {

std::string toUtf8(const XMLCh* text)
{
    return text ? toUtf8(text, XMLString::stringLen(text)) : std::string();
}

std::string toUtf8(const XMLCh* text, XMLSize_t length)
{
    // Null or empty input returns before a TranscodeToStr is built, so these cases need neither an
    // initialised library nor a transcoder.
    if (!text || length == 0)
        return std::string();
    TranscodeToStr utf8(text, length, s_encoding);
    // The byte count from length() bounds the copy, so the result never relies on a terminator.
    return std::string(reinterpret_cast<const char*>(utf8.str()), utf8.length());
}

std::string message(const XMLCh* text)
{
    if (!text)
        return std::string();
    // toUtf8 needs the transcoding service, so without it the ASCII copy below is the only option.
    if (XMLPlatformUtils::fgTransService) {
        try {
            return toUtf8(text);
        } catch (const XMLException&) {
            // falls back to the plain form below
        } catch (const OutOfMemoryException&) {
        }
    }
    std::string plain;
    for (const XMLCh* c = text; *c; ++c)
        plain += *c < 0x80 ? static_cast<char>(*c) : '?';
    return plain;
}

Cutf16::Cutf16(const std::string& text)
    : m_text(reinterpret_cast<const XMLByte*>(text.data()), text.size(), s_encoding)
{
}

} // namespace xmlText
