#pragma once

// Helpers of the property-set and configuration-file tests: owners with items of every kind,
// whole-file reads and writes of text, and the warnings a test log sink received.

#include "CbaseVecN.h"
#include "Ccolor.h"
#include "CpropItem.h"
#include "Cproperty.h"
#include "CpropertyEnum.h"
#include "Cvector.h"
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

/// An owner as the components of the system write them: one item of every number type, bound
/// to members in the constructor, and a count of the `setCnfParams` calls.
class CnumbersOwner : public Cproperty
{
public:
    explicit CnumbersOwner(CpropertyHolder* holder = nullptr)
        : Cproperty(holder)
    {
        appendToken("letter", m_letter, 'a', 'z');
        appendToken("short", m_short, -100, 100);
        appendToken("gain", m_gain, 0, 10);
        appendToken("offset", m_offset, -100000L, 100000L);
        appendToken("flags", m_flags, 0, 0x7f);
        appendToken("mask", m_mask, 0, 0);
        appendToken("id", m_id, 0x10ul, 0xfffful);
        appendToken("scale", m_scale, 0.5f, 2.0f);
        appendToken("ratio", m_ratio, FLOAT_FIXED, 0.0, 1.0);
    }
    /// The same, registered under `name`.
    explicit CnumbersOwner(const std::string& name)
        : CnumbersOwner()
    {
        prSetName(name, true);
    }

    bool setCnfParams() override
    {
        ++m_applied;
        return true;
    }

    std::string values() const { return valuesOf(*this); }

    /// Values other than the defaults, each written exactly.
    void change()
    {
        m_letter = 'q';
        m_short = -77;
        m_gain = 7;
        m_offset = -99999;
        m_flags = 0x7e;
        m_mask = 0xbeef;
        m_id = 0xabcd;
        m_scale = 1.75f;
        m_ratio = 0.25;
    }

    char m_letter = 'k';
    short m_short = -3;
    int m_gain = 2;
    long m_offset = 1000;
    unsigned char m_flags = 0x11;
    unsigned short m_mask = 0xff00;
    unsigned long m_id = 0x100;
    float m_scale = 1.0f;
    double m_ratio = 0.5;
    int m_applied = 0;
};

/// An owner with one item of every text, choice, vector and colour kind; registered under
/// `name` unless that is "default".
class CkindsOwner : public Cproperty
{
public:
    explicit CkindsOwner(const std::string& name = prGetDefaultName())
        : Cproperty(nullptr)
    {
        prSetName(name, true);
        appendToken("name", m_name);
        appendToken("names", m_names);
        appendToken("on", m_on);
        appendToken("mode", m_mode, m_modes);
        appendToken("speed", m_speed, m_modes);
        appendTokenFileName("file", m_file);
        appendTokenPathName("dir", m_dir);
        appendToken("size", m_size);
        appendToken("origin", m_origin, FLOAT_FIXED);
        appendToken("steps", m_steps);
        appendToken("weights", m_weights, FLOAT_GENERAL);
        appendToken("col", m_colour);
    }

    std::string values() const { return valuesOf(*this); }

    /// Values other than the defaults; `m_steps` gets enough elements to span several lines.
    void change()
    {
        m_name = "other probe";
        m_names = { "x y", "", "z" };
        m_on = false;
        m_mode = 2;
        m_speed = "Off";
        m_file = "/tmp/b c.txt";
        m_dir = "/tmp/dir";
        m_size = Cvector2<int>(-1, 2);
        m_origin = Cvector3<double>(1.25, -2, 1e20);
        m_steps = CbaseVecN<short> { 9, 8, 7, 6, 5, 4, 3, 2, 1 };
        m_weights = CbaseVecN<float> {};
        m_colour = Ccolor(1, 2, 3);
    }

    static constexpr CpropertyEnum::Tenum s_modes[]
        = { { "Off", 0 }, { "Slow", 1 }, { "Fast", 2 }, { nullptr, -1 } };
    const CpropertyEnum m_modes { s_modes };
    std::string m_name = "probe";
    std::vector<std::string> m_names { "a", "b" };
    bool m_on = true;
    int m_mode = 1;
    std::string m_speed = "Fast";
    std::string m_file = "/data/a.txt";
    std::string m_dir = "/data";
    Cvector2<int> m_size { 640, 480 };
    Cvector3<double> m_origin { 0.5, 0, -1 };
    CbaseVecN<short> m_steps { 1, 2 };
    CbaseVecN<float> m_weights { 0.25f };
    Ccolor m_colour { 255, 0, 128 };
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
