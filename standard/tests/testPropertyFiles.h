#pragma once

// Helpers of the configuration-file tests: an owner with one item of every kind the tests
// store, whole-file reads and writes of text, and the warnings a test log sink received.

#include "CpropItem.h"
#include "Cproperty.h"
#include "testLogRecorder.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace testPropertyFiles {

/// The values of a set as one text "key=value " per item, to compare a whole set at once.
inline std::string valuesOf(const Cproperty& set)
{
    std::string text;
    for (const CpropItem* item : set.prGetList())
        text += item->getName() + "=" + item->getVal() + " ";
    return text;
}

/// A set as the components write them: members bound in the constructor, a count of the
/// `setCnfParams` and `getCnfParams` calls.
class CcamOwner : public Cproperty
{
public:
    explicit CcamOwner(const std::string& name = "cam", bool registered = true)
        : Cproperty(nullptr)
    {
        prSetName(name, registered);
        appendToken("f", m_f, 0.0f, 100.0f);
        appendToken("i", m_i, -50, 50);
    }

    bool setCnfParams() override
    {
        ++m_set;
        return true;
    }
    bool getCnfParams() const override
    {
        ++m_get;
        return true;
    }

    float m_f = 1.5f;
    int m_i = 3;
    int m_set = 0;
    mutable int m_get = 0;
};

/// A set with one item of every number kind, for round trips.
class CallNumbersOwner : public Cproperty
{
public:
    explicit CallNumbersOwner(const std::string& name)
        : Cproperty(nullptr)
    {
        prSetName(name, true);
        appendToken("letter", m_letter, 'a', 'z');
        appendToken("short", m_short, -100, 100);
        appendToken("int", m_int, 0, 0);
        appendToken("long", m_long, -100000L, 100000L);
        appendToken("byte", m_byte, 0, 0);
        appendToken("word", m_word, 0, 0);
        appendToken("dword", m_dword, 0, 0);
        appendToken("float", m_float, 0.0f, 0.0f);
        appendToken("fixed", m_fixed, FLOAT_FIXED, 0.0f, 0.0f);
        appendToken("double", m_double, 0.0, 0.0);
        appendToken("sci", m_sci, FLOAT_SCIENTIFIC, 0.0, 0.0);
    }

    /// Values other than the defaults, each representable exactly in its text.
    void change()
    {
        m_letter = 'q';
        m_short = -77;
        m_int = 123456;
        m_long = -99999;
        m_byte = 0xfe;
        m_word = 0xbeef;
        m_dword = 0xdeadbeef;
        m_float = 0.25f;
        m_fixed = 2.5f;
        m_double = -1234.5;
        m_sci = 6.5e-20;
    }

    char m_letter = 'k';
    short m_short = -3;
    int m_int = 2;
    long m_long = 1000;
    unsigned char m_byte = 0x11;
    unsigned short m_word = 0xff00;
    unsigned long m_dword = 0x100;
    float m_float = 1.0f;
    float m_fixed = 0.5f;
    double m_double = 0.5;
    double m_sci = 1e-3;
};

inline void writeText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

inline std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// The texts of the Warnings of level 300 that `sink` received, in order.
inline std::vector<std::string> warnings(const TlogRecorder& sink)
{
    std::vector<std::string> texts;
    for (const TlogRecorder::Tentry& entry : sink.entries)
        if (entry.code == ClogDefs::LN_MESSAGE && entry.type == ClogDefs::LT_WARNING
            && entry.level == 300)
            texts.push_back(entry.textErr);
    return texts;
}

/// CR LF line ends for every line feed of `text`.
inline std::string withCrLf(const std::string& text)
{
    std::string converted;
    for (char c : text) {
        if (c == '\n')
            converted += '\r';
        converted += c;
    }
    return converted;
}

} // namespace testPropertyFiles
