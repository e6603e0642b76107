/*
 * Parses ELF executables and shared objects held as byte images in memory. It answers four
 * questions: whether an image is such a module, which libraries it needs and which directories it
 * lists for them, whether it carries a .debug_info section, and where its build-id bytes lie.
 * Celf::readHeader must succeed first, because it picks the 32- or 64-bit Tlayout and the byte
 * order that every later read relies on. All reads of file bytes are checked against the image
 * size, so a truncated or malformed image makes a function return false or an empty result instead
 * of reading past the buffer. readWholeFile loads the image that the other public functions take.
 */
#include "platform/PmoduleFile.h"

#include "platform/PsysCalls.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <limits>

namespace platform {

namespace {

using Tbytes = std::vector<unsigned char>;

// Closes a descriptor when it leaves scope.
class CfdCloser
{
public:
    // readWholeFile constructs this only after open succeeded, so the destructor always closes a
    // real descriptor.
    explicit CfdCloser(int fd)
        : m_fd(fd)
    {
    }
    ~CfdCloser() { sysCalls().close(m_fd); }
    // Copying is deleted so that one descriptor is never closed twice.
    CfdCloser(const CfdCloser&) = delete;
    CfdCloser& operator=(const CfdCloser&) = delete;

private:
    int m_fd;
};

// Where a field lies in a record of <elf.h>, so that one reader serves both classes and both
// byte orders without casting file bytes to structures.
struct Tfield
{
    // Byte offset of the field within its record.
    std::size_t offset;
    // Width in bytes, taken from the member's size, so it is at most 8 for these fields.
    std::size_t width;
};

// Builds a Tfield from offsetof and sizeof of one member, so the table follows <elf.h> for each
// class.
#define ELF_FIELD(T, member)                                                                       \
    Tfield                                                                                         \
    {                                                                                              \
        offsetof(T, member), sizeof(T::member)                                                     \
    }

struct Tlayout
{
    // Minimum record sizes; entry sizes that the file header declares are checked against these
    // before any record is read.
    std::size_t ehdrSize, phdrSize, shdrSize, dynSize;
    Tfield eType, ePhoff, eShoff, ePhentsize, ePhnum, eShentsize, eShnum, eShstrndx;
    Tfield pType, pOffset, pVaddr, pFilesz, pAlign;
    Tfield shName, shType, shOffset, shSize, shLink, shInfo, shAddralign;
    Tfield dTag, dVal;
};

// For the dynamic entry, the size of the d_un union gives the width of its value.
template <class Ehdr, class Phdr, class Shdr, class Dyn> Tlayout layoutOf()
{
    return Tlayout { sizeof(Ehdr), sizeof(Phdr), sizeof(Shdr), sizeof(Dyn), ELF_FIELD(Ehdr, e_type),
        ELF_FIELD(Ehdr, e_phoff), ELF_FIELD(Ehdr, e_shoff), ELF_FIELD(Ehdr, e_phentsize),
        ELF_FIELD(Ehdr, e_phnum), ELF_FIELD(Ehdr, e_shentsize), ELF_FIELD(Ehdr, e_shnum),
        ELF_FIELD(Ehdr, e_shstrndx), ELF_FIELD(Phdr, p_type), ELF_FIELD(Phdr, p_offset),
        ELF_FIELD(Phdr, p_vaddr), ELF_FIELD(Phdr, p_filesz), ELF_FIELD(Phdr, p_align),
        ELF_FIELD(Shdr, sh_name), ELF_FIELD(Shdr, sh_type), ELF_FIELD(Shdr, sh_offset),
        ELF_FIELD(Shdr, sh_size), ELF_FIELD(Shdr, sh_link), ELF_FIELD(Shdr, sh_info),
        ELF_FIELD(Shdr, sh_addralign), ELF_FIELD(Dyn, d_tag), ELF_FIELD(Dyn, d_un) };
}

#undef ELF_FIELD

// A function-local static, built once on first use; C++ makes that initialization thread-safe.
const Tlayout& layout32()
{
    static const Tlayout layout = layoutOf<Elf32_Ehdr, Elf32_Phdr, Elf32_Shdr, Elf32_Dyn>();
    return layout;
}

const Tlayout& layout64()
{
    static const Tlayout layout = layoutOf<Elf64_Ehdr, Elf64_Phdr, Elf64_Shdr, Elf64_Dyn>();
    return layout;
}

struct Tsegment
{
    // Every field is widened to 64 bits whatever the ELF class, so later arithmetic needs no class
    // checks.
    std::uint64_t type = 0, offset = 0, vaddr = 0, filesz = 0, align = 0;
};

struct Tsection
{
    std::uint64_t name = 0, type = 0, offset = 0, size = 0, align = 0;
};

// An ELF image with reads that check every offset against the image.
class Celf
{
public:
    // Keeps a pointer into `bytes` without copying, so the vector must outlive the Celf and must
    // not be resized while it is in use.
    explicit Celf(const Tbytes& bytes)
        : m_data(bytes.data())
        , m_size(bytes.size())
    {
    }

