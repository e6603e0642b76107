/*
 * Writes the scene's sensors to XML, reads them back, and refreshes an existing sensor from XML.
 * Writing walks the manager and emits one sensor element per sensor. A single sensor's element
 * holds its properties, movement reference, matrix, camera entries and light-source entries; a
 * composite's holds its properties and member ids. Reading creates each sensor through the manager
 * from its type and id attributes, then fills it according to its class, finding movements,
 * hardware and members by id in the scene. Updating creates no entries: it pairs camera and
 * light-source elements with the existing container entries by position and refreshes only
 * properties, matrix, algorithms and calibrations.
 */
#include "scn/Csensor_io.h"

#include "Calg_io.h"
#include "Clog.h"
#include "CxmlNode.h"
#include "cal/CcalCamera.h"
#include "cal/CcalProjection.h"
#include "cal/Ccal_base.h"
#include "cal/Ccal_io.h"
#include "sceneXml.h"
#include "scn/CcontCamera.h"
#include "scn/CcontProjection.h"
#include "scn/ChardwareCamera.h"
#include "scn/Cmovement.h"
#include "scn/Cscene.h"
#include "scn/CsensorCamera.h"
#include "scn/CsensorCameraLaser.h"
#include "scn/CsensorCameraProjector.h"
#include "scn/CsensorComposite.h"
#include "scn/CsensorManager.h"
#include "scn/CsensorSingle.h"

#include <functional>
#include <memory>

