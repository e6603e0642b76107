#pragma once

#include "Cproperty.h"
#include "CsemThread.h"
#include "Cthread.h"
#include "detrel_0015_export.h"
#include "scn/CfileNameConvert.h"
#include "scn/CscanData.h"

#include <string>

namespace scan {

class Cscene;

/// Receives the count of every finished measurement from `CexecuteData::setNextMeasure`.
class DETREL_EXPORT CexecuteHelper
{
public:
    virtual ~CexecuteHelper() = default;
    /// Called with the execute data's lock held: must not call `prepareMeasure` or
    /// `setNextMeasure`.
    virtual void nextMeasure() = 0;
};

/// The bookkeeping of one measurement run over a scene: the lock, the measurement file names,
/// the planned and finished counts and the progress, over the scene and the run's scan data
/// (both owned elsewhere and outliving it). `prepareMeasure` and `setNextMeasure` are
/// serialised by the lock; the other accessors take no lock.
class DETREL_EXPORT CexecuteData
{
public:
    /// Counters -1, no receiver, not simulated; sets the scan id to 0, clears the scan data and
    /// the file names.
    CexecuteData(Cscene& scene, CscanData& scanData);
    CexecuteData(const CexecuteData&) = delete;
    CexecuteData& operator=(const CexecuteData&) = delete;

    /// Starts a run of `count` planned measurements, under the lock: clears the scan data,
    /// stamps the scan id with the current time (seconds since 1970), stores the scene written
    /// with standard sensor type names as the scan data's scene text, reserves room for 50000
    /// point lines, sets progress and index to 0 and the size to `count`, then
    /// `insertOperation()`. May be called again for a new run.
    void prepareMeasure(long count);
    /// Appends the operation "Measure()" for the scene's selected sensor (its index in the
    /// sensor list, all bits set when it is not in the list) with one object per single sensor
    /// and camera, in that order; nothing without a selected sensor.
    void insertOperation();
    /// Counts one finished measurement, under the lock: index + 1, progress = index * 100 /
    /// size rounded half to even (0 for a size of 0; above 100 when counting beyond the size),
    /// then the receiver's `nextMeasure()` with the lock still held.
    void setNextMeasure();

    /// Sets or clears the receiver of `setNextMeasure` (not owned).
    void registerObject(CexecuteHelper* receiver);
    void unregisterObject();

    /// `fileStruct().set(name)`.
    void setFileName(const std::string& name);

    Cscene& getScene() { return m_scene; }
    CscanData& getScanData() { return m_scanData; }
    CfileNameConvert& fileStruct() { return m_fileNames; }
    const CfileNameConvert& fileStruct() const { return m_fileNames; }
    const CsemThread& getSemaphore() const { return m_lock; }
    void setMeasureIndex(long index) { m_measureIndex = static_cast<std::int32_t>(index); }
    long getMeasureIndex() const { return m_measureIndex; }
    void setMeasureSize(long size) { m_measureSize = static_cast<std::int32_t>(size); }
    long getMeasureSize() const { return m_measureSize; }
    /// The progress in percent; -1 before the first `prepareMeasure`.
    long getMeasureProgression() const { return m_progress; }
    void setSimulateMeasure(bool on) { m_simulate = on; }
    bool isSimulateMeasure() const { return m_simulate; }

private:
    /// The selected sensor's position in the sensor list; -1 when none is selected or it is
    /// not in the list.
    short getActualSensorIndex() const;

    Cscene& m_scene;
    CscanData& m_scanData;
    CexecuteHelper* m_receiver = nullptr;
    CsemThread m_lock;
    CfileNameConvert m_fileNames;
    std::int32_t m_progress = -1;
    std::int32_t m_measureSize = -1;
    std::int32_t m_measureIndex = -1;
    bool m_simulate = false;
};

/// The frame of a measurement run: a worker with one or more thread slots, a property set, the
/// run's scan data and its `CexecuteData`. A host derives from it, writes its measurement
/// loop in `threadProc(0)` (polling `toKill(0)`, calling `getExecuteData().setNextMeasure()`
/// after each measurement) and drives it with `prepareMeasure`, `startMeasure` and
/// `stopMeasure`. The scene must outlive the frame.
///
/// A derived frame stops its slots in its own destructor (`stopMeasure()`), before its members
/// are gone, as every `Cthread` worker does. This destructor stops a slot still running as the
/// last resort, with one Error logged per slot.
class DETREL_EXPORT Cexecute : public Cthread, public Cproperty, private CexecuteHelper
{
public:
    /// Receives the progress of a run. `information()` runs on the thread that calls
    /// `setNextMeasure`, with the execute data's lock held: it must not call `prepareMeasure`
    /// or `setNextMeasure`.
    class DETREL_EXPORT CinfoObject
    {
    public:
        CinfoObject() = default;
        CinfoObject(const CinfoObject&) = default;
        CinfoObject& operator=(const CinfoObject&) = default;
        virtual ~CinfoObject() = default;

        void setInfo(const std::string& action, const std::string& detail, long progress);
        /// Called after every counted measurement; the base does nothing.
        virtual void information() { }

        const std::string& action() const { return m_action; }
        const std::string& detail() const { return m_detail; }
        long progress() const { return m_progress; }

    private:
        std::string m_action;
        std::string m_detail;
        std::int32_t m_progress = 0;
    };

    /// `slots` idle thread slots, an unnamed property set, empty scan data, no info object.
    Cexecute(Cscene& scene, int slots);
    /// Stops slot 0 when it still runs (see the class comment), then destroys the members.
    ~Cexecute() override;
    Cexecute(const Cexecute&) = delete;
    Cexecute& operator=(const Cexecute&) = delete;

    /// Starts thread slot 0, which runs `threadProc(0)`; nothing when it already runs.
    void startMeasure();
    /// Stops slot 0 when it runs: sets its stop flag, wakes it and waits until the body has
    /// returned.
    void stopMeasure();

    /// Stores `info` (not owned) and makes the frame the receiver of its execute data.
    void registerInfoObject(CinfoObject* info);
    void unregisterInfoObject();
    CinfoObject* getInfoObject() { return m_info; }

    CscanData& getScanData() { return m_scanData; }
    const CscanData& getScanData() const { return m_scanData; }
    CexecuteData& getExecuteData() { return m_executeData; }
    Cscene& getScene() { return *m_scene; }

protected:
    /// The host's measurement loop; empty here.
    void threadProc(int slot) override;
    /// Hands "Measure", an empty detail and the progress to the info object and calls its
    /// `information()`; nothing without an info object.
    void nextMeasure() override;

private:
    Cscene* m_scene;
    CscanData m_scanData;
    CexecuteData m_executeData;
    CinfoObject* m_info = nullptr;
};

} // namespace scan
