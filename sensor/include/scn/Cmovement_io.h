#pragma once

#include "detrel_0015_export.h"

class CxmlNode;

namespace scan {

class Cmovement;
class CmovementForeignHand;
class CmovementSelfAutomatic;
class Cscene;

/// The movements of a scene inside the scene's XML tree: one "motion" element below the scene
/// root with the object-tool matrix ("matrix_to") first, then one "movement" per movement
/// (attributes "type" = `clName`, "id", and "object"="true" on the object movement) holding its
/// property set, its tool-base matrix ("matrix_wb") and either one "axle" per axis (attribute
/// "id" of the axis hardware, a "calibration" child) or, for a foreign hand, a "hardware" child
/// whose "id" names the motion controller. Matrices are 16 numbers by rows, each written with
/// ten digits after the point and a three-digit exponent and followed by one blank; any
/// notation separated by white space reads.
///
/// Errors (`CscanThrow`): ERR_IO_CALIB_CREATE with the type text for an axle whose calibration
/// type names no joint model (or that has no "calibration": the empty text), ERR_IO_MOVEMENT_OBJECT
/// for a second object movement, ERR_IO_MATRIX with the element name for a matrix that is not
/// exactly 16 numbers. Errors of the property and calibration readers pass through. Reading adds
/// to the scene's movements; what was created before a failure stays.
class DETREL_EXPORT Cmovement_io
{
public:
    static const char* trNameWorldBasis() { return "World2Base"; }
    static const char* trNameObjectTool() { return "Tool2Object"; }
    static const char* xmlMovement() { return "motion"; }
    static const char* xmlMatrixTO() { return "matrix_to"; }
    static const char* xmlMatrixWB() { return "matrix_wb"; }
    static const char* xmlType() { return "type"; }

    /// Appends "motion" with the object-tool matrix and all movements of the scene.
    static void write_xml(CxmlNode& sceneRoot, const Cscene& scene);
    /// Fills a "movement" element: "type", "id", the property set, "matrix_wb" and the kind's
    /// children. Each form does the whole element; the general one picks the kind's form.
    static void write_xml(CxmlNode& element, const Cmovement& movement);
    static void write_xml(CxmlNode& element, const CmovementSelfAutomatic& movement);
    static void write_xml(CxmlNode& element, const CmovementForeignHand& movement);

    /// Creates the movements of the first "motion" child of the root in the scene's movement
    /// manager; without "motion" nothing changes. Unknown movement types are skipped.
    static void read_xml(const CxmlNode& sceneRoot, Cscene& scene);
    /// Fills one movement from its element (property set, tool-base matrix, the kind's
    /// children); the scene gives the hardware for the ids. The general form picks the kind's.
    static void read_xml(const CxmlNode& element, Cmovement& movement, Cscene& scene);
    /// Appends one axis per "axle" whose calibration is a linear or rotary joint model; an axle
    /// whose id names no axis node gets an axis without hardware.
    static void read_xml(const CxmlNode& element, CmovementSelfAutomatic& movement, Cscene& scene);
    /// The controller named by "hardware"; none when it names no motion controller.
    static void read_xml(const CxmlNode& element, CmovementForeignHand& movement, Cscene& scene);

    /// Re-reads the tool-base matrix (identity when absent) and, for an automatic movement, the
    /// calibrations of the first `size()` axles. Hardware and property set stay.
    static void update_xml(const CxmlNode& element, Cmovement& movement);
    static void update_xml(const CxmlNode& element, CmovementSelfAutomatic& movement);

private:
    // "type", "id", the property set and "matrix_wb", shared by every kind.
    static void writeCommon(CxmlNode& element, const Cmovement& movement);
    static void readCommon(const CxmlNode& element, Cmovement& movement);
};

} // namespace scan
