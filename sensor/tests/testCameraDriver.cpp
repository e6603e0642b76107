/*
 * Implements the fake camera driver. The constructor builds one TfakeCameraPort property set per
 * port; setCameraList stores the entries that connectPort later looks up by CameraName, so it must
 * be called first. snapImg counts snaps per port and draws that port's line through
 * renderLaserLine. Most entry points record their call text first, so refused or failing calls
 * still appear in calls and in the journal.
 */
#include "testCameraDriver.h"

#include "CbaseVecN.h"
#include "Cimage.h"
#include "stdEmpty.h"

TfakeCameraPort::TfakeCameraPort(int port)
    : Cproperty(nullptr)
{
    // The port number goes into the name, so each port's property set is named apart:
    // "fakeCameraPort0", "fakeCameraPort1" and so on.
    prSetName("fakeCameraPort" + std::to_string(port), false);
    appendToken("LineRow", line.row0, -1e6, 1e6);
    appendToken("LineSlope", line.slope, -1e6, 1e6);
    appendToken("LineShift", line.shiftPerSnap, -1e6, 1e6);
    // The lower bound 0.01 keeps the width above zero, since renderLaserLine divides by it.
    appendToken("LineWidth", line.width, 0.01, 1e6);
    // The lower bound -1 allows the value that means no snap ever fails.
    appendToken("FailFromSnap", failFromSnap, -1, 1000000);
    appendToken("Parameter", parameter);
}

TfakeCameraDriver::TfakeCameraDriver(std::uint16_t ports, const std::string& deviceName)
    : CdeviceCamera("fakeCamera")
    , m_deviceName(deviceName)
    , m_connected(ports, false)
{
    // Index i of m_ports, m_portInfo, m_grabInfo and m_connected all belong to port i.
    m_numberPorts = ports;
    m_portInfo.resize(ports);
    m_grabInfo.resize(ports);
    for (std::uint16_t i = 0; i < ports; ++i)
        m_ports.push_back(std::make_unique<TfakeCameraPort>(i));
}

TfakeCameraDriver::~TfakeCameraDriver()
{
    // The journal is not owned; "destroyed" lets a test see when the driver died relative to the
    // other recorded calls.
    if (journal)
        journal->push_back("destroyed");
}

void TfakeCameraDriver::dvInitialize()
{
    record("dvInitialize");
    m_initialized = true;
}

void TfakeCameraDriver::dvDeinitialize()
{
    record("dvDeinitialize");
    m_initialized = false;
}

void TfakeCameraDriver::connectPort(std::uint16_t port, const std::string& name)
{
    record("connectPort " + std::to_string(port) + " " + name);
    // An out-of-range port and the failConnect switch fall through to the same ERR_dvcmASSIGN
    // throw as an unknown camera name.
    if (!failConnect && port < m_numberPorts) {
        for (const TcamPortInfo& camera : m_cameraList) {
            if (camera.CameraName != name)
                continue;
            m_portInfo[port] = camera;
            // Depth comes from the image type: IMG_RGB gives 24 and every other type gives 8.
            m_portInfo[port].depth = camera.imgType == CimgDefs::IMG_RGB ? 24 : 8;
            m_connected[port] = true;
            return;
        }
    }
    CORE_THROW(CthrowDeviceCamera(prGetName(), CthrowDeviceCamera::ERR_dvcmASSIGN, std::c_empty)
        << name << port);
}

void TfakeCameraDriver::disconnectPort(std::uint16_t port)
{
    record("disconnectPort " + std::to_string(port));
    // An out-of-range port is ignored rather than refused.
    if (port < m_numberPorts)
        m_connected[port] = false;
}

bool TfakeCameraDriver::isPortConnected(std::uint16_t port) const
{
    return port < m_numberPorts && m_connected[port];
}

Cimage& TfakeCameraDriver::snapImg(std::uint16_t port, Cimage& image)
{
    record("snapImg " + std::to_string(port));
    // An out-of-range port is also reported as not connected, so it throws ERR_dvcmASSIGNED.
    if (!isPortConnected(port))
        CORE_THROW(
            CthrowDeviceCamera(prGetName(), CthrowDeviceCamera::ERR_dvcmASSIGNED, std::c_empty)
            << port);
    TfakeCameraPort& settings = *m_ports[port];
    // The counter rises before the failure check, so failed snaps count too. With FailFromSnap 2,
    // snaps 0 and 1 render, and every call from the third on throws.
    const int snap = settings.snaps++;
    if (settings.failFromSnap >= 0 && snap >= settings.failFromSnap)
        CORE_THROW(CthrowDeviceCamera(prGetName(), CthrowDeviceCamera::ERR_dvcmSNAP, std::c_empty));
    renderLaserLine(image, settings.line, snap);
    return image;
}

CbaseVecN<CbaseVecN<Cvector2<double>>>& TfakeCameraDriver::snap2dData(
    std::uint16_t port, CbaseVecN<CbaseVecN<Cvector2<double>>>& lines)
{
    record("snap2dData " + std::to_string(port));
    // This reads the current count without raising it, so the points show the line that the next
    // snapImg would draw.
    const TfakeCameraPort& settings = *m_ports.at(port);
    CbaseVecN<Cvector2<double>> points;
    for (int column = 0; column < m_portInfo.at(port).Width; ++column)
        points.push_back(Cvector2<double>(column, settings.line.rowAt(column, settings.snaps)));
    lines.clear();
    // The result is always exactly one line, replacing whatever `lines` held.
    lines.push_back(points);
    return lines;
}

void TfakeCameraDriver::setCameraList(const std::vector<TcamPortInfo>& cameras)
{
    record("setCameraList " + std::to_string(cameras.size()));
    // The list is replaced. Ports already connected keep the entry copied when they connected.
    m_cameraList = cameras;
}

void TfakeCameraDriver::setCameraParameter(std::uint16_t port, const std::string& text)
{
    // The text is only recorded; nothing is stored or applied.
    record("setCameraParameter " + std::to_string(port) + " " + text);
}

Cproperty* TfakeCameraDriver::getPortProperty(std::uint16_t port)
{
    return port < m_ports.size() ? m_ports[port].get() : nullptr;
}

std::string TfakeCameraDriver::getSerialNumber(std::uint16_t port)
{
    record("getSerialNumber " + std::to_string(port));
    auto found = hardwareSerials.find(port);
    // A port without a scripted serial gives an empty string.
    return found == hardwareSerials.end() ? std::string() : found->second;
}
