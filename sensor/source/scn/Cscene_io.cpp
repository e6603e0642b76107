/*
 * Reads and writes a scene as XML. The stream reader validates against a schema that is embedded
 * in the program, then fills hardware, movements and sensors from one root node in that order. The
 * writer builds a root node with the same three parts and writes it to a file or stream. Hardware
 * elements at the root are created through the manager and registered under their id. Their nested
 * hardware elements are connected to ports of that parent, and axes under an axis controller may
 * name a measuring controller by id and port. Root devices that cannot be created are collected
 * and reported together once every root element has been tried.
 */
#include "scn/Cscene_io.h"

#include "CxmlNode.h"
#include "CxmlNode_io.h"
#include "platform/PfileStream.h"
#include "scn/ChardwareCamera.h"
#include "scn/ChardwareManager.h"
#include "scn/ChardwareMotionAxis.h"
#include "scn/ChardwareMotionCtrl.h"
#include "scn/Cmovement_io.h"
#include "scn/Cscene.h"
#include "scn/Csensor_io.h"
#include "xmlNumberText.h"

#include <boost/filesystem/path.hpp>
#include <utility>
#include <vector>

namespace embedded {
extern const unsigned char schemaScene[];
extern const std::size_t schemaScene_size;
} // namespace embedded

namespace scan {

// Defines the reader's exception class; errStr gives each of its codes a message, and a null row
// ends the table.
CORE_THROW_DEFINE(Cscene_io::Cthrow, Cthrow, CthrowBase)

const CbaseTransl::TtabTransl Cscene_io::Cthrow::errStr[] = {
    { 24, "Cscene_io::Cthrow::ERR_IO_HARDWARECREATE",
        "Folgende Hardwareknoten konnten nicht erstellt werden. %0." },
    { 25, "Cscene_io::Cthrow::ERR_IO_HARDWARETYPE",
        "Bei einem Hardwareknoten wurde keine Typenbezeichnung gefunden." },
    { 26, "Cscene_io::Cthrow::ERR_IO_HARDWAREID",
        "Bei einem Hardwareknoten wurde keine Typenbezeichnung gefunden." },
    { 27, "Cscene_io::Cthrow::ERR_IO_RESSOURCE", "Fehler bem Laden der Ressorce (%0)." },
    { 0, nullptr, nullptr },
};

namespace {

// Used only to name the schema in the error thrown when the embedded schema is empty.
const char* const schemaName = "scene.xsd";
const char* const xmlDvType = "dvType";
const char* const xmlId = "id";
const char* const xmlPort = "port";
const char* const xmlProperty = "property";
const char* const xmlName = "name";
const char* const xmlMeasuring = "measuring";

/// The attribute's text, empty when it is missing.
std::string attribute(const CxmlNode& element, const char* name)
{
    std::string value;
    element.searchAttribute(name, value);
    return value;
}

/// A port number as a signed 16-bit number; a text that is no whole number reads as 0.
std::int16_t portNumber(const std::string& text)
{
    // Example: "3" gives 3, "-1" gives -1, and "abc" or a missing attribute gives 0.
    std::int32_t value = 0;
    if (!readInteger(text, value))
        value = 0;
    return static_cast<std::int16_t>(value);
}

} // namespace

std::string Cscene_io::schema()
{
    // Built from the stored byte count, so the copy does not depend on a terminating zero.
    return std::string(
        reinterpret_cast<const char*>(embedded::schemaScene), embedded::schemaScene_size);
}

void Cscene_io::read_xml(const std::string& fileName, Cscene& scene)
{
    platform::CfileStream in(fileName, std::ios::in);
    // Throws the generic file-open error with the file name before any parsing starts.
    if (!in.is_open())
        CORE_THROW(CthrowBase(CthrowBase::ERR_FILEOPEN, std::c_empty) << fileName);
    read_xml(in, scene);
}

void Cscene_io::read_xml(std::istream& in, Cscene& scene)
{
    CxmlNode_io::CxmlParams params;
    // Validation is switched on and uses the embedded schema, so a file that breaks the schema
    // fails inside CxmlNode_io::read before the scene is touched.
    params.validate = true;
    params.schema.assign(embedded::schemaScene, embedded::schemaScene + embedded::schemaScene_size);
    if (params.schema.empty())
        CORE_THROW(Cthrow(Cthrow::ERR_IO_RESSOURCE, std::c_empty) << schemaName);
    CxmlNode root;
    CxmlNode_io::read(in, root, params);

    // Uncreatable devices throw after the hardware loop, so movements and sensors are then not
    // read: they would refer to the missing nodes.
    read_xml(root, scene.getHardwareManager());
    Cmovement_io::read_xml(root, scene);
    Csensor_io::read_xml(root, scene);
}

// standardTypes reaches only the sensor writer; hardware and movements are written the same way in
// either case.
void Cscene_io::write_xml(const std::string& fileName, const Cscene& scene, bool standardTypes)
{
    CxmlNode root(xmlScene());
    writeScene(root, scene, standardTypes);
    CxmlNode_io::write(boost::filesystem::path(fileName), root, CxmlNode_io::CxmlParams());
}

void Cscene_io::write_xml(std::ostream& out, const Cscene& scene, bool standardTypes)
{
    CxmlNode root(xmlScene());
    writeScene(root, scene, standardTypes);
    CxmlNode_io::write(out, root, CxmlNode_io::CxmlParams());
}

void Cscene_io::writeScene(CxmlNode& root, const Cscene& scene, bool standardTypes)
{
    write_xml(root, scene.getHardwareManager());
    Cmovement_io::write_xml(root, scene);
    Csensor_io::write_xml(root, scene.getSensorManager(), standardTypes);
}

// searchNode(name, previous) is called with nullptr for the first hardware element and with the
// last found element for each next one, which walks every direct hardware child of root in turn.
void Cscene_io::read_xml(const CxmlNode& root, ChardwareManager& manager)
{
    std::vector<std::pair<std::string, std::string>> failed;
    for (const CxmlNode* element = root.searchNode(xmlHardware(), nullptr); element != nullptr;
         element = root.searchNode(xmlHardware(), element)) {
        std::string type;
        std::string id;
        // A missing type or id throws at once; the remaining elements are then not read, and nodes
        // created so far stay in the manager.
        if (!element->searchAttribute(xmlDvType, type))
            CORE_THROW(Cthrow(Cthrow::ERR_IO_HARDWARETYPE, std::c_empty));
        if (!element->searchAttribute(xmlId, id))
            CORE_THROW(Cthrow(Cthrow::ERR_IO_HARDWAREID, std::c_empty));

        // A type the manager cannot create is recorded as a (type, id) pair, and that element's
        // config and children are skipped.
        Chardware* node = manager.createObject(type);
        if (node == nullptr) {
            failed.emplace_back(type, id);
            continue;
        }
        manager.setId2Hardware(*node, id);
        const CxmlNode* property = element->searchNode(xmlProperty, nullptr);
        std::string name;
        // The name is set only when a property element with a name attribute exists; otherwise the
        // node's name is left as it is.
        if (property != nullptr && property->searchAttribute(xmlName, name))
            node->prSetName(name, false);
        // Config is read after the id and name are set, and the children are read last, so each
        // child is connected to a fully configured parent.
        node->cnfReadXML(*element);
        read_xml(*element, manager, *node);
    }
    if (!failed.empty()) {
        // Example: failures ("camX","c1") and ("axisY","a2") give the list "camX(c1),axisY(a2)".
        std::string list;
        for (const auto& pair : failed) {
            if (!list.empty())
                list += ",";
            list += pair.first + "(" + pair.second + ")";
        }
        CORE_THROW(Cthrow(Cthrow::ERR_IO_HARDWARECREATE, std::c_empty) << list);
    }
}

// Reads the hardware connected under one parent element. Unlike the root loop, missing attributes
// read as empty or 0 instead of throwing, and a child that cannot be connected is skipped without
// being reported.
void Cscene_io::read_xml(const CxmlNode& element, ChardwareManager& manager, Chardware& parent)
{
    for (const CxmlNode* child = element.searchNode(xmlHardware(), nullptr); child != nullptr;
         child = element.searchNode(xmlHardware(), child)) {
        const std::string type = attribute(*child, xmlDvType);
        const std::int16_t port = portNumber(attribute(*child, xmlPort));
        const std::string id = attribute(*child, xmlId);

        // The port is reinterpreted as unsigned 16-bit, so a port text of "-1" reaches connectPort
        // as 65535.
        Chardware* node = parent.connectPort(static_cast<std::uint16_t>(port), type);
        if (node == nullptr)
            continue;
        manager.setId2Hardware(*node, id);
        const CxmlNode* property = child->searchNode(xmlProperty, nullptr);
        // Here the name is always set, and it is an empty string when there is no property element
        // or no name attribute.
        node->prSetName(property != nullptr ? attribute(*property, xmlName) : std::string(), false);
        node->cnfReadXML(*child);

        // Measuring links are read only for axes whose parent is an axis controller; any other
        // child has its config read and nothing more.
        if (parent.clType() == Chardware::NT_AXIS_CONTROLLER) {
            if (auto* axis = dynamic_cast<ChardwareMotionAxis*>(node))
                read_xml(*child, manager, *axis, port);
        }
    }
}

void Cscene_io::read_xml(
    const CxmlNode& element, ChardwareManager& manager, ChardwareMotionAxis& axis, std::int16_t)
{
    // An axis without a measuring element keeps no measuring device.
    const CxmlNode* measuring = element.searchNode(xmlMeasuring, nullptr);
    if (measuring == nullptr)
        return;
    const std::int16_t port = portNumber(attribute(*measuring, xmlPort));
    Chardware* source = manager.searchHardwareId(attribute(*measuring, xmlId));
    // An unknown id, or hardware that is not an axis controller, leaves the axis without a link
    // and raises no error.
    if (source == nullptr || source->clType() != Chardware::NT_AXIS_CONTROLLER)
        return;
    if (auto* controller = dynamic_cast<ChardwareMotionCtrl*>(source))
        axis.setMeasuringDevice(*controller, port);
}

// Writes each hardware node the manager holds as a root element. Only its direct children that are
// cameras or linear or rotation axes are written beneath it, each with its port.
void Cscene_io::write_xml(CxmlNode& root, const ChardwareManager& manager)
{
    for (const Chardware* node : manager) {
        CxmlNode& element = write_xml(root, *node);
        for (std::uint16_t i = 0; i < node->hardwareChildSize(); ++i) {
            const Chardware* child = &node->getHardwareChild(i);
            // Held as 32-bit so that std::to_string writes the port as a plain decimal number.
            std::uint32_t port = 0;
            switch (child->clType()) {
            case Chardware::NT_CAMERA:
                port = static_cast<const ChardwareCamera*>(child)->getPort();
                break;
            case Chardware::NT_LINEAR_AXIS:
            case Chardware::NT_ROTATION_AXIS:
                port = static_cast<const ChardwareMotionAxis*>(child)->getPort();
                break;
            default:
                continue; // only cameras and axes are written as port children
            }
            CxmlNode& childElement = write_xml(element, *child);
            childElement.insertAttribute(xmlPort, std::to_string(port));
        }
    }
}

CxmlNode& Cscene_io::write_xml(CxmlNode& parent, const Chardware& node)
{
    // The element is created under parent, and the returned reference lets the caller add more
    // attributes such as the port.
    auto* element = new CxmlNode(xmlHardware(), &parent);
    element->insertAttribute(xmlDvType, node.dvName());
    element->insertAttribute(xmlId, node.getID());
    // Type and id are written first, then the node writes its own configuration into the same
    // element.
    node.cnfWriteXML(*element);
    return *element;
}

} // namespace scan
