#pragma once

#include "Cproperty_io.h"
#include "tarkel_0015_export.h"

#include <iosfwd>
#include <string>

/// The text format of property sets.
///
/// A file holds the blocks of any number of sets and may hold other lines between them. A
/// block is the set's token ("[" + name + "]") alone on a line, then one entry per item, in
/// declaration order: the key, "=" and the item's value text, no blanks around "=". A value
/// that ends a line with a backslash continues on the next one (long vectors). The block ends
/// at the first line that is neither blank nor an entry, or at the end of the file. Lines are
/// written with a line feed; lines ending in CR LF (files from Windows) are read the same.
///
/// The one-line form puts a whole set on one line: its name, then each entry after a blank,
/// every value on that line (`writeLine`, `readLine`).
///
/// Reading a block never throws for its content: an unknown key or a value that its item
/// refuses becomes a Warning of level 300 (in search mode with " (Line: n)") and reading goes
/// on with the next entry.
class TARKEL_EXPORT Cproperty_ioTxt : public Cproperty_io
{
public:
    explicit Cproperty_ioTxt(const Cproperty& set);
    Cproperty_ioTxt(const Cproperty_ioTxt& other) = default;
    Cproperty_ioTxt& operator=(const Cproperty_ioTxt& other) = default;
    ~Cproperty_ioTxt() override;

    /// `write(out, true)`.
    void write(std::ostream& out) const override;
    /// Writes the set's block: with `header` its token line; then, after `getCnfParams`, one
    /// entry line per item. When the stream's field width w is above 0 on entry, every line
    /// starts with a blank padded to w with the stream's fill character (the width is then 0).
    void write(std::ostream& out, bool header) const;
    /// Replaces the set's block in `file` in its place (appends it when there is none), or
    /// with `drop` removes it; a missing file is created (empty with `drop`). Every other line
    /// stays as it was, except that CR LF line ends become line feeds. The new contents go to
    /// a unique temporary file beside the old one that is renamed over it when complete.
    /// Throws `Cthrow` 50 (no name), 51 (the old file exists but cannot be read) or 52 (the
    /// absolute name, the system's text as extra information); the old file is then unchanged.
    void write(const std::string& file, bool drop) const override;
    /// `read(in, true)`.
    void read(std::istream& in) const override;
    /// Reads one block. With `search` the lines up to the first one that contains the token
    /// are passed over (none: nothing is read); without, `in` must stand just after the token
    /// line. The block's entries are read up to the first line that is no entry; `in` is left
    /// at the start of that line. Then `setCnfParams` is called, also when no block was found.
    /// Errors of the stream and of `setCnfParams` pass to the caller.
    void read(std::istream& in, bool search) const;
    /// Opens `file` (empty: the configured name) and reads its block. Throws `Cthrow` 50,
    /// 51 with the absolute name when the file cannot be opened or read.
    void read(const std::string& file) const override;

    /// The one-line form: `getCnfParams`, then the set's name and, for each item (with
    /// `onlyChanged` those whose value is not the standard one), a blank and its entry, every
    /// value on one line. No line end.
    std::string writeLine(bool onlyChanged) const;
    /// Reads the one-line form. A first word that is neither the token, the name, "Default" nor
    /// "[Default]" gives a Warning (level 300) and reading goes on. Each entry is read by its
    /// item (a value stops where the item's text ends); an unknown key gives a Warning and its
    /// value is skipped. Then `setCnfParams` is called. A line without words reads nothing.
    /// Throws `Cthrow` with `Cproperty::Cthrow::ERR_PROP_FORMAT` (25) for text that is no
    /// entry, and passes an item's error on (the entries before it are stored).
    void readLine(const std::string& line) const;
};
