/*
 * Reads and writes camera and axis parameter lists as XML documents, to files or streams, and
 * moves them in and out of a ChardwareManager. The two trait structs give each list its element
 * names, embedded schema and per-field conversion, and the build and parse templates work on top
 * of them. Reading validates against the schema and replaces the target list only when every entry
 * has parsed. Each entry's free-form Parameter text is stored either inline as CDATA or, with
 * external set, in a side text file whose name goes into the document. The stream overloads always
 * use the inline form.
 */
#include "scn/Chardware_io.h"

#include "Ctools.h"
#include "CxmlNode.h"
#include "CxmlNode_io.h"
#include "platform/PatomicFile.h"
#include "platform/PfileStream.h"
#include "scn/ChardwareManager.h"
#include "xmlNumberText.h"

#include <iterator>
#include <locale>
#include <sstream>

namespace embedded {
// Schemas compiled into the program as byte arrays with their sizes; parse validates documents
// against them.
extern const unsigned char schemaCamera[];
extern const std::size_t schemaCamera_size;
extern const unsigned char schemaAxis[];
extern const std::size_t schemaAxis_size;
} // namespace embedded

namespace scan {

// Defines the exception type. Its table gives code 24 for an XML entry that is absent or
// unreadable, with the name filling %0, and 25 for a resource that failed to load; a null row ends
// the table.
CORE_THROW_DEFINE(Chardware_io::Cthrow, Cthrow, CthrowBase)

const CbaseTransl::TtabTransl Chardware_io::Cthrow::errStr[] = {
    { 24, "scan::Chardware_io::Cthrow::XML_NODE_FOUND",
        "Eintrag '%0' konnten in der XML-Struktur nicht gefunden werden. " },
    { 25, "scan::Chardware_io::Cthrow::IO_RESSOURCE", "Fehler bem Laden der Ressorce (%0)." },
    { 0, nullptr, nullptr },
};

namespace {

using Cthrow = Chardware_io::Cthrow;
using Tcamera = ChardwareDefs::TcamDevicePrm;
using Taxis = ChardwareDefs::TaxisCtrlPrm;

// --- the two kinds of list ------------------------------------------------------------------

struct TcameraKind
{
    using Tentry = Tcamera;
    // Element names and schema for camera lists; name() supplies CameraName for side-file naming.
    static constexpr const char* root = "cameraList";
    static constexpr const char* entry = "camera";
    static constexpr const char* schemaName = "camera.xsd";
    static const std::string& name(const Tentry& e) { return e.CameraName; }
    static void write(CxmlNode& node, const Tentry& e);
    static void read(const CxmlNode& node, Tentry& e);
    // Copies the embedded schema bytes into a vector; parse treats an empty result as a missing
    // resource.
    static std::vector<unsigned char> schema()
    {
        return { embedded::schemaCamera, embedded::schemaCamera + embedded::schemaCamera_size };
    }
};

// Plays the same role for axis lists, with AxisName used as the entry name.
struct TaxisKind
{
    using Tentry = Taxis;
    static constexpr const char* root = "axisList";
    static constexpr const char* entry = "axis";
    static constexpr const char* schemaName = "axis.xsd";
    static const std::string& name(const Tentry& e) { return e.AxisName; }
    static void write(CxmlNode& node, const Tentry& e);
    static void read(const CxmlNode& node, Tentry& e);
    static std::vector<unsigned char> schema()
    {
        return { embedded::schemaAxis, embedded::schemaAxis + embedded::schemaAxis_size };
    }
};

// --- values ---------------------------------------------------------------------------------

// Default stream formatting of a double in the classic locale (6 significant digits).
std::string shortNumber(double value)
{
    // The classic locale keeps '.' as the decimal point whatever the global locale is. For
    // example, 0.1234567 becomes "0.123457" and 1e7 becomes "1e+07", so digits beyond the sixth do
    // not survive a write and read.
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << value;
    return text.str();
}

// Finds the first child element of that name; a missing one throws XML_NODE_FOUND naming it.
const CxmlNode& child(const CxmlNode& parent, const char* name)
{
    const CxmlNode* node = parent.searchNode(name, nullptr);
    if (node == nullptr)
        CORE_THROW(Cthrow(Cthrow::XML_NODE_FOUND, std::c_empty) << name);
    return *node;
}

std::string text(const CxmlNode& parent, const char* name)
{
    return child(parent, name).getNodeValue();
}

// Text that readInteger rejects is reported with the same error as a missing entry.
int32_t integer(const CxmlNode& parent, const char* name)
{
    int32_t value = 0;
    if (!readInteger(text(parent, name), value))
        CORE_THROW(Cthrow(Cthrow::XML_NODE_FOUND, std::c_empty) << name);
    return value;
}

double number(const CxmlNode& parent, const char* name)
{
    double value = 0;
    if (!readNumber(text(parent, name), value))
        CORE_THROW(Cthrow(Cthrow::XML_NODE_FOUND, std::c_empty) << name);
    return value;
}

// The code of a word from `words` (index = code); anything else is refused.
int32_t word(const CxmlNode& parent, const char* name, const char* const (&words)[2])
{
    // Example: "rgb" in s_imageTypes gives 1, which TcameraKind::read turns into imgType 2, while
    // "invalid" matches no word and throws.
    const std::string value = text(parent, name);
    for (int32_t code = 0; code < 2; ++code) {
        if (value == words[code])
            return code;
    }
    CORE_THROW(Cthrow(Cthrow::XML_NODE_FOUND, std::c_empty) << name);
}

const char* const s_imageTypes[2] = { "gray", "rgb" }; // codes 1 and 2
const char* const s_motionTypes[2] = { "linear", "rotatory" }; // codes 0 and 1

// Writes the fields in a fixed order; an imgType other than 1 or 2 is written as "invalid", which
// word refuses when read back.
void TcameraKind::write(CxmlNode& node, const Tentry& e)
{
    node.insertNode("DeviceName", e.DeviceName);
    node.insertNode("CameraName", e.CameraName);
    node.insertNode("CameraWidth", std::to_string(e.CameraWidth));
    node.insertNode("CameraHeight", std::to_string(e.CameraHeight));
    node.insertNode("Width", std::to_string(e.Width));
    node.insertNode("Height", std::to_string(e.Height));
    node.insertNode("dx", shortNumber(e.dx));
    node.insertNode("dy", shortNumber(e.dy));
    node.insertNode(
        "imgType", e.imgType == 1 || e.imgType == 2 ? s_imageTypes[e.imgType - 1] : "invalid");
}

void TcameraKind::read(const CxmlNode& node, Tentry& e)
{
    e.DeviceName = text(node, "DeviceName");
    e.CameraName = text(node, "CameraName");
    e.CameraWidth = integer(node, "CameraWidth");
    e.CameraHeight = integer(node, "CameraHeight");
    e.Width = integer(node, "Width");
    e.Height = integer(node, "Height");
    e.dx = number(node, "dx");
    e.dy = number(node, "dy");
    e.imgType = word(node, "imgType", s_imageTypes) + 1;
}

// A MotionType other than 0 or 1 is written as "invalid", which word refuses when read back.
void TaxisKind::write(CxmlNode& node, const Tentry& e)
{
    node.insertNode("DeviceName", e.DeviceName);
    node.insertNode("AxisName", e.AxisName);
    node.insertNode("MotionType",
        e.MotionType == 0 || e.MotionType == 1 ? s_motionTypes[e.MotionType] : "invalid");
    node.insertNode("VelInit", shortNumber(e.VelInit));
    node.insertNode("AccInit", shortNumber(e.AccInit));
    node.insertNode("HomePosition", shortNumber(e.HomePosition));
    node.insertNode("VelMax", shortNumber(e.VelMax));
    node.insertNode("AccMax", shortNumber(e.AccMax));
    node.insertNode("DecMax", shortNumber(e.DecMax));
    node.insertNode("LimitMin", shortNumber(e.LimitMin));
    node.insertNode("LimitMax", shortNumber(e.LimitMax));
    node.insertNode("Resolution", shortNumber(e.Resolution));
}

void TaxisKind::read(const CxmlNode& node, Tentry& e)
{
    e.DeviceName = text(node, "DeviceName");
    e.AxisName = text(node, "AxisName");
    e.MotionType = word(node, "MotionType", s_motionTypes);
    e.VelInit = number(node, "VelInit");
    e.AccInit = number(node, "AccInit");
    e.HomePosition = number(node, "HomePosition");
    e.VelMax = number(node, "VelMax");
    e.AccMax = number(node, "AccMax");
    e.DecMax = number(node, "DecMax");
    e.LimitMin = number(node, "LimitMin");
    e.LimitMax = number(node, "LimitMax");
    e.Resolution = number(node, "Resolution");
}

// --- side files -----------------------------------------------------------------------------

// The side file of an entry, or a refusal (19 with the name) of a name that would place it
// outside the working directory.
template <class Kind> std::string sideFile(const typename Kind::Tentry& e)
{
    // For example, DeviceName "cam0" and CameraName "left" give "cam0_left", with the .txt
    // extension set by fsSetFileExt.
    const std::string name = Ctools::fsSetFileExt(e.DeviceName + "_" + Kind::name(e), ".txt");
    // A '/' in either part, or a result of "." or "..", throws ERR_FILESAVE before any side file
    // is written.
    if (e.DeviceName.find('/') != std::string::npos || Kind::name(e).find('/') != std::string::npos
        || name == "." || name == "..")
        CORE_THROW(CthrowBase(CthrowBase::ERR_FILESAVE, std::c_empty) << name);
    return name;
}

void writeSideFile(const std::string& name, const std::string& content)
{
    // Open, write and commit must all succeed; the first step that fails throws ERR_FILESAVE and
    // skips the rest, so nothing is committed.
    platform::CatomicFile file(name);
    if (!file.open() || !file.write(content.data(), content.size()) || !file.commit())
        CORE_THROW(CthrowBase(CthrowBase::ERR_FILESAVE, std::c_empty) << name);
}

std::string readSideFile(const std::string& name)
{
    // Reads the whole file unchanged into one string; a file that cannot be opened throws
    // ERR_FILEOPEN.
    platform::CfileStream in(name, std::ios::in);
    if (!in.is_open())
        CORE_THROW(CthrowBase(CthrowBase::ERR_FILEOPEN, std::c_empty) << name);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// --- lists ----------------------------------------------------------------------------------

// The document of a list; with external parameters the side files are written first (all
// names checked before the first one).
template <class Kind>
void build(CxmlNode& root, const std::vector<typename Kind::Tentry>& list, bool external)
{
    // Holds one side-file name per entry, left empty where the entry has no Parameter text.
    std::vector<std::string> sides(list.size());
    if (external) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (!list[i].Parameter.empty())
                sides[i] = sideFile<Kind>(list[i]);
        }
        // A write failure midway leaves the earlier side files in place and throws before the
        // document is built.
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (!sides[i].empty())
                writeSideFile(sides[i], list[i].Parameter);
        }
    }
    root.setNodeName(Kind::root);
    for (std::size_t i = 0; i < list.size(); ++i) {
        CxmlNode* node = root.insertNode(Kind::entry, std::string());
        Kind::write(*node, list[i]);
        // External mode stores the side-file name, which is empty when there is no Parameter text.
        // Otherwise the text goes inline as CDATA, so markup characters in it need no escaping.
        if (external) {
            node->insertNode("Parameter", sides[i]);
        } else {
            CxmlNode* parameter = node->insertNode("Parameter", list[i].Parameter);
            parameter->setObjectTypeCDATA(true);
        }
    }
}

