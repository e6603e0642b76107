#pragma once

#include "tarkel_0015_export.h"

#include <atomic>

/// The progress record of a stream operation: per cent done, the maximum and the actual count,
/// updated by the operation, and an abort flag set by its owner. Takes no locks: one thread
/// updates the numbers; the abort flag is atomic.
class TARKEL_EXPORT CioCtrlStream
{
public:
    /// Without abort flag of its own (reads the shared `noKill`, always false).
    CioCtrlStream();
    /// With the abort flag `abort`, owned by the caller and outliving the record.
    explicit CioCtrlStream(std::atomic<bool>& abort);

    /// Zeroes per cent, maximum and actual count.
    void reset() { init(); }
    /// True when the owner asked the operation to stop.
    bool toKill() const { return m_abort->load(); }

    float prgPerc() const { return m_perc; }
    float& prgPerc() { return m_perc; }
    unsigned long prgMax() const { return m_max; }
    unsigned long& prgMax() { return m_max; }
    unsigned long prgAct() const { return m_act; }
    unsigned long& prgAct() { return m_act; }

    /// The abort flag of records created without one; always false.
    static std::atomic<bool> noKill;

protected:
    void init();

private:
    float m_perc = 0.0f;
    unsigned long m_max = 0;
    unsigned long m_act = 0;
    std::atomic<bool>* m_abort;
};
