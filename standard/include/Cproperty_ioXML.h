#pragma once

#include "Cproperty_io.h"
#include "tarkel_0015_export.h"

#include <iosfwd>
#include <string>

class CxmlNode;

/// The XML format of property sets.
///
/// A set is one element "property" whose attribute "name" holds the set's name, with one child
/// element "attrib" per item (declaration order) whose attribute "name" holds the key and
/// whose text is the item's value text (`getVal`, read back with `setVal`). A file of all sets
/// has the root "Configuration" with one such element per registered set; a document of one
/// set has the set's element as its root. Readers look for "property" elements among the
/// children of the root (or of the element handed in), whatever the root's name.
///
/// Rewriting one set in an existing file (`write(file, drop)`) keeps only what this format
/// itself uses: every other child of the root is copied with its name, its attribute "name"
/// and its text, and so is each of its children; deeper elements, all other attributes,
/// comments and processing instructions are dropped. Files that hold more than property sets
/// must not be rewritten this way.
///
/// Documents are read and written by `CxmlNode_io` with its default parameters (UTF-8,
/// pretty-printed; nothing outside the document is loaded). Unlike the text format, an item's
/// error while reading passes to the caller.
class TARKEL_EXPORT Cproperty_ioXML : public Cproperty_io
{
public:
    explicit Cproperty_ioXML(const Cproperty& set);
    Cproperty_ioXML(const Cproperty_ioXML& other) = default;
    Cproperty_ioXML& operator=(const Cproperty_ioXML& other) = default;
    ~Cproperty_ioXML() override;

    /// '<?xml version="1.0" encoding="UTF-8"?>' and a line feed.
    static std::string xmlMainLine();
    /// "Configuration": the root of a file of all sets.
    static std::string xmlTokenEntry();
    /// "property": the element of one set.
    static std::string xmlTokenName();
    /// "attrib": the element of one item.
    static std::string xmlTokenAttrib();
    /// "name": the attribute naming a set or an item.
    static std::string xmlAttribName();

    /// Calls `getCnfParams` and writes a document whose root is the set's element. Throws the
    /// writer's `CxmlThrow`.
    void write(std::ostream& out) const override;
    /// Replaces the set's element(s) among the children of the file's root, in place (appends
    /// it when there is none), or with `drop` removes them; a missing file becomes a document
    /// of the set alone (empty with `drop`). See the class comment for what the rewrite keeps.
    /// The new document goes to a unique temporary file beside the old one that is renamed
    /// over it when complete. Throws `Cthrow` 50 (no name), 51 (the old file exists but cannot
    /// be read), 52 (the absolute name, the system's text as extra information), and the XML
    /// reader's `CxmlThrow` for an old file that is not well-formed; the old file is then
    /// unchanged.
    void write(const std::string& file, bool drop) const override;
    /// Parses the document in `in`, reads the set from the children of its root, then calls
    /// `setCnfParams` (so twice when the set's element was found). Throws the reader's
    /// `CxmlThrow` and passes an item's error on.
    void read(std::istream& in) const override;
    /// Opens `file` (empty: the configured name) and reads it as the stream form does. Throws
    /// `Cthrow` 50, 51 with the absolute name when the file cannot be opened.
    void read(const std::string& file) const override;

    /// Calls `getCnfParams` and appends the set's element as the last child of `parent`.
    void write(CxmlNode& parent) const;
    /// Reads the set from the first child of `parent` named "property" whose attribute "name"
    /// equals the set's name (none: nothing is read, `setCnfParams` is not called). Each child
    /// "attrib" with an attribute "name" hands its text to the first item of that key with
    /// `setVal(text, true)`; others are ignored. An item's error passes to the caller (the
    /// elements after it are not read, `setCnfParams` is not called); otherwise
    /// `setCnfParams` is called.
    void read(const CxmlNode& parent) const;

private:
    friend class Cproperty_io;

    /// Calls `getCnfParams` and makes `element` the set's element: attribute "name" and one
    /// "attrib" child per item.
    void fillElement(CxmlNode& element) const;
    /// True when `element` is a "property" element whose attribute "name" is the set's name.
    bool isOwnElement(const CxmlNode& element) const;
    /// Reads the items from the set's element, then calls `setCnfParams`.
    void readElement(const CxmlNode& element) const;
    /// Reads the set from a parsed document: from the root itself when it is the set's
    /// element (a document of one set), else as `read(root)`.
    void readDocument(const CxmlNode& root) const;
};