// Validation is always on, so a document that breaks the schema fails inside CxmlNode_io::read
// before any entry is converted.
template <class Kind>
void parse(std::istream& in, std::vector<typename Kind::Tentry>& list, bool external)
{
    CxmlNode_io::CxmlParams params;
    params.validate = true;
    params.schema = Kind::schema();
    if (params.schema.empty())
        CORE_THROW(Cthrow(Cthrow::IO_RESSOURCE, std::c_empty) << Kind::schemaName);
    CxmlNode root;
    CxmlNode_io::read(in, root, params);

    std::vector<typename Kind::Tentry> result;
    // Passing the previous match to searchNode continues after it, so every entry element is
    // visited in document order.
    for (const CxmlNode* node = root.searchNode(Kind::entry, nullptr); node != nullptr;
         node = root.searchNode(Kind::entry, node)) {
        typename Kind::Tentry e;
        Kind::read(*node, e);
        e.Parameter = text(*node, "Parameter");
        // In external mode the stored name is replaced by the side file's content; an empty name
        // means the entry has no Parameter text.
        if (external && !e.Parameter.empty())
            e.Parameter = readSideFile(e.Parameter);
        result.push_back(std::move(e));
    }
    // The list changes only after every entry has parsed, so any throw above leaves it as it was.
    list.swap(result);
}