namespace scan {

namespace {

// Element and attribute names used only in this file; the names of the sensor, type, matrix,
// camera and light-source nodes come from the xml accessors of Csensor_io instead.
const char* const s_id = "id";
const char* const s_active = "active";
const char* const s_name = "name";
const char* const s_property = "property";
const char* const s_movementSensor = "movementSensor";
const char* const s_parameter = "parameter";
const char* const s_calibration = "calibration";

// The standard type key of a sensor type code; null for a code that is none of the four.
const char* standardTypeName(Csensor3d::enSensType code)
{
    // A code outside the four cases falls through to null, which write_xml takes as the sign to
    // write neither a type attribute nor a body.
    switch (code) {
    case CsensorDefs::ST_CAMERA:
        return CsensorCamera::objectName();
    case CsensorDefs::ST_CAMERA_LASER:
        return CsensorCameraLaser::objectName();
    case CsensorDefs::ST_CAMERA_PROJECTOR:
        return CsensorCameraProjector::objectName();
    case CsensorDefs::ST_COMPOSITE:
        return CsensorComposite::objectName();
    }
    return nullptr;
}

// The set's name from the first "property" child (empty when it has no "name"), then its
// items; without "property" nothing changes.
void readProperties(const CxmlNode& element, Cproperty& set)
{
    // Only the first "property" child supplies the set's name, while cnfReadXML is given the whole
    // sensor element rather than that child.
    const CxmlNode* property = element.searchNode(s_property, nullptr);
    if (property == nullptr)
        return;
    set.prSetName(sceneXml::attribute(*property, s_name), false);
    set.cnfReadXML(element);
}

// The entry takes a model of the class named by the element's "type" and reads its values
// from the element. A type that names no model, or a model of another family than the
// container keeps, leaves the entry's calibration as it was.
template <class Container>
void readCalibration(const CxmlNode& calibration, Container& container, uint32_t index)
{
    const std::string type = sceneXml::attribute(calibration, "type");
    const std::unique_ptr<Ccal_base> model(Ccal_base::createByName(type.c_str()));
    // setCalibration installs a copy of the model, so the values are read into the container's own
    // calibration and not into the temporary model, which is destroyed on return.
    if (model && container.setCalibration(index, *model))
        Ccal_io::read_xml(calibration, container.getCalibration(index));
}

template <class Container> void writeParameters(CxmlNode& entry, const Container& c, uint32_t k)
{
    // Each map entry becomes one "parameter" child, with the value as its text and the key as its
    // "name" attribute; readParameters reads that same layout.
    for (const auto& parameter : c.getParameterMap(k)) {
        CxmlNode* node = entry.insertNode(s_parameter, parameter.second);
        node->insertAttribute(s_name, parameter.first);
    }
}

void readParameters(const CxmlNode& entry, uint32_t k,
    const std::function<void(uint32_t, const std::string&, const std::string&)>& insert)
{
    // Passing the previous hit to searchNode continues the search after it, so the loop visits
    // every "parameter" child in document order.
    for (const CxmlNode* p = entry.searchNode(s_parameter, nullptr); p != nullptr;
         p = entry.searchNode(s_parameter, p))
        insert(k, sceneXml::attribute(*p, s_name), p->getNodeValue());
}

} // namespace

// --- writing --------------------------------------------------------------------------------

void Csensor_io::write_xml(CxmlNode& parent, const CsensorManager& manager, bool standardNames)
{
    for (const Csensor3d* sensor : manager) {
        // Built completely before the parent takes it: a failure leaves the parent as it was.
        auto element = std::make_unique<CxmlNode>(xmlSensor());
        if (const char* standard = standardTypeName(sensor->clType())) {
            // With standardNames the fixed class key is written; otherwise the type attribute
            // holds whatever tkName returns for this sensor.
            element->insertAttribute(xmlType(), standardNames ? standard : sensor->tkName());
            // A body is written only for the two known class families; a sensor with a standard
            // code but neither class gets just its type, id and active attribute.
            if (const auto* single = dynamic_cast<const CsensorSingle*>(sensor))
                write_xml(*element, *single);
            else if (const auto* composite = dynamic_cast<const CsensorComposite*>(sensor))
                write_xml(*element, *composite);
        }
        element->insertAttribute(s_id, sensor->getID());
        // Only the selected sensor carries active="true"; every other sensor omits the attribute,
        // and read_xml then leaves the selection alone.
        if (sensor == manager.getSelectedSensor())
            element->insertAttribute(s_active, "true");
        // The element is handed to the parent only once it is complete; after release() the
        // unique_ptr no longer owns it.
        parent.insertNode(element.release());
    }
}

void Csensor_io::write_xml(CxmlNode& element, const CsensorSingle& sensor)
{
    sensor.cnfWriteXML(element);
    // A sensor without a movement writes no movementSensor child, and reading then leaves the
    // sensor's movement unset.
    if (const Cmovement* movement = sensor.getSensorMovement())
        element.insertNode(s_movementSensor, std::string())
            ->insertAttribute(s_id, movement->getID());
    sceneXml::writeMatrix(element, xmlMatrix(), sensor.getSensorMatrix());
    write_xml(element, sensor.getCameraContainer());
    write_xml(element, sensor.getLightSourceContainer());
}

void Csensor_io::write_xml(CxmlNode& element, const CsensorComposite& sensor)
{
    sensor.cnfWriteXML(element);
    // Each member becomes an "id" child whose text is the member's id; reading looks these ids up
    // in the scene again.
    for (const Csensor3d* member : sensor.getSensorList())
        element.insertNode(s_id, member->getID());
}

void Csensor_io::write_xml(CxmlNode& element, const CcontCamera& cameras)
{
    for (uint32_t k = 0; k < cameras.size(); ++k) {
        // Entries are written in index order, and update_xml relies on that order to pair elements
        // with entries by position.
        CxmlNode* entry = element.insertNode(xmlCamera(), std::string());
        const ChardwareCamera* hardware = cameras.getHardware(k);
        // An entry without hardware still gets an id attribute, with empty text.
        entry->insertAttribute(s_id, hardware == nullptr ? std::string() : hardware->getID());
        writeParameters(*entry, cameras, k);
        // The algorithm graph goes into its own child named by Calg_io's root name, which is how
        // read_xml and update_xml find it.
        alg::Calg_io::write_xml(
            *entry->insertNode(alg::Calg_io::s_rootName, std::string()), cameras.getAlgorithm(k));
        Ccal_io::write_xml(*entry, cameras.getCalibration(k));
    }
}

void Csensor_io::write_xml(CxmlNode& element, const CcontProjection& lights)
{
    for (uint32_t k = 0; k < lights.size(); ++k) {
        CxmlNode* entry = element.insertNode(xmlLightSource(), std::string());
        const Chardware* hardware = lights.getHardware(k);
        entry->insertAttribute(s_id, hardware == nullptr ? std::string() : hardware->getID());
        writeParameters(*entry, lights, k);
        Ccal_io::write_xml(*entry, lights.getCalibration(k));
    }
}

// --- reading --------------------------------------------------------------------------------

void Csensor_io::read_xml(const CxmlNode& parent, Cscene& scene)
{
    CsensorManager& manager = scene.getSensorManager();
    for (const CxmlNode* element = parent.searchNode(xmlSensor(), nullptr); element != nullptr;
         element = parent.searchNode(xmlSensor(), element)) {
        // If the manager returns null, the element is skipped without a message and none of its
        // children are read.
        Csensor3d* sensor = manager.createObject(
            sceneXml::attribute(*element, xmlType()), sceneXml::attribute(*element, s_id));
        if (sensor == nullptr)
            continue;
        // Checked by class, not by type code alone: a plug-in may derive from Csensor3d only.
        auto* composite = sensor->clType() == CsensorDefs::ST_COMPOSITE
            ? dynamic_cast<CsensorComposite*>(sensor)
            : nullptr;
        // If the code says composite but the cast fails, composite stays null and the sensor is
        // still tried as a single sensor.
        auto* single = composite == nullptr ? dynamic_cast<CsensorSingle*>(sensor) : nullptr;
        if (composite != nullptr) {
            read_xml(*element, *composite, scene);
        } else if (single != nullptr) {
            read_xml(*element, *single, scene);
        } else {
            // For a sensor of neither class, only the property set is read, and a warning naming
            // the sensor is logged.
            readProperties(*element, *sensor);
            Clog(ClogDefs::LT_WARNING, 300)
                << "Der Sensor " << sensor->getID() << " vom Typ " << sensor->tkName()
                << " ist weder ein Einzelsensor noch ein Sensorverbund; nur seine Eigenschaften "
                   "werden gelesen.";
        }
        std::string active;
        // "true" in any mix of cases selects the sensor, and each element so marked is selected in
        // turn as it is read.
        if (element->searchAttribute(s_active, active) && sceneXml::isTrue(active))
            manager.setSelectedSensor(*sensor);
    }
}

void Csensor_io::read_xml(const CxmlNode& element, CsensorSingle& sensor, Cscene& scene)
{
    // If the movement id matches nothing in the scene, the sensor's movement stays as it was; only
    // a movement that is found gets set.
    if (const CxmlNode* movement = element.searchNode(s_movementSensor, nullptr)) {
        if (Cmovement* found = scene.searchMovement(sceneXml::attribute(*movement, s_id)))
            sensor.setSensorMovement(found);
    }
    // The movement manager is handed over whether or not a movementSensor child exists.
    sensor.setMovementManager(scene.getMovementManager());
    readProperties(element, sensor);
    CsensorSingle::Tmatrix matrix;
    sceneXml::readMatrix(element, xmlMatrix(), matrix);
    sensor.setSensorMatrix(matrix);
    // Camera and light-source entries are appended to the containers. Entries already present
    // stay, so reading into a filled sensor makes its containers longer.
    read_xml(element, sensor.getCameraContainer(), scene);
    read_xml(element, sensor.getLightSourceContainer(), scene);
}

void Csensor_io::read_xml(const CxmlNode& element, CsensorComposite& sensor, Cscene& scene)
{
    readProperties(element, sensor);
    for (const CxmlNode* id = element.searchNode(s_id, nullptr); id != nullptr;
         id = element.searchNode(s_id, id)) {
        if (id->getNodeValue().empty())
            continue;
        // The composite refuses itself and composites holding it, with a Warning.
        if (Csensor3d* member = scene.searchSensorID(id->getNodeValue()))
            sensor.insertSensor(*member);
    }
}

void Csensor_io::read_xml(const CxmlNode& element, CcontCamera& cameras, Cscene& scene)
{
    for (const CxmlNode* entry = element.searchNode(xmlCamera(), nullptr); entry != nullptr;
         entry = element.searchNode(xmlCamera(), entry)) {
        // The id is looked up among all hardware and then narrowed to a camera. The entry gets the
        // hardware only if both the cast and the type code agree; otherwise it is appended without
        // hardware and still gets its index.
        auto* hardware = dynamic_cast<ChardwareCamera*>(
            scene.searchHardwareId(sceneXml::attribute(*entry, s_id)));
        const uint32_t k = hardware != nullptr && hardware->clType() == Chardware::NT_CAMERA
            ? cameras.insert(*hardware)
            : cameras.insert();
        // k is the index that insert returned, so the parameters, algorithm and calibration all go
        // to the entry just appended.
        readParameters(
            *entry, k, [&](uint32_t i, const std::string& key, const std::string& value) {
                cameras.insertParameter(i, key, value);
            });
        if (const CxmlNode* graph = entry->searchNode(alg::Calg_io::s_rootName, nullptr))
            alg::Calg_io::read_xml(*graph, cameras.getAlgorithm(k));
        // Without a calibration child, the entry keeps the placeholder model that insert gave it.
        if (const CxmlNode* calibration = entry->searchNode(s_calibration, nullptr))
            readCalibration(*calibration, cameras, k);
    }
}

void Csensor_io::read_xml(const CxmlNode& element, CcontProjection& lights, Cscene& scene)
{
    for (const CxmlNode* entry = element.searchNode(xmlLightSource(), nullptr); entry != nullptr;
         entry = element.searchNode(xmlLightSource(), entry)) {
        Chardware* hardware = scene.searchHardwareId(sceneXml::attribute(*entry, s_id));
        // Unlike cameras, a light source accepts any hardware found by the id, whatever its type.
        const uint32_t k = hardware != nullptr ? lights.insert(*hardware) : lights.insert();
        readParameters(
            *entry, k, [&](uint32_t i, const std::string& key, const std::string& value) {
                lights.insertParameter(i, key, value);
            });
        if (const CxmlNode* calibration = entry->searchNode(s_calibration, nullptr))
            readCalibration(*calibration, lights, k);
    }
}

// --- updating -------------------------------------------------------------------------------

void Csensor_io::update_xml(const CxmlNode& element, Csensor3d& sensor)
{
    // Elements with another name are ignored, and composites are never updated from XML.
    if (element.getNodeName() != xmlSensor() || sensor.clType() == CsensorDefs::ST_COMPOSITE)
        return;
    auto* single = dynamic_cast<CsensorSingle*>(&sensor);
    if (single == nullptr)
        return;
    readProperties(element, *single);
    CsensorSingle::Tmatrix matrix;
    // Unlike read_xml, the matrix changes only if the element has a matrix child; a malformed
    // matrix text still throws from readMatrix.
    if (sceneXml::readMatrix(element, xmlMatrix(), matrix))
        single->setSensorMatrix(matrix);
    // The containers keep their entries, hardware and parameters; only algorithms and calibrations
    // are refreshed, by position.
    update_xml(element, single->getCameraContainer());
    update_xml(element, single->getLightSourceContainer());
}

void Csensor_io::update_xml(const CxmlNode& element, CcontCamera& cameras)
{
    uint32_t k = 0;
    // Element k updates entry k, and the loop stops when either side runs out. For example, three
    // camera elements and two entries update entries 0 and 1, and the third element is ignored.
    for (const CxmlNode* entry = element.searchNode(xmlCamera(), nullptr);
         entry != nullptr && k < cameras.size();
         entry = element.searchNode(xmlCamera(), entry), ++k) {
        if (const CxmlNode* graph = entry->searchNode(alg::Calg_io::s_rootName, nullptr))
            alg::Calg_io::read_xml(*graph, cameras.getAlgorithm(k));
        if (const CxmlNode* calibration = entry->searchNode(s_calibration, nullptr))
            readCalibration(*calibration, cameras, k);
    }
}

void Csensor_io::update_xml(const CxmlNode& element, CcontProjection& lights)
{
    uint32_t k = 0;
    // Same positional pairing as for cameras, but light sources have no algorithm, so only the
    // calibration is read.
    for (const CxmlNode* entry = element.searchNode(xmlLightSource(), nullptr);
         entry != nullptr && k < lights.size();
         entry = element.searchNode(xmlLightSource(), entry), ++k) {
        if (const CxmlNode* calibration = entry->searchNode(s_calibration, nullptr))
            readCalibration(*calibration, lights, k);
    }
}

} // namespace scan
