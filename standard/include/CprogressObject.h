#pragma once

#include "CsemThread.h"
#include "tarkel_0015_export.h"

#include <atomic>
#include <string>

/// A thread-safe progress counter shared by a worker and its owner. The worker declares its
/// number of steps (`initialize`) and counts them (`increase`); the owner reads a percentage
/// (`getProgress`) and can ask the worker to stop through the abort flag (`toKill`). An
/// optional handler is told of every step, on the worker's thread.
///
/// Count and scale are guarded by the object's lock; the abort flag is atomic and read without
/// it. Not copyable.
class TARKEL_EXPORT CprogressObject
{
public:
    /// Told of every step; `changeProgress` runs on the thread that called `increase`, outside
    /// the counter's lock.
    class TARKEL_EXPORT CprogressHandler
    {
    public:
        virtual ~CprogressHandler();
        virtual void changeProgress() = 0;
    };

    /// A counter without abort flag of its own (it reads the shared `noKill`, always false).
    CprogressObject();
    /// A counter whose abort flag is `abort`, owned by the caller and outliving the counter.
    explicit CprogressObject(std::atomic<bool>& abort);
    /// Frees the caption and the lock; the handler is not owned.
    virtual ~CprogressObject();
    CprogressObject(const CprogressObject&) = delete;
    CprogressObject& operator=(const CprogressObject&) = delete;

    /// Count and scale 0: the progress is 0 until the next `initialize`.
    void reset();
    /// Count 0 and `total` steps to come: each step is 100 / `total` per cent.
    void initialize(unsigned int total);
    /// Counts one step, then tells the handler. Safe from several threads at once.
    void increase();
    /// The steps counted as a percentage of the total (above 100 when more steps were counted);
    /// 0 while no total is set.
    float getProgress() const;
    /// The caption, which a worker may set ("parsing file..."); not guarded by the lock.
    std::string& getString() { return m_caption; }

    /// The abort flag: true when the owner asked the worker to stop.
    bool toKill() const { return m_abort->load(); }
    /// Attaches `handler` (not owned; null detaches). Set it before the worker starts.
    void setHandler(CprogressHandler* handler) { m_handler = handler; }
    CprogressHandler* getHandler() const { return m_handler; }

    /// The abort flag of counters created without one; always false.
    static std::atomic<bool> noKill;

private:
    int m_count = 0;
    float m_scale = 0.0f;
    std::atomic<bool>* m_abort;
    CsemThread m_sem;
    CprogressHandler* m_handler = nullptr;
    std::string m_caption;
};