template <class Kind>
void readFile(const std::string& file, std::vector<typename Kind::Tentry>& list, bool external)
{
    // A file that cannot be opened throws ERR_FILELOAD naming it.
    platform::CfileStream in(file, std::ios::in);
    if (!in.is_open())
        CORE_THROW(CthrowBase(CthrowBase::ERR_FILELOAD, std::c_empty) << file);
    parse<Kind>(in, list, external);
}

template <class Kind>
void writeFile(
    const std::string& file, const std::vector<typename Kind::Tentry>& list, bool external)
{
    CxmlNode root;
    build<Kind>(root, list, external);
    // By the time the document is saved, build has already written the side files.
    CxmlNode_io::write(boost::filesystem::path(file), root, CxmlNode_io::CxmlParams());
}

template <class Kind>
void writeStream(std::ostream& out, const std::vector<typename Kind::Tentry>& list)
{
    CxmlNode root;
    // Always inline: stream output never writes side files.
    build<Kind>(root, list, false);
    CxmlNode_io::write(out, root, CxmlNode_io::CxmlParams());
}

} // namespace

void Chardware_io::readCameraList(const std::string& file, TcameraList& list, bool external)
{
    readFile<TcameraKind>(file, list, external);
}

void Chardware_io::readCameraList(std::istream& in, TcameraList& list)
{
    parse<TcameraKind>(in, list, false);
}

