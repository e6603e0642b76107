#pragma once

#include "CthrowPattern.h"
#include "detrel_0015_export.h"

#include <cstdint>
#include <iosfwd>
#include <string>

class CxmlNode;

namespace scan {

class Chardware;
class ChardwareManager;
class ChardwareMotionAxis;
class Cscene;

/// A scene as one XML document: root "scene" with the hardware tree ("hardware" elements with
/// their "hardware" port children), then the movements ("motion"), then the sensors ("sensor").
/// Every document read is validated against the schema "scene.xsd" that the library carries
/// inside itself. Reading adds to the scene without clearing it; a failure leaves what was read.
///
/// Hardware: a top-level "hardware" carries "dvType" (the device name) and "id", one
/// "property" (the node's property set) and its port children; a port child carries "dvType",
/// "id", "port" and one "property". Only port children that are cameras or axes are written.
///
/// Errors: a file that cannot be opened `CthrowBase` 14, one that cannot be written 19 (the
/// old file then stays), each with the file name; a document that is not well formed or
/// breaks the schema the XML reader's `CxmlThrow` with line and column, nothing added; a
/// top-level "hardware" without "dvType" 25, without "id" 26; device names that cannot be
/// created are collected and give 24 "type1(id1),type2(id2)" after the hardware loop, the
/// nodes that could be created staying in the scene; 27 "scene.xsd" when the schema is missing.
class DETREL_EXPORT Cscene_io
{
public:
    class DETREL_EXPORT Cthrow : public CthrowBase
    {
        CORE_THROW_MEMBERS(Cthrow, CthrowBase)

    public:
        enum {
            ERR_IO_HARDWARECREATE = 24, ///< %0 the devices as "type(id)", separated by ","
            ERR_IO_HARDWARETYPE, ///< a top-level "hardware" without "dvType"
            ERR_IO_HARDWAREID, ///< a top-level "hardware" without "id"
            ERR_IO_RESSOURCE ///< %0 the schema's name
        };
    };

    static void read_xml(const std::string& fileName, Cscene& scene);
    static void read_xml(std::istream& in, Cscene& scene);
    /// `standardTypes` true writes each sensor's standard type name, false its own type key.
    static void write_xml(const std::string& fileName, const Cscene& scene, bool standardTypes);
    static void write_xml(std::ostream& out, const Cscene& scene, bool standardTypes);

    static std::string xmlScene() { return "scene"; }
    static std::string xmlHardware() { return "hardware"; }
    static std::string xmlType() { return "type"; }
    static std::string xmlModule() { return "module"; }
    static std::string xmlDeviceParameter() { return "device_parameter"; }

    /// The schema "scene.xsd" as the library carries it.
    static std::string schema();

protected:
    /// The top-level "hardware" children of `root` into the manager (see the class comment).
    static void read_xml(const CxmlNode& root, ChardwareManager& manager);
    /// The "hardware" port children of `element` into `parent` (`connectPort`); a child that
    /// the parent cannot create is skipped. An axis child of a motion controller then reads
    /// its "measuring" child (see the axis form).
    static void read_xml(const CxmlNode& element, ChardwareManager& manager, Chardware& parent);
    /// The child "measuring" of an axis's element: when its "id" names a motion controller in
    /// the manager, that controller at the element's "port" becomes the axis's measuring
    /// device. `port` is the axis's own port.
    static void read_xml(const CxmlNode& element, ChardwareManager& manager,
        ChardwareMotionAxis& axis, std::int16_t port);
    /// The top-level nodes of the manager, each with its camera and axis port children.
    static void write_xml(CxmlNode& root, const ChardwareManager& manager);
    /// One "hardware" element for `node` under `parent` with its property set.
    static CxmlNode& write_xml(CxmlNode& parent, const Chardware& node);

private:
    /// The root's children in the schema's order: hardware, movements, sensors; the flag
    /// selects the sensors' standard type names (true) or their own type keys (false).
    static void writeScene(CxmlNode& root, const Cscene& scene, bool standardTypes);
};

} // namespace scan
