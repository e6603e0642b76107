// A sensor plug-in for the tests of the sensor manager and the scene, built in several variants
// from this one source. It offers three sensor types:
//   0 "PluginSensorSingle": a camera sensor derived from scan::CsensorSingle;
//   1 "PluginSensor3d": a sensor derived from scan::Csensor3d alone, of type code 5, without
//     cameras, whose steps only keep their order;
//   2 "SensorCamera": the same class as element 0 under the built-in camera sensor's name.
// Each carries the integer property "Gain". Variants:
//   PLUGIN_COUNT=n: "fnNumberElement" answers n;
//   PLUGIN_NULL_NAME: "fnSensorName" answers null for element 1;
//   PLUGIN_NULL_CREATE: "fnCreateSensor" answers null.

#include "scn/CsensorSingle.h"
#include "scn/CsensorThrow.h"
#include "stdEmpty.h"

#include <cstdint>
#include <string>

#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

#ifndef PLUGIN_COUNT
#define PLUGIN_COUNT 3
#endif

namespace {

const char* const s_names[] = { "PluginSensorSingle", "PluginSensor3d", "SensorCamera" };

class TpluginSensorSingle : public scan::CsensorSingle
{
public:
    TpluginSensorSingle(const std::string& id, const char* name)
        : CsensorSingle(id)
        , m_name(name)
    {
        appendToken("Gain", m_gain, 0, 1000);
    }

    const char* tkName() const override { return m_name; }
    enSensType clType() const override { return ST_CAMERA; }
    bool isValid() const override { return cmNumber() > 0; }
    bool isInitialized() const override { return isValid() && CsensorSingle::isInitialized(); }
    bool isCalibrated() const override { return isValid() && CsensorSingle::isCalibrated(); }

    void mePreparation() override { prepareCameraData(); }
    void meAcquisition() override { acquireImages(); }
    void meCalculate2D() override
    {
        if (status() != SS_ACQUIRED)
            CORE_THROW(
                scan::CsensorThrow(scan::CsensorThrow::ERR_STATUS_CALCULATE2D, std::c_empty));
        setStatus(SS_CALCULATED_2D);
    }
    void meCalculate3D() override
    {
        if (status() != SS_CALCULATED_2D)
            CORE_THROW(
                scan::CsensorThrow(scan::CsensorThrow::ERR_STATUS_CALCULATE3D, std::c_empty));
        setStatus(SS_CALCULATED_3D);
    }
    void meTransform() override { transform3dData(); }
    void mePush3dData(scan::CscanData& data, unsigned sensorIndex) override
    {
        push3dData(data, sensorIndex);
    }

private:
    const char* m_name;
    int m_gain = 10;
};

class TpluginSensor3d : public scan::Csensor3d
{
public:
    explicit TpluginSensor3d(const std::string& id)
        : Csensor3d(id)
    {
        appendToken("Gain", m_gain, 0, 1000);
    }

    const char* tkName() const override { return s_names[1]; }
    // No type code of the built-in sensors.
    enSensType clType() const override { return static_cast<enSensType>(5); }
    bool isValid() const override { return true; }
    bool isInitialized() const override { return true; }
    bool isCalibrated() const override { return true; }
    unsigned ssNumber() const override { return 1; }
    unsigned cmNumber(unsigned) const override { return 0; }
    unsigned cmNumber() const override { return 0; }
    unsigned lsNumber(unsigned) const override { return 0; }
    unsigned lsNumber() const override { return 0; }

    void mePreparation() override { m_status = SS_READY; }
    void meAcquisition() override
    {
        step(SS_READY, SS_ACQUIRED, scan::CsensorThrow::ERR_STATUS_ACQUISITION);
    }
    void meCalculate2D() override
    {
        step(SS_ACQUIRED, SS_CALCULATED_2D, scan::CsensorThrow::ERR_STATUS_CALCULATE2D);
    }
    void meCalculate3D() override
    {
        step(SS_CALCULATED_2D, SS_CALCULATED_3D, scan::CsensorThrow::ERR_STATUS_CALCULATE3D);
    }
    void meTransform() override
    {
        step(SS_CALCULATED_3D, SS_TRANSFORMED, scan::CsensorThrow::ERR_STATUS_TRANSFORM);
    }
    void mePush3dData(scan::CscanData&, unsigned) override
    {
        step(SS_TRANSFORMED, SS_READY, scan::CsensorThrow::ERR_STATUS_PUSH3DDATA);
    }
    enStatus meGetStatus() override { return m_status; }

private:
    void step(enStatus from, enStatus to, int error)
    {
        if (m_status != from)
            CORE_THROW(scan::CsensorThrow(error, std::c_empty));
        m_status = to;
    }

    enStatus m_status = SS_NOT_PREPARED;
    int m_gain = 20;
};

} // namespace

PLUGIN_EXPORT std::int32_t fnNumberElement()
{
    return PLUGIN_COUNT;
}

PLUGIN_EXPORT const char* fnSensorName(std::uint32_t index)
{
#ifdef PLUGIN_NULL_NAME
    if (index == 1)
        return nullptr;
#endif
    return index < 3 ? s_names[index] : nullptr;
}

PLUGIN_EXPORT scan::Csensor3d* fnCreateSensor(const std::string& id, std::uint32_t index)
{
#ifdef PLUGIN_NULL_CREATE
    (void)id;
    (void)index;
    return nullptr;
#else
    switch (index) {
    case 0:
    case 2:
        return new TpluginSensorSingle(id, s_names[index]);
    case 1:
        return new TpluginSensor3d(id);
    default:
        return nullptr;
    }
#endif
}
