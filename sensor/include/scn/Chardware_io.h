#pragma once

#include "CthrowPattern.h"
#include "detrel_0015_export.h"
#include "scn/Chardware.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace scan {

class ChardwareManager;

/// The camera and axis lists of the hardware manager as XML documents: root "cameraList" with
/// "camera" entries, root "axisList" with "axis" entries, validated on reading against the
/// schemas "camera.xsd" and "axis.xsd" that the library carries inside itself.
///
/// Numbers are written in the classic locale: whole numbers in decimal, the cell sizes and the
/// axis values with default stream formatting (6 significant digits). "imgType" is "gray" (1) or
/// "rgb" (2), "MotionType" "linear" (0) or "rotatory" (1); other values are written "invalid",
/// which the schema refuses when the file is read. An axis's Precision is neither written nor
/// read.
///
/// Free driver parameters: without external parameters they are written into "Parameter" as a
/// CDATA section. With external parameters each non-empty one goes into a side file in the
/// working directory named DeviceName "_" CameraName (AxisName) with its extension replaced by
/// "txt" (`Ctools::fsSetFileExt`), and "Parameter" holds that name; reading opens the named
/// file relative to the working directory and takes its whole text. Name parts with a "/" and
/// the side-file names "." and ".." are refused with `CthrowBase` 19 (the side-file name)
/// before anything is written, so side files are made in the working directory only.
///
/// Errors: a list file that cannot be opened `CthrowBase` 18, one that cannot be written 19
/// (the old file then stays), a side file that cannot be written 19 and one that cannot be read
/// 14, each with the file name; a missing element or a value that does not fit its field (an
/// empty text, "INF", a whole number beyond 32 bits) `Cthrow` 24 with the element's name; a
/// document that is not well-formed or breaks the schema the XML reader's `CxmlThrow`. A failed
/// read leaves the list unchanged.
class DETREL_EXPORT Chardware_io
{
public:
    class DETREL_EXPORT Cthrow : public CthrowBase
    {
        CORE_THROW_MEMBERS(Cthrow, CthrowBase)

    public:
        enum {
            XML_NODE_FOUND = 24, ///< %0 the element
            IO_RESSOURCE = 25 ///< %0 the schema's name
        };
    };

    using TcameraList = std::vector<ChardwareDefs::TcamDevicePrm>;
    using TaxisList = std::vector<ChardwareDefs::TaxisCtrlPrm>;

    /// Replaces `list` with the cameras of the file or stream (parameters inside the XML for
    /// the stream form).
    static void readCameraList(const std::string& file, TcameraList& list, bool external);
    static void readCameraList(std::istream& in, TcameraList& list);
    /// Writes the list to the file (through a temporary file) or the stream.
    static void writeCameraList(const std::string& file, const TcameraList& list, bool external);
    static void writeCameraList(std::ostream& out, const TcameraList& list);

    /// The same for the axis list.
    static void readAxisList(const std::string& file, TaxisList& list, bool external);
    static void readAxisList(std::istream& in, TaxisList& list);
    static void writeAxisList(const std::string& file, const TaxisList& list, bool external);
    static void writeAxisList(std::ostream& out, const TaxisList& list);

    /// The hardware manager's lists through the list functions above. A read replaces the
    /// manager's list only when the whole file or stream was read; a failed read leaves it as
    /// it was.
    static void readCameraConfig(const std::string& file, ChardwareManager& manager, bool external);
    static void readAxisConfig(const std::string& file, ChardwareManager& manager, bool external);
    static void writeCameraConfig(
        const std::string& file, ChardwareManager& manager, bool external);
    static void writeAxisConfig(const std::string& file, ChardwareManager& manager, bool external);
    static void readCameraConfig(std::istream& in, ChardwareManager& manager);
    static void readAxisConfig(std::istream& in, ChardwareManager& manager);
    static void writeCameraConfig(std::ostream& out, ChardwareManager& manager);
    static void writeAxisConfig(std::ostream& out, ChardwareManager& manager);
};

} // namespace scan
