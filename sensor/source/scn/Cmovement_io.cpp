/*
 * Writes and reads the movements of a scene as XML. Writing builds one node under the scene root
 * holding the object-tool matrix and one element per movement. Each element holds the type, id,
 * configuration and tool-base matrix, and, by class, either its axles with hardware ids and
 * calibrations or its controller id. Reading creates movements through the scene's movement
 * manager and resolves hardware ids against the scene's hardware. update_xml rewrites the matrices
 * and calibrations of movements that already exist, creating or removing none.
 */
#include "scn/Cmovement_io.h"

#include "CxmlNode.h"
#include "cal/CcalMotion.h"
#include "cal/Ccal_base.h"
#include "cal/Ccal_io.h"
#include "sceneXml.h"
#include "scn/ChardwareMotionAxis.h"
#include "scn/ChardwareMotionCtrl.h"
#include "scn/CmovementForeignHand.h"
#include "scn/CmovementManager.h"
#include "scn/CmovementSelfAutomatic.h"
#include "scn/CscanThrow.h"
#include "scn/Cscene.h"

#include <memory>

namespace scan {

namespace {

const char* const s_movement = "movement";
const char* const s_axle = "axle";
const char* const s_calibration = "calibration";
const char* const s_hardware = "hardware";
const char* const s_id = "id";
const char* const s_object = "object";

// clType values of the linear and rotary joint models; any other class is no axis model.
constexpr int32_t s_calLinear = 11;
constexpr int32_t s_calRotary = 12;

// A joint model of the class named by the "type" of `calibration` (null: the empty text); throws
// ERR_IO_CALIB_CREATE with the type text when it names no linear or rotary joint model. With
// `anyModel`, a model of another class is returned too (the reader skips it).
std::unique_ptr<Ccal_base> createJointModel(const CxmlNode* calibration, bool anyModel)
{
    const std::string type
        = calibration == nullptr ? std::string() : sceneXml::attribute(*calibration, "type");
    std::unique_ptr<Ccal_base> model(
        calibration == nullptr ? nullptr : Ccal_base::createByName(type.c_str()));
    // Example: a type naming a known non-joint model gives joint false, so it throws unless
    // anyModel is set.
    const bool joint = model && (model->clType() == s_calLinear || model->clType() == s_calRotary);
    if (!model || (!joint && !anyModel))
        CORE_THROW(CscanThrow(CscanThrow::ERR_IO_CALIB_CREATE, std::c_empty) << type);
    return model;
}

} // namespace

// --- writing --------------------------------------------------------------------------------

void Cmovement_io::write_xml(CxmlNode& sceneRoot, const Cscene& scene)
{
    const CmovementManager& manager = scene.getMovementManager();
    // Built completely before the root takes it: a failure leaves the root as it was.
    auto motion = std::make_unique<CxmlNode>(xmlMovement());
    sceneXml::writeMatrix(*motion, xmlMatrixTO(), manager.getObjectToolMatrix());
    // Movements are written in the manager's iteration order; reading creates them again in
    // document order.
    for (const Cmovement* movement : manager) {
        auto element = std::make_unique<CxmlNode>(s_movement);
        write_xml(*element, *movement);
        // Only the marked movement carries object="true"; the reader rejects a second one.
        if (movement == manager.getMovementObject())
            element->insertAttribute(s_object, "true");
        motion->insertNode(element.release());
    }
    sceneRoot.insertNode(motion.release());
}

void Cmovement_io::write_xml(CxmlNode& element, const Cmovement& movement)
{
    // Dispatch is by dynamic type; a movement of any other class writes only the common part.
    if (const auto* automatic = dynamic_cast<const CmovementSelfAutomatic*>(&movement))
        write_xml(element, *automatic);
    else if (const auto* hand = dynamic_cast<const CmovementForeignHand*>(&movement))
        write_xml(element, *hand);
    else
        writeCommon(element, movement);
}

void Cmovement_io::writeCommon(CxmlNode& element, const Cmovement& movement)
{
    element.insertAttribute(xmlType(), movement.clName());
    element.insertAttribute(s_id, movement.getID());
    // Configuration attributes come before the tool-base matrix; readCommon reads both back.
    movement.cnfWriteXML(element);
    sceneXml::writeMatrix(element, xmlMatrixWB(), movement.getToolBaseMatrix());
}

void Cmovement_io::write_xml(CxmlNode& element, const CmovementSelfAutomatic& movement)
{
    writeCommon(element, movement);
    for (unsigned k = 0; k < movement.size(); ++k) {
        const ChardwareMotionAxis* hardware = movement.getHardware(k);
        // One axle per axis in chain order; an axis without hardware writes an empty id.
        CxmlNode* axle = element.insertNode(s_axle, std::string());
        axle->insertAttribute(s_id, hardware == nullptr ? std::string() : hardware->getID());
        Ccal_io::write_xml(*axle, movement.getCalibration(k));
    }
}

void Cmovement_io::write_xml(CxmlNode& element, const CmovementForeignHand& movement)
{
    writeCommon(element, movement);
    const ChardwareMotionCtrl* controller = movement.getHardware();
    CxmlNode* hardware = element.insertNode(s_hardware, std::string());
    hardware->insertAttribute(s_id, controller == nullptr ? std::string() : controller->getID());
}

// --- reading --------------------------------------------------------------------------------

void Cmovement_io::read_xml(const CxmlNode& sceneRoot, Cscene& scene)
{
    const CxmlNode* motion = sceneRoot.searchNode(xmlMovement(), nullptr);
    // A scene root without a movement node leaves the manager untouched, including its object-tool
    // matrix.
    if (motion == nullptr)
        return;
    CmovementManager& manager = scene.getMovementManager();
    Cmovement::Tmatrix objectTool;
    sceneXml::readMatrix(*motion, xmlMatrixTO(), objectTool);
    manager.setObjectToolMatrix(objectTool);

    for (const CxmlNode* element = motion->searchNode(s_movement, nullptr); element != nullptr;
         element = motion->searchNode(s_movement, element)) {
        Cmovement* movement = manager.createObject(
            sceneXml::attribute(*element, xmlType()), sceneXml::attribute(*element, s_id));
        // An element whose type names no known movement class is skipped.
        if (movement == nullptr)
            continue;
        read_xml(*element, *movement, scene);
        std::string object;
        if (element->searchAttribute(s_object, object) && sceneXml::isTrue(object)) {
            // A second marked movement throws ERR_IO_MOVEMENT_OBJECT; the movements created so far
            // stay in the manager.
            if (manager.getMovementObject() != nullptr)
                CORE_THROW(CscanThrow(CscanThrow::ERR_IO_MOVEMENT_OBJECT, std::c_empty));
            manager.setMovementObject(movement);
        }
    }
}

void Cmovement_io::read_xml(const CxmlNode& element, Cmovement& movement, Cscene& scene)
{
    if (auto* automatic = dynamic_cast<CmovementSelfAutomatic*>(&movement))
        read_xml(element, *automatic, scene);
    else if (auto* hand = dynamic_cast<CmovementForeignHand*>(&movement))
        read_xml(element, *hand, scene);
    else
        readCommon(element, movement);
}

void Cmovement_io::readCommon(const CxmlNode& element, Cmovement& movement)
{
    movement.cnfReadXML(element);
    Cmovement::Tmatrix toolBase;
    sceneXml::readMatrix(element, xmlMatrixWB(), toolBase);
    movement.setToolBaseMatrix(toolBase);
}

void Cmovement_io::read_xml(
    const CxmlNode& element, CmovementSelfAutomatic& movement, Cscene& scene)
{
    readCommon(element, movement);
    for (const CxmlNode* axle = element.searchNode(s_axle, nullptr); axle != nullptr;
         axle = element.searchNode(s_axle, axle)) {
        // Only an axis node can drive an axis; an id naming another kind reads like one naming
        // nothing.
        auto* hardware = dynamic_cast<ChardwareMotionAxis*>(
            scene.searchHardwareId(sceneXml::attribute(*axle, s_id)));
        // Only the first calibration child of the axle is read.
        const CxmlNode* calibration = axle->searchNode(s_calibration, nullptr);
        // An axle without calibration has no joint model to read: error 24 with an empty type.
        std::unique_ptr<Ccal_base> model = createJointModel(calibration, true);
        // createJointModel has already thrown when calibration is null, so it is non-null here.
        Ccal_io::read_xml(*calibration, *model);
        // Because anyModel was set, a model of another class is read too and then skipped by the
        // continue, so only joint models add axes.
        if (model->clType() == s_calLinear)
            movement.insertLinearAxis();
        else if (model->clType() == s_calRotary)
            movement.insertRotationAxis();
        else
            continue;
        // Index of the axis just appended; its default model is replaced by the copy read from the
        // file.
        const unsigned k = movement.size() - 1;
        movement.setCalibration(k, static_cast<const CcalMotion&>(*model));
        // An id that resolved to no axis node leaves the axis without hardware.
        if (hardware != nullptr)
            movement.setHardware(k, *hardware);
    }
}

void Cmovement_io::read_xml(const CxmlNode& element, CmovementForeignHand& movement, Cscene& scene)
{
    readCommon(element, movement);
    ChardwareMotionCtrl* controller = nullptr;
    if (const CxmlNode* hardware = element.searchNode(s_hardware, nullptr)) {
        Chardware* node = scene.searchHardwareId(sceneXml::attribute(*hardware, s_id));
        // The node type is checked before the cast; any other node type leaves the movement
        // without a controller.
        if (node != nullptr && node->clType() == Chardware::NT_AXIS_CONTROLLER)
            controller = dynamic_cast<ChardwareMotionCtrl*>(node);
    }
    // Called even when nothing was found, so a controller set earlier is replaced by null.
    movement.setHardware(controller);
}

// --- updating -------------------------------------------------------------------------------

void Cmovement_io::update_xml(const CxmlNode& element, Cmovement& movement)
{
    // For a movement of any other class only the tool-base matrix is updated.
    if (auto* automatic = dynamic_cast<CmovementSelfAutomatic*>(&movement)) {
        update_xml(element, *automatic);
        return;
    }
    Cmovement::Tmatrix toolBase;
    sceneXml::readMatrix(element, xmlMatrixWB(), toolBase);
    movement.setToolBaseMatrix(toolBase);
}

void Cmovement_io::update_xml(const CxmlNode& element, CmovementSelfAutomatic& movement)
{
    Cmovement::Tmatrix toolBase;
    sceneXml::readMatrix(element, xmlMatrixWB(), toolBase);
    movement.setToolBaseMatrix(toolBase);
    // Axles are paired with existing axes by position: axle k updates axis k, extra axles are
    // ignored, and axes past the last axle keep their models.
    unsigned k = 0;
    for (const CxmlNode* axle = element.searchNode(s_axle, nullptr);
         axle != nullptr && k < movement.size(); axle = element.searchNode(s_axle, axle), ++k) {
        const CxmlNode* calibration = axle->searchNode(s_calibration, nullptr);
        // An axle without calibration still counts, so later axles stay paired with their axes.
        if (calibration == nullptr)
            continue;
        // Here the model must be a joint model, else ERR_IO_CALIB_CREATE is thrown with its type.
        // A fresh model of that class replaces the axis's model, and the file's values are read
        // into the axis's own copy.
        std::unique_ptr<Ccal_base> model = createJointModel(calibration, false);
        movement.setCalibration(k, static_cast<const CcalMotion&>(*model));
        Ccal_io::read_xml(*calibration, movement.getCalibration(k));
    }
}

} // namespace scan
