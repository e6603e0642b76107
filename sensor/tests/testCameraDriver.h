#pragma once

#include "CdeviceCamera.h"
#include "Cproperty.h"
#include "scn/ChardwareCameraDevice.h"
#include "testLaserLine.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The property set of one port of the fake camera: the synthetic line it sees ("LineRow",
// "LineSlope", "LineShift" per snap, "LineWidth"), the snap that fails first ("FailFromSnap",
// -1: none) and a "Parameter" text.
class TfakeCameraPort : public Cproperty
{
public:
    explicit TfakeCameraPort(int port);

    TlaserLine line;
    int failFromSnap = -1;
    std::string parameter;
    int snaps = 0; ///< snaps taken so far at this port
};

// A frame-grabber driver for tests: a configurable number of ports, each with its own property
// set; cameras are assigned from the camera list by CameraName (an unknown name, or the
// `failConnect` switch, is refused with ERR_dvcmASSIGN); scripted hardware serial numbers; a
// record of every call; `snapImg` renders the port's synthetic laser line (and throws
// ERR_dvcmSNAP from the port's "FailFromSnap" on). The simulated camera plug-in is built from
// the same source.
class TfakeCameraDriver : public CdeviceCamera
{
public:
    explicit TfakeCameraDriver(std::uint16_t ports, const std::string& deviceName = "FakeCamera");
    ~TfakeCameraDriver() override;

    const char* dvClassName() const override { return "TfakeCameraDriver"; }
    const char* dvName() const override { return m_deviceName.c_str(); }
    bool dvInitialized() const override { return m_initialized; }
    void dvInitialize() override;
    void dvDeinitialize() override;

    void connectPort(std::uint16_t port, const std::string& name) override;
    void disconnectPort(std::uint16_t port) override;
    bool isValidGrabImage() const override { return record("isValidGrabImage"), true; }
    bool isValidSnapImage() const override { return record("isValidSnapImage"), true; }
    bool isValidSnap2dData() const override { return record("isValidSnap2dData"), false; }
    bool isPortConnected(std::uint16_t port) const override;
    void startSoftTrigger() override { record("startSoftTrigger"); }
    Cimage& snapImg(std::uint16_t port, Cimage& image) override;
    CbaseVecN<CbaseVecN<Cvector2<double>>>& snap2dData(
        std::uint16_t port, CbaseVecN<CbaseVecN<Cvector2<double>>>& lines) override;
    void grabStart() override { record("grabStart"); }
    void grabStop() override { record("grabStop"); }
    void setCameraList(const std::vector<TcamPortInfo>& cameras) override;
    void setCameraParameter(std::uint16_t port, const std::string& text) override;
    Cproperty* getPortProperty(std::uint16_t port) override;
    std::string getSerialNumber(std::uint16_t port) override;

    TfakeCameraPort& port(std::uint16_t index) { return *m_ports.at(index); }
    const std::vector<TcamPortInfo>& cameraList() const { return m_cameraList; }

    mutable std::vector<std::string> calls;
    std::map<std::uint16_t, std::string> hardwareSerials;
    bool failConnect = false;
    /// When set, every recorded call is appended here too, and "destroyed" by the destructor.
    std::vector<std::string>* journal = nullptr;

    void record(const std::string& call) const
    {
        calls.push_back(call);
        if (journal)
            journal->push_back(call);
    }

private:
    std::string m_deviceName;
    bool m_initialized = false;
    std::vector<bool> m_connected;
    std::vector<std::unique_ptr<TfakeCameraPort>> m_ports;
    std::vector<TcamPortInfo> m_cameraList;
};

// A camera device node made public for tests: the real class with its constructor opened.
class TcameraDeviceNode : public scan::ChardwareCameraDevice
{
public:
    explicit TcameraDeviceNode(CdeviceCamera& device)
        : scan::ChardwareCameraDevice(device)
    {
    }
};