void Chardware_io::writeCameraList(const std::string& file, const TcameraList& list, bool external)
{
    writeFile<TcameraKind>(file, list, external);
}

void Chardware_io::writeCameraList(std::ostream& out, const TcameraList& list)
{
    writeStream<TcameraKind>(out, list);
}

void Chardware_io::readAxisList(const std::string& file, TaxisList& list, bool external)
{
    readFile<TaxisKind>(file, list, external);
}

void Chardware_io::readAxisList(std::istream& in, TaxisList& list)
{
    parse<TaxisKind>(in, list, false);
}

void Chardware_io::writeAxisList(const std::string& file, const TaxisList& list, bool external)
{
    writeFile<TaxisKind>(file, list, external);
}

void Chardware_io::writeAxisList(std::ostream& out, const TaxisList& list)
{
    writeStream<TaxisKind>(out, list);
}

// The manager's camera parameters are replaced only after the whole file has been read, because a
// read error throws before setCameraParameter is reached.
void Chardware_io::readCameraConfig(
    const std::string& file, ChardwareManager& manager, bool external)
{
    TcameraList list;
    readCameraList(file, list, external);
    manager.setCameraParameter(list);
}

void Chardware_io::readAxisConfig(const std::string& file, ChardwareManager& manager, bool external)
{
    TaxisList list;
    readAxisList(file, list, external);
    manager.setAxisParameter(list);
}

void Chardware_io::writeCameraConfig(
    const std::string& file, ChardwareManager& manager, bool external)
{
    // Writes the manager's current list without changing the manager.
    writeCameraList(file, manager.getCameraParameter(), external);
}

void Chardware_io::writeAxisConfig(
    const std::string& file, ChardwareManager& manager, bool external)
{
    writeAxisList(file, manager.getAxisParameter(), external);
}

void Chardware_io::readCameraConfig(std::istream& in, ChardwareManager& manager)
{
    TcameraList list;
    readCameraList(in, list);
    manager.setCameraParameter(list);
}

void Chardware_io::readAxisConfig(std::istream& in, ChardwareManager& manager)
{
    TaxisList list;
    readAxisList(in, list);
    manager.setAxisParameter(list);
}

void Chardware_io::writeCameraConfig(std::ostream& out, ChardwareManager& manager)
{
    writeCameraList(out, manager.getCameraParameter());
}

void Chardware_io::writeAxisConfig(std::ostream& out, ChardwareManager& manager)
{
    writeAxisList(out, manager.getAxisParameter());
}

} // namespace scan