    // Reads the file header. False when the image is no ELF shared object or executable.
    bool readHeader();

    // The program headers; false when they do not lie within the image.
    bool readSegments(std::vector<Tsegment>& segments) const;
    // The section headers and the index of the section-name table; false as above.
    bool readSections(std::vector<Tsection>& sections, std::uint64_t& nameTable) const;

    bool contains(std::uint64_t offset, std::uint64_t length) const
    {
        // Written as a subtraction so that offset + length cannot overflow: with size 100, offset
        // 90 and length 20, the test is 20 <= 10, which fails.
        return offset <= m_size && length <= m_size - offset;
    }
    // An unsigned value of `width` bytes in the image's byte order.
    bool read(std::uint64_t offset, std::size_t width, std::uint64_t& value) const;
    bool read(std::uint64_t base, Tfield field, std::uint64_t& value) const
    {
        // Rejects a base so large that adding the field's offset would wrap around.
        return base <= std::numeric_limits<std::uint64_t>::max() - field.offset
            && read(base + field.offset, field.width, value);
    }
    // The zero-terminated text at `offset`, whose zero must come before `end`.
    bool text(std::uint64_t offset, std::uint64_t end, std::string& out) const;
    bool bytesAre(std::uint64_t offset, const char* expected, std::size_t length) const
    {
        return contains(offset, length) && std::memcmp(m_data + offset, expected, length) == 0;
    }
    // The file offset of virtual address `vaddr` through the loadable segment that holds it.
    static bool fileOffset(
        const std::vector<Tsegment>& segments, std::uint64_t vaddr, std::uint64_t& offset);

    const Tlayout& layout() const { return *m_layout; }

private:
    // The count of records at `offset` of `entrySize` bytes each, when all of them fit.
    bool fits(std::uint64_t offset, std::uint64_t count, std::uint64_t entrySize) const
    {
        // Divides instead of multiplying count by entrySize, which could overflow. With size 1000,
        // offset 64 and entrySize 56, at most 16 records fit.
        return entrySize != 0 && offset <= m_size && count <= (m_size - offset) / entrySize;
    }
    // Section 0, which holds the counts that do not fit the file header.
    bool readSectionZero(Tfield field, std::uint64_t& value) const;

