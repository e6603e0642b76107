#pragma once

#include "detrel_0015_export.h"

class CxmlNode;

namespace scan {

class CcontCamera;
class CcontProjection;
class Cscene;
class Csensor3d;
class CsensorComposite;
class CsensorManager;
class CsensorSingle;

/// The sensors of a scene inside the scene's XML tree, after the hardware and the movements so
/// that ids of both resolve. One "sensor" element per sensor (attributes "type", "id", and
/// "active"="true" on the selected sensor) holds, for a single sensor, its property set, a
/// "movementSensor" ("id" of the sensor movement, only when one is set), the "matrix" (16
/// numbers by rows, each with ten digits after the point and a three-digit exponent and
/// followed by one blank) and one "camera" / "lightsource" per entry ("id" of the hardware node,
/// one "parameter" per parameter with "name" and the value as text, the camera's algorithm
/// graph "algorithm_v2", the "calibration"); for a composite its property set and one "id"
/// element per member.
///
/// Reading creates the sensors through the scene's sensor manager by type key. Types, hardware
/// ids, movement ids, member ids and calibration types that name nothing are skipped silently; a
/// calibration of the wrong family for its entry is skipped too. A camera takes only a camera
/// node, a light source a node of any kind. A sensor of a plug-in that is neither a single
/// sensor nor a composite gets its property set read and a Warning (300) in the log.
///
/// Errors: `CscanThrow` ERR_IO_MATRIX with "matrix" for a matrix that is not exactly 16 numbers;
/// errors of the sensor manager, the graph reader, the calibration reader and the property
/// reader pass through. What was created before a failure stays in the manager and containers.
class DETREL_EXPORT Csensor_io
{
public:
    static const char* xmlSensor() { return "sensor"; }
    static const char* xmlMatrix() { return "matrix"; }
    static const char* xmlCamera() { return "camera"; }
    static const char* xmlLightSource() { return "lightsource"; }
    static const char* xmlType() { return "type"; }

    /// Appends one "sensor" element per sensor of the manager, in list order. With
    /// `standardNames` "type" is the standard key of the sensor's type code; otherwise its own
    /// `tkName`. A sensor whose type code is none of the four gets neither "type" nor content.
    static void write_xml(CxmlNode& parent, const CsensorManager& manager, bool standardNames);
    /// The content of a single sensor's element.
    static void write_xml(CxmlNode& element, const CsensorSingle& sensor);
    /// The content of a composite's element.
    static void write_xml(CxmlNode& element, const CsensorComposite& sensor);
    /// Appends the "camera" elements.
    static void write_xml(CxmlNode& element, const CcontCamera& cameras);
    /// Appends the "lightsource" elements.
    static void write_xml(CxmlNode& element, const CcontProjection& lights);

    /// Creates and fills one sensor per "sensor" child of `parent`, in document order.
    static void read_xml(const CxmlNode& parent, Cscene& scene);
    static void read_xml(const CxmlNode& element, CsensorSingle& sensor, Cscene& scene);
    /// Members are looked up among the scene's sensors: only those created before are found.
    static void read_xml(const CxmlNode& element, CsensorComposite& sensor, Cscene& scene);
    /// Adds one entry per "camera" child.
    static void read_xml(const CxmlNode& element, CcontCamera& cameras, Cscene& scene);
    /// Adds one entry per "lightsource" child.
    static void read_xml(const CxmlNode& element, CcontProjection& lights, Cscene& scene);

    /// Applies a "sensor" element to an existing single sensor: property set, matrix (only when
    /// present), and by position the graphs and calibrations of the existing entries. Nothing
    /// happens for an element of another name or a sensor that is not a single sensor.
    static void update_xml(const CxmlNode& element, Csensor3d& sensor);
    static void update_xml(const CxmlNode& element, CcontCamera& cameras);
    static void update_xml(const CxmlNode& element, CcontProjection& lights);
};

} // namespace scan
