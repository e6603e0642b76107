#pragma once

#include "detrel_0015_export.h"

#include <cstdint>
#include <string>

namespace scan {

/// The files of a measurement run named after one base name (directory, name, extension) and
/// the indices of sensor, camera, measurement and image in a sequence:
/// "<dir>/<name>[_s<sensor>][_c<camera>][_<measurement, 5 digits>][_<sequence, 2 digits>]<ext>",
/// each part only when its index is in use. The static operations read indices back and reduce
/// a name to its base (the mask). Nothing here throws of its own; malformed names give -1 or
/// the empty text.
class DETREL_EXPORT CfileNameConvert
{
public:
    /// All cleared.
    CfileNameConvert();
    CfileNameConvert(const CfileNameConvert& other);
    CfileNameConvert& operator=(const CfileNameConvert& other);
    ~CfileNameConvert();

    /// ".tif", the extension of image files.
    static const char* getImageType() { return ".tif"; }
    /// ".2d", the extension of files of 2D results.
    static const char* get2dDataType() { return ".2d"; }

    /// Store an index and mark it in use.
    void setSensorIndex(unsigned index);
    void setCameraIndex(unsigned index);
    void setMeasureIndex(unsigned index);
    void setSequenceIndex(unsigned index);
    unsigned getSensorIndex() const { return m_sensor; }
    unsigned getCameraIndex() const { return m_camera; }
    unsigned getMeasureIndex() const { return m_measure; }
    unsigned getSequenceIndex() const { return m_sequence; }
    bool isUsingSensorIndex() const { return m_useSensor; }
    bool isUsingCameraIndex() const { return m_useCamera; }
    bool isUsingMeasureIndex() const { return m_useMeasure; }
    bool isUsingSequenceIndex() const { return m_useSequence; }

    /// The directory part (with its final "/"), the name without extension, the extension
    /// with its dot.
    const std::string& path() const { return m_path; }
    const std::string& name() const { return m_name; }
    const std::string& extension() const { return m_ext; }

    /// Indices 0 and none in use; path, name and extension empty.
    void clear();
    /// Clears, then takes directory, name and extension from `fileName` (the indices stay
    /// cleared, even when the name carries index parts).
    void set(const std::string& fileName);

    /// The file name: empty when the name is; else path and name joined (`Ctools::fsFilePath`:
    /// an empty path means the working directory), the parts in use and the extension.
    /// Indices are written as signed 32-bit numbers.
    static std::string createFileName(const CfileNameConvert& converter);
    /// The base of a file name written by `createFileName`: "<dir>/<name><ext>" without the
    /// index parts (a bare name gives a bare mask); the empty text for a name that does not
    /// have that form or has no extension.
    static std::string create_mask(const std::string& fileName);
    /// The index after the last "_s" of the file part, ended by "_", "." or the end; -1 when
    /// absent or malformed (also for a number beyond 2147483647).
    static long readSensorIndex(const std::string& fileName);
    /// The index after the last "_c" (as `readSensorIndex`).
    static long readCameraIndex(const std::string& fileName);
    /// The index behind the camera part, at least 5 digits; -1 when absent or malformed.
    static long readMeasureIndex(const std::string& fileName);
    /// The index behind camera and measurement parts, at least 2 digits; -1 otherwise.
    static long readSequenceIndex(const std::string& fileName);

private:
    std::uint32_t m_sensor = 0;
    bool m_useSensor = false;
    std::uint32_t m_camera = 0;
    bool m_useCamera = false;
    std::uint32_t m_measure = 0;
    bool m_useMeasure = false;
    std::uint32_t m_sequence = 0;
    bool m_useSequence = false;
    std::string m_path;
    std::string m_name;
    std::string m_ext;
};

} // namespace scan