    const unsigned char* m_data;
    std::uint64_t m_size;
    // Stays null until readHeader has recognised the class; layout() must not be called before
    // that.
    const Tlayout* m_layout = nullptr;
    bool m_bigEndian = false;
    // Raw header values. The escape values PN_XNUM, a zero section count and SHN_XINDEX are
    // resolved later through section 0.
    std::uint64_t m_phoff = 0, m_phentsize = 0, m_phnum = 0;
    std::uint64_t m_shoff = 0, m_shentsize = 0, m_shnum = 0, m_shstrndx = 0;
};

// Assembles the most significant byte first. For little-endian it starts at the last byte: the
// bytes 34 12 with width 2 give 0x12, then 0x1234.
bool Celf::read(std::uint64_t offset, std::size_t width, std::uint64_t& value) const
{
    if (!contains(offset, width) || width > sizeof value)
        return false;
    value = 0;
    const unsigned char* p = m_data + offset;
    for (std::size_t i = 0; i < width; ++i) {
        const std::size_t byte = m_bigEndian ? i : width - 1 - i;
        value = (value << 8) | p[byte];
    }
    return true;
}

bool Celf::text(std::uint64_t offset, std::uint64_t end, std::string& out) const
{
    // The end is clamped to the image. The call fails when offset is at or past the end, or when
    // no zero byte comes before it; `out` is left untouched on failure.
    end = std::min(end, m_size);
    if (offset >= end)
        return false;
    const auto* begin = m_data + offset;
    const auto* stop = m_data + end;
    const auto* zero = std::find(begin, stop, 0);
    if (zero == stop)
        return false;
    out.assign(reinterpret_cast<const char*>(begin), reinterpret_cast<const char*>(zero));
    return true;
}

bool Celf::readHeader()
{
    // The identification bytes are checked before any field is read, because field positions
    // depend on the class byte.
    if (m_size < EI_NIDENT || std::memcmp(m_data, ELFMAG, SELFMAG) != 0)
        return false;
    switch (m_data[EI_CLASS]) {
    case ELFCLASS32:
        m_layout = &layout32();
        break;
    case ELFCLASS64:
        m_layout = &layout64();
        break;
    default:
        return false;
    }
    switch (m_data[EI_DATA]) {
    case ELFDATA2LSB:
        m_bigEndian = false;
        break;
    case ELFDATA2MSB:
        m_bigEndian = true;
        break;
    default:
        return false;
    }
    if (m_data[EI_VERSION] != EV_CURRENT || m_size < m_layout->ehdrSize)
        return false;
    std::uint64_t type = 0;
    // Only ET_EXEC and ET_DYN are accepted; relocatable objects and core files are refused.
    if (!read(0, m_layout->eType, type) || (type != ET_EXEC && type != ET_DYN))
        return false;
    return read(0, m_layout->ePhoff, m_phoff) && read(0, m_layout->ePhentsize, m_phentsize)
        && read(0, m_layout->ePhnum, m_phnum) && read(0, m_layout->eShoff, m_shoff)
        && read(0, m_layout->eShentsize, m_shentsize) && read(0, m_layout->eShnum, m_shnum)
        && read(0, m_layout->eShstrndx, m_shstrndx);
}

bool Celf::readSectionZero(Tfield field, std::uint64_t& value) const
{
    // Section 0 is consulted only when a section table exists and its entries are large enough to
    // hold a section header.
    return m_shoff != 0 && m_shentsize >= m_layout->shdrSize && read(m_shoff, field, value);
}

bool Celf::readSegments(std::vector<Tsegment>& segments) const
{
    segments.clear();
    std::uint64_t count = m_phnum;
    // PN_XNUM in e_phnum means the real count is held in sh_info of section 0.
    if (count == PN_XNUM && !readSectionZero(m_layout->shInfo, count))
        return false;
    // Having no program headers is not an error: the result is an empty list.
    if (m_phoff == 0 || count == 0)
        return true;
    if (m_phentsize < m_layout->phdrSize || !fits(m_phoff, count, m_phentsize))
        return false;
    const Tlayout& l = *m_layout;
    for (std::uint64_t i = 0; i < count; ++i) {
        // This product cannot overflow, because fits() has already bounded count * m_phentsize by
        // the image size.
        const std::uint64_t base = m_phoff + i * m_phentsize;
        Tsegment s;
        if (!read(base, l.pType, s.type) || !read(base, l.pOffset, s.offset)
            || !read(base, l.pVaddr, s.vaddr) || !read(base, l.pFilesz, s.filesz)
            || !read(base, l.pAlign, s.align))
            return false;
        segments.push_back(s);
    }
    return true;
}

bool Celf::readSections(std::vector<Tsection>& sections, std::uint64_t& nameTable) const
{
    sections.clear();
    nameTable = m_shstrndx;
    if (m_shoff == 0)
        return true;
    std::uint64_t count = m_shnum;
    // A zero e_shnum with a section table present means the real count is held in sh_size of
    // section 0.
    if (count == 0 && !readSectionZero(m_layout->shSize, count))
        return false;
    // SHN_XINDEX means the index of the name table is held in sh_link of section 0.
    if (nameTable == SHN_XINDEX && !readSectionZero(m_layout->shLink, nameTable))
        return false;
    if (m_shentsize < m_layout->shdrSize || !fits(m_shoff, count, m_shentsize))
        return false;
    const Tlayout& l = *m_layout;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t base = m_shoff + i * m_shentsize;
        Tsection s;
        if (!read(base, l.shName, s.name) || !read(base, l.shType, s.type)
            || !read(base, l.shOffset, s.offset) || !read(base, l.shSize, s.size)
            || !read(base, l.shAddralign, s.align))
            return false;
        sections.push_back(s);
    }
    return true;
}

bool Celf::fileOffset(
    const std::vector<Tsegment>& segments, std::uint64_t vaddr, std::uint64_t& offset)
{
    for (const Tsegment& s : segments) {
        // Only the file-backed part [vaddr, vaddr + filesz) of a loadable segment counts. An
        // address in its zero-filled tail has no file offset, so no match is found there.
        if (s.type != PT_LOAD || vaddr < s.vaddr || vaddr - s.vaddr >= s.filesz)
            continue;
        const std::uint64_t delta = vaddr - s.vaddr;
        if (s.offset > std::numeric_limits<std::uint64_t>::max() - delta)
            return false;
        offset = s.offset + delta;
        return true;
    }
    return false;
}

// Splits a library path list at ":" and replaces "$ORIGIN" and "${ORIGIN}".
void appendLibraryDirs(
    const std::string& list, const std::string& originDir, std::vector<std::string>& dirs)
{
    std::size_t start = 0;
    // Using <= lets an empty piece appear after a trailing colon; such pieces are dropped below.
    // For example, "a::b" yields "a", "" and "b", and only "a" and "b" are kept.
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos)
            end = list.size();
        std::string dir = list.substr(start, end - start);
        start = end + 1;
        // Each spelling is replaced everywhere in the piece: with originDir "/opt/app",
        // "$ORIGIN/../lib" becomes "/opt/app/../lib".
        for (const char* origin : { "${ORIGIN}", "$ORIGIN" }) {
            for (std::size_t at = dir.find(origin); at != std::string::npos; at = dir.find(origin))
                dir.replace(at, std::strlen(origin), originDir);
        }
        // Variables such as $LIB or $PLATFORM name directories this inspection cannot know.
        if (!dir.empty() && dir.find('$') == std::string::npos)
            dirs.push_back(dir);
    }
}

