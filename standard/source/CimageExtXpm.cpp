// XPM picture lines into an RGB image.
#include "CimageExt.h"

#include <charconv>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr long kTransparent = 16711422; // red, green and blue 254

/// Reads one integer as "%d" does: optional white space, an optional sign, decimal digits.
bool readInt(const char*& p, const char* end, long& value)
{
    // White space is a space or any character from tab through carriage return; a leading plus is
    // skipped because from_chars accepts only a minus sign.
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
        ++p;
    if (p < end && *p == '+')
        ++p;
    const std::from_chars_result r = std::from_chars(p, end, value);
    // A missing number or a value outside the 32-bit int range fails the read, and p only moves on
    // success.
    if (r.ec != std::errc() || value < INT32_MIN || value > INT32_MAX)
        return false;
    p = r.ptr;
    return true;
}

/// The white-space separated words of a line.
std::vector<std::string_view> words(const char* line)
{
    std::vector<std::string_view> result;
    const std::string_view text(line);
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
            ++i;
        const std::size_t begin = i;
        while (i < text.size() && !(text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
            ++i;
        if (i > begin)
            result.push_back(text.substr(begin, i - begin));
    }
    return result;
}

bool equalsNoCase(std::string_view word, const char* lower)
{
    if (word.size() != std::strlen(lower))
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = word[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != lower[i])
            return false;
    }
    return true;
}

/// "#" and 1 to 8 hexadecimal digits: the packed colour 0xRRGGBB (higher bits are ignored when
/// the pixels are set).
bool readColour(std::string_view value, unsigned long& colour)
{
    // The value must be # and 1 to 8 hex digits and nothing else: #FF0000 gives 0xFF0000, while
    // #FF0000x fails because r.ptr stops before the last character.
    if (value.size() < 2 || value.size() > 9 || value[0] != '#')
        return false;
    const char* first = value.data() + 1;
    const char* last = value.data() + value.size();
    const std::from_chars_result r = std::from_chars(first, last, colour, 16);
    return r.ec == std::errc() && r.ptr == last;
}

/// The state of one read: the lines and the index of the next one, the header numbers and the
/// colour table.
struct TxpmReader
{
    explicit TxpmReader(const char** l)
        : lines(l)
    {
    }

    const char** lines;
    // One running index serves the header, then the colour lines, then the pixel lines, in that
    // order.
    long next = 0;
    long width = 0, height = 0, colours = 0, charsPerPixel = 0;
    // Maps each pixel key of charsPerPixel characters to its packed colour; std::less<> lets
    // readPixels look keys up by string_view without building a string.
    std::map<std::string, unsigned long, std::less<>> table;
    std::string transparentKey;
    bool hasTransparent = false;

    // A null entry is returned as it is, and every caller treats it as the end of the input and
    // fails.
    const char* nextLine() { return lines[next++]; }

    bool readHeader()
    {
        const char* line = nextLine();
        if (line == nullptr)
            return false;
        const char* p = line;
        const char* end = line + std::strlen(line);
        // The header holds width, height, colour count and characters per pixel; any text after
        // these four numbers is ignored.
        return readInt(p, end, width) && readInt(p, end, height) && readInt(p, end, colours)
            && readInt(p, end, charsPerPixel) && width >= 1 && height >= 1 && colours >= 0
            && charsPerPixel >= 1 && charsPerPixel < 16;
    }

    bool readColourLine()
    {
        const char* line = nextLine();
        if (line == nullptr)
            return false;
        const std::vector<std::string_view> w = words(line);
        // A colour line needs a key of exactly charsPerPixel characters, a colour kind and a
        // value; words after the value are ignored.
        if (w.size() < 3 || long(w[0].size()) != charsPerPixel)
            return false;
        if (w[1] != "c" && w[1] != "g" && w[1] != "g4" && w[1] != "m")
            return false;
        unsigned long colour;
        bool none = false;
        if (equalsNoCase(w[2], "none")) {
            colour = kTransparent;
            none = true;
        } else if (!readColour(w[2], colour)) {
            return false;
        }
        const std::string key(w[0]);
        // For a duplicate key the first entry is kept, and only the first key that enters the
        // table with none becomes the transparent one.
        if (table.emplace(key, colour).second && none && !hasTransparent) {
            transparentKey = key;
            hasTransparent = true;
        }
        return true;
    }

    bool readPixels(Cimage& img)
    {
        const std::size_t cpp = std::size_t(charsPerPixel);
        for (long y = 0; y < height; ++y) {
            const char* line = nextLine();
            // Each line must hold at least width times charsPerPixel characters; any characters
            // beyond that are ignored.
            if (line == nullptr || std::strlen(line) < std::uint64_t(width) * cpp)
                return false;
            unsigned char* out = img.getData().begin() + y * img.bytepsl();
            for (long x = 0; x < width; ++x, out += 3) {
                // Pixel x is the key starting at character x times charsPerPixel: with two
                // characters per pixel, pixel 3 reads characters 6 and 7.
                const auto it = table.find(std::string_view(line + x * cpp, cpp));
                if (it == table.end())
                    return false;
                // Red comes from bits 16 to 23 of the packed colour, green from bits 8 to 15 and
                // blue from bits 0 to 7.
                CimgDefs::red(out, static_cast<unsigned char>(it->second >> 16));
                CimgDefs::green(out, static_cast<unsigned char>(it->second >> 8));
                CimgDefs::blue(out, static_cast<unsigned char>(it->second));
            }
        }
        return true;
    }
};

} // namespace

Cimage CimageExt::xpmReadImg(const char** lines, long& transparent)
{
    transparent = -1;
    if (lines == nullptr)
        return Cimage();
    TxpmReader reader(lines);
    Cimage img;
    bool ok = reader.readHeader();
    for (long i = 0; ok && i < reader.colours; ++i)
        ok = reader.readColourLine();
    // The image is made only for at most 256 colours, and its pixels are read only for one or two
    // characters per pixel.
    if (ok && reader.colours <= 256) {
        img = Cimage(CimgDefs::IMG_RGB, int(reader.width), int(reader.height), true);
        if (img.valid() && reader.charsPerPixel <= 2 && !reader.readPixels(img))
            img = Cimage();
    }
    // The transparent colour is reported whenever a none entry was read, even when the returned
    // image is empty.
    if (reader.hasTransparent)
        transparent = long(reader.table.find(reader.transparentKey)->second);
    return img;
}

Cimage CimageExt::xpmReadImg(const char** lines)
{
    long transparent;
    return xpmReadImg(lines, transparent);
}
