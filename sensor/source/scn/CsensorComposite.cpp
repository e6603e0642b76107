/*
 * Groups member sensors, held by pointer, into one sensor. Each measuring step is forwarded to
 * every member in list order. The composite is valid, initialized or calibrated only when it has
 * members and each of them is. Its sensor count is the sum of its members' counts, and pushing 3D
 * data gives each member a consecutive block of sensor indices. The composite observes its members
 * so that a destroyed member is dropped from the list, and insertion refuses any member that would
 * make the composite contain itself.
 */
#include "scn/CsensorComposite.h"

#include "Clog.h"

#include <algorithm>

namespace scan {

CsensorComposite::CsensorComposite(const std::string& id)
    : Csensor3d(id)
{
}

CsensorComposite::~CsensorComposite()
{
    CsensorsList().swap(m_sensors);
}

Csensor3d* CsensorComposite::objectCreate(const std::string& id)
{
    return new CsensorComposite(id);
}

bool CsensorComposite::isValid() const
{
    // An empty list is refused explicitly, because all_of alone would return true for it.
    return !m_sensors.empty()
        && std::all_of(
            m_sensors.begin(), m_sensors.end(), [](const Csensor3d* s) { return s->isValid(); });
}

bool CsensorComposite::isInitialized() const
{
    return !m_sensors.empty()
        && std::all_of(m_sensors.begin(), m_sensors.end(),
            [](const Csensor3d* s) { return s->isInitialized(); });
}

bool CsensorComposite::isCalibrated() const
{
    return !m_sensors.empty()
        && std::all_of(m_sensors.begin(), m_sensors.end(),
            [](const Csensor3d* s) { return s->isCalibrated(); });
}

unsigned CsensorComposite::ssNumber() const
{
    unsigned sum = 0;
    // A nested composite contributes its own sum, so the result counts leaf sensors. An empty
    // composite gives 0.
    for (const Csensor3d* s : m_sensors)
        sum += s->ssNumber();
    return sum;
}

unsigned CsensorComposite::cmNumber(unsigned member) const
{
    // An out-of-range member index gives 0 instead of throwing.
    return member < m_sensors.size() ? m_sensors[member]->cmNumber() : 0;
}

unsigned CsensorComposite::lsNumber(unsigned member) const
{
    return member < m_sensors.size() ? m_sensors[member]->lsNumber() : 0;
}

math::Cpoint3<double> CsensorComposite::getCameraPos(short member, short camera) const
{
    // A negative or out-of-range member gives the origin, not an invalid point. The member is
    // always asked with 0 as its first index.
    if (member < 0 || static_cast<std::size_t>(member) >= m_sensors.size())
        return math::Cpoint3<double>(0, 0, 0);
    return m_sensors[member]->getCameraPos(0u, static_cast<unsigned>(camera));
}

math::Cpoint3<double> CsensorComposite::getLightSourcePos(short member, short camera) const
{
    if (member < 0 || static_cast<std::size_t>(member) >= m_sensors.size())
        return math::Cpoint3<double>(0, 0, 0);
    return m_sensors[member]->getLightSourcePos(0u, static_cast<unsigned>(camera));
}

void CsensorComposite::mePreparation()
{
    // There is no rollback: an exception from one member stops the loop and leaves the earlier
    // members already advanced.
    for (Csensor3d* s : m_sensors)
        s->mePreparation();
}

void CsensorComposite::meAcquisition()
{
    for (Csensor3d* s : m_sensors)
        s->meAcquisition();
}

void CsensorComposite::meCalculate2D()
{
    for (Csensor3d* s : m_sensors)
        s->meCalculate2D();
}

void CsensorComposite::meCalculate3D()
{
    for (Csensor3d* s : m_sensors)
        s->meCalculate3D();
}

void CsensorComposite::meTransform()
{
    for (Csensor3d* s : m_sensors)
        s->meTransform();
}

void CsensorComposite::mePush3dData(CscanData& data, unsigned sensorIndex)
{
    unsigned n = sensorIndex;
    // Each member starts where the previous one's indices end. For example, with sensorIndex 5 and
    // members of counts 1 and 2, they push at 5 and 6, and a third member would start at 8.
    for (Csensor3d* s : m_sensors) {
        s->mePush3dData(data, n);
        n += s->ssNumber();
    }
}

bool CsensorComposite::contains(const Csensor3d& sensor) const
{
    // The composite counts as containing itself, which lets insertSensor reject inserting the
    // composite into itself.
    if (&sensor == this)
        return true;
    // Ends because no composite contains itself: every insertion is checked here first.
    for (const Csensor3d* s : m_sensors) {
        if (s == &sensor)
            return true;
        if (const auto* inner = dynamic_cast<const CsensorComposite*>(s))
            if (inner->contains(sensor))
                return true;
    }
    return false;
}

void CsensorComposite::insertSensor(Csensor3d& sensor)
{
    // A member that is this composite, or a composite holding it, would make every sum and
    // every step recurse without end.
    const auto* composite = dynamic_cast<const CsensorComposite*>(&sensor);
    // Only composites can form a cycle, so a plain sensor is always accepted, even if it is
    // already listed.
    if (composite && composite->contains(*this)) {
        Clog(ClogDefs::LT_WARNING, 300)
            << "Der Sensor " << sensor.getID() << " wird nicht in den Sensorverbund " << getID()
            << " eingefügt, da dieser sich sonst selbst enthielte.";
        return;
    }
    m_sensors.push_back(&sensor);
    ooConnect(sensor, true);
}

void CsensorComposite::removeSensor(Csensor3d& sensor)
{
    const auto it = m_sensors.searchSensor(sensor);
    // A sensor that is not listed is ignored. Only one entry is removed per call.
    if (it == m_sensors.end())
        return;
    m_sensors.erase(it);
    // The composite observes a member once however often it is listed; it keeps watching while
    // an entry is left, so that entry is dropped when the member is destroyed.
    if (m_sensors.searchSensor(sensor) == m_sensors.end())
        ooDisconnect(sensor);
}

void CsensorComposite::obsUpdate(const CobsObject& subject, int code, const void*)
{
    // Only event 0 is treated as the member going away; every other code is ignored.
    if (code != 0)
        return;
    // Every entry goes: a member listed twice must not stay behind as a dangling pointer.
    m_sensors.erase(std::remove_if(m_sensors.begin(), m_sensors.end(),
                        [&subject](const Csensor3d* s) {
                            return static_cast<const CobsObject*>(s) == &subject;
                        }),
        m_sensors.end());
}

} // namespace scan