// Strings are resolved only after the whole dynamic array is read, because DT_STRTAB and DT_STRSZ
// may come after the DT_NEEDED entries. On failure `links` may be partly filled; moduleLinks
// resets it.
bool readLinks(const Tbytes& image, const std::string& originDir, TmoduleLinks& links)
{
    Celf elf(image);
    std::vector<Tsegment> segments;
    if (!elf.readHeader() || !elf.readSegments(segments))
        return false;
    const auto dynamic = std::find_if(
        segments.begin(), segments.end(), [](const Tsegment& s) { return s.type == PT_DYNAMIC; });
    // An image without a dynamic segment, such as a static executable, has no links; this is
    // success.
    if (dynamic == segments.end())
        return true;
    if (!elf.contains(dynamic->offset, dynamic->filesz))
        return false;

    const Tlayout& l = elf.layout();
    std::vector<std::uint64_t> needed;
    std::uint64_t runPath = 0, rPath = 0, strTab = 0, strSize = 0;
    bool hasRunPath = false, hasRPath = false, hasStrTab = false, hasStrSize = false;
    bool ended = false;
    // Only whole entries are read; a trailing partial entry is ignored.
    for (std::uint64_t at = 0; at + l.dynSize <= dynamic->filesz; at += l.dynSize) {
        std::uint64_t tag = 0, value = 0;
        if (!elf.read(dynamic->offset + at, l.dTag, tag)
            || !elf.read(dynamic->offset + at, l.dVal, value))
            return false;
        if (tag == DT_NULL) {
            ended = true;
            break;
        }
        switch (tag) {
        case DT_NEEDED:
            needed.push_back(value);
            break;
        case DT_RUNPATH:
            runPath = value;
            hasRunPath = true;
            break;
        case DT_RPATH:
            rPath = value;
            hasRPath = true;
            break;
        case DT_STRTAB:
            strTab = value;
            hasStrTab = true;
            break;
        case DT_STRSZ:
            strSize = value;
            hasStrSize = true;
            break;
        default:
            break;
        }
    }
    // The dynamic array must end with its null entry inside the segment.
    if (!ended)
        return false;
    // With nothing to name, no string table is required.
    if (needed.empty() && !hasRunPath && !hasRPath)
        return true;

    std::uint64_t strOffset = 0;
    // DT_STRTAB holds a virtual address, so it is turned into a file offset through the loadable
    // segments.
    if (!hasStrTab || !hasStrSize || !Celf::fileOffset(segments, strTab, strOffset)
        || !elf.contains(strOffset, strSize))
        return false;
    auto name = [&](std::uint64_t index, std::string& out) {
        // The index must fall inside the table, and the string's terminating zero must come before
        // the table's end.
        return index < strSize && elf.text(strOffset + index, strOffset + strSize, out);
    };
    for (std::uint64_t index : needed) {
        std::string text;
        if (!name(index, text))
            return false;
        links.imports.push_back(text);
    }
    // The loader ignores DT_RPATH when DT_RUNPATH is present.
    if (hasRunPath || hasRPath) {
        std::string text;
        if (!name(hasRunPath ? runPath : rPath, text))
            return false;
        appendLibraryDirs(text, originDir, links.libraryDirs);
    }
    return true;
}

