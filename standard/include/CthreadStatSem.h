#pragma once

#include "CsemThread.h"
#include "Cthread.h"
#include "tarkel_0015_export.h"

#include <memory>
#include <vector>

/// A `Cthread` with one lock per slot, independent of the object lock, through which the owner
/// and a slot's thread share one piece of data per slot.
class TARKEL_EXPORT CthreadStatSem : public Cthread
{
public:
    /// `n` slots as `Cthread(n, start, flag)`, then one lock per slot.
    explicit CthreadStatSem(int n = 1, bool start = false, bool flag = false);
    /// Stops slots that still run (logging an Error, see `Cthread`) before the slot locks go.
    ~CthreadStatSem() override;

    /// Enters the lock of slot `i` (recursive) and returns true.
    bool lock(int i) const;
    /// Leaves the lock of slot `i`.
    void unlock(int i) const;
    /// Enters the lock of slot `i` when that is possible without waiting and returns true (the
    /// caller then holds it); false when another thread holds it.
    bool isLocked(int i) const;
    const CsemThread& getSem(int i) const;

    /// `lock()`, `unlock()` and `isLocked()` of the object lock.
    bool thrLock() const { return Cthread::lock(); }
    void thrUnlock() const { Cthread::unlock(); }
    bool thrIsLocked() const { return Cthread::isLocked(); }

private:
    std::vector<std::unique_ptr<CsemThread>> m_slotSems;
};
