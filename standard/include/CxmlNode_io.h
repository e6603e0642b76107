#pragma once

#include "CsemThread.h"
#include "tarkel_0015_export.h"

#include <boost/filesystem/path.hpp>
#include <iosfwd>
#include <string>
#include <vector>

class CxmlNode;

/// Reads XML documents into `CxmlNode` trees and writes trees as documents, on standard
/// streams or files. Text in the tree is UTF-8.
///
/// Reading never touches anything outside the document: no external DTD, no external entity
/// (a reference to one expands to nothing) and no schema named by the document is loaded, and
/// entity expansion is limited. Validation uses only the schema text handed in.
///
/// All reads and writes of the process are serialised by `s_sem`; at most one document is
/// parsed or written at a time. Observers of the tree being read run inside that lock and must
/// not read or write XML on another thread meanwhile.
class TARKEL_EXPORT CxmlNode_io
{
public:
    /// The options of one call.
    struct TARKEL_EXPORT CxmlParams
    {
        /// Output encoding: 0 "UTF-8", 1 "UTF-16", 2 "ISO-8859-1", any other value "UTF-8".
        int encoding = 0;
        /// When not empty, the written document gets a document type of this qualified name
        /// and the next two identifiers.
        std::string docTypeName;
        std::string docTypePublicId;
        std::string docTypeSystemId;
        /// Writes a style-sheet processing instruction before the root element, with the
        /// target "xml-stylesheet" (the form readers of style-sheet links accept; a colon in the
        /// target would make the file unreadable for a namespace-aware parser) and the data
        /// type="<styleSheetType>" href="<styleSheetHref>".
        bool useStyleSheet = false;
        std::string styleSheetType;
        std::string styleSheetHref;
        /// Reading validates the document (against `schema` when it is not empty).
        bool validate = false;
        /// The text of an XML schema held in memory.
        std::vector<unsigned char> schema;

        CxmlParams();
    };

    CxmlNode_io() = default;
    /// Does nothing: the class has no data.
    CxmlNode_io& operator=(const CxmlNode_io&) { return *this; }

    /// Parses the document in `in` (its encoding is detected) into `root`: `root` takes the
    /// document element's name, and its attributes and children are appended after those it
    /// has. Attributes keep the document's order, "xmlns" declarations included; text that is
    /// only white space is dropped, other text is kept as it stands; a value from a CDATA
    /// section sets the CDATA flag.
    /// Throws CxmlThrow XML_ERROR_SAX (message, line, column) for a malformed or, with
    /// validation, invalid document (a malformed one is logged as an Error), XML_ERROR for
    /// other parser failures, XML_INIT_ERROR or XML_DEINIT_ERROR when the XML library cannot
    /// be started or stopped. After a failure `root` keeps what was read before it.
    static void read(std::istream& in, CxmlNode& root, const CxmlParams& params);
    /// Reads the regular file `file` as the stream form does.
    /// Throws CthrowBase ERR_FILEOPEN when `file` is not an existing regular file.
    static void read(const boost::filesystem::path& file, CxmlNode& root, const CxmlParams& params);
    /// Writes the tree of `root` pretty-printed in the encoding of `params`; a CDATA flag gives
    /// a CDATA section (not for the root's own value). Names and attributes are written as the
    /// tree holds them, "xmlns" declarations included; a root "p:doc" carrying "xmlns:p" puts
    /// the document in that namespace. Attributes come in the XML library's order: the root's
    /// own declaration first, then by name. Does nothing when the root's name is empty.
    /// Throws CxmlThrow XML_WRITE_ERROR when a name is not a valid XML name, a text cannot be
    /// encoded, the tree is nested deeper than 4096 levels or the stream fails, and
    /// XML_INIT_ERROR or XML_DEINIT_ERROR as reading does.
    static void write(std::ostream& out, const CxmlNode& root, const CxmlParams& params);
    /// Writes `file` as the stream form does, through a temporary file beside it that replaces
    /// the file only when the document is complete. Does nothing (the file is neither created
    /// nor changed) when the root's name is empty.
    /// Throws CthrowBase ERR_FILESAVE when the file cannot be written, and what the stream form
    /// throws; `file` then stays as it was.
    static void write(
        const boost::filesystem::path& file, const CxmlNode& root, const CxmlParams& params);

    /// The process-wide lock held for the whole of every read and write. Never destroyed.
    static CsemThread& s_sem;
};