// Appends the descriptors of the build-id notes in [offset, offset + size).
void appendBuildIds(const Celf& elf, std::uint64_t offset, std::uint64_t size, std::uint64_t align,
    std::vector<TfileRange>& ranges)
{
    if (!elf.contains(offset, size))
        return;
    // Note fields are padded to 4 bytes, or to 8 when the containing segment or section is
    // 8-aligned. A name of size 4 ("GNU" with its zero) therefore stays at 4.
    const std::uint64_t step = align == 8 ? 8 : 4;
    auto padded = [step](std::uint64_t n) { return (n + step - 1) / step * step; };
    const std::uint64_t end = offset + size;
    std::uint64_t at = offset;
    // 12 bytes are the three 4-byte header words: name size, descriptor size and type.
    while (end - at >= 12) {
        std::uint64_t nameSize = 0, descSize = 0, type = 0;
        if (!elf.read(at, 4, nameSize) || !elf.read(at + 4, 4, descSize)
            || !elf.read(at + 8, 4, type))
            return;
        const std::uint64_t nameAt = at + 12;
        const std::uint64_t descAt = nameAt + padded(nameSize);
        if (descAt > end || padded(descSize) > end - descAt)
            return;
        // sizeof ELF_NOTE_GNU counts the terminating zero, which the note's name size includes as
        // well.
        if (type == NT_GNU_BUILD_ID && nameSize == sizeof ELF_NOTE_GNU
            && elf.bytesAre(nameAt, ELF_NOTE_GNU, sizeof ELF_NOTE_GNU))
            ranges.push_back(TfileRange {
                static_cast<std::size_t>(descAt), static_cast<std::size_t>(descSize) });
        // The first malformed note stops the walk; build ids found before it are kept.
        at = descAt + padded(descSize);
    }
}

} // namespace

// Returns 0 or an errno value. The read is sized by fstat. If the file shrinks meanwhile, the read
// stops at end of file and the vector is cut to the bytes got; growth after fstat is not read.
// EINTR is retried, and any other read error leaves `bytes` empty.
int readWholeFile(const std::string& path, std::vector<unsigned char>& bytes)
{
    bytes.clear();
    const int fd = sysCalls().open(path.c_str(), O_RDONLY, 0);
    if (fd < 0)
        return errno;
    CfdCloser closer(fd);
    struct stat status = {};
    if (sysCalls().fstat(fd, &status) != 0)
        return errno;
    if (S_ISDIR(status.st_mode))
        return EISDIR;
    if (!S_ISREG(status.st_mode) || status.st_size < 0)
        return EINVAL;
    // Refuses a size the vector cannot hold before trying to allocate it.
    if (static_cast<std::uint64_t>(status.st_size) > bytes.max_size())
        return EFBIG;
    bytes.resize(static_cast<std::size_t>(status.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = sysCalls().read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            bytes.clear();
            return error;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return 0;
}

bool isExecModule(const std::vector<unsigned char>& image)
{
    Celf elf(image);
    // Only the file header is checked; program and section headers are not examined.
    return elf.readHeader();
}

bool moduleLinks(
    const std::vector<unsigned char>& image, const std::string& modulePath, TmoduleLinks& links)
{
    links = TmoduleLinks();
    // Gives the directory part of modulePath: "lib.so" gives ".", "/lib.so" gives "/", and
    // "/opt/a/lib.so" gives "/opt/a".
    const std::size_t slash = modulePath.rfind('/');
    const std::string originDir = slash == std::string::npos ? std::string(".")
        : slash == 0                                         ? std::string("/")
                                                             : modulePath.substr(0, slash);
    if (readLinks(image, originDir, links))
        return true;
    // Resetting on failure means the caller never sees partly collected links.
    links = TmoduleLinks();
    return false;
}

// Looks for a section named exactly ".debug_info". The comparison includes the terminating zero,
// so a longer name that starts with it does not match; empty and SHT_NOBITS sections are skipped.
bool moduleHasDebugInfo(const std::vector<unsigned char>& image)
{
    Celf elf(image);
    std::vector<Tsection> sections;
    std::uint64_t nameTable = 0;
    if (!elf.readHeader() || !elf.readSections(sections, nameTable) || nameTable >= sections.size())
        return false;
    const Tsection& names = sections[nameTable];
    if (names.type == SHT_NOBITS || !elf.contains(names.offset, names.size))
        return false;
    static const char debugInfo[] = ".debug_info";
    for (const Tsection& s : sections) {
        // These two bounds keep the 12-byte comparison inside the section-name table.
        if (s.type != SHT_NOBITS && s.size != 0 && s.name <= names.size
            && sizeof debugInfo <= names.size - s.name
            && elf.bytesAre(names.offset + s.name, debugInfo, sizeof debugInfo))
            return true;
    }
    return false;
}

// Collects the file ranges of build-id descriptors, found both through PT_NOTE segments and
// through SHT_NOTE sections. If either table cannot be read, that table just contributes nothing.
std::vector<TfileRange> moduleLinkStamps(const std::vector<unsigned char>& image)
{
    std::vector<TfileRange> ranges;
    Celf elf(image);
    if (!elf.readHeader())
        return ranges;
    std::vector<Tsegment> segments;
    if (elf.readSegments(segments)) {
        for (const Tsegment& s : segments) {
            if (s.type == PT_NOTE)
                appendBuildIds(elf, s.offset, s.filesz, s.align, ranges);
        }
    }
    std::vector<Tsection> sections;
    std::uint64_t nameTable = 0;
    if (elf.readSections(sections, nameTable)) {
        for (const Tsection& s : sections) {
            if (s.type == SHT_NOTE)
                appendBuildIds(elf, s.offset, s.size, s.align, ranges);
        }
    }
    // A note is usually reached both through its segment and through its section.
    std::sort(ranges.begin(), ranges.end());
    // std::unique removes only adjacent duplicates, which is why the ranges are sorted first.
    ranges.erase(std::unique(ranges.begin(), ranges.end()), ranges.end());
    return ranges;
}

} // namespace platform
