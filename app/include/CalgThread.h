#pragma once

// The worker threads in which the workbench runs its point-cloud algorithms: one slot each, filled
// by a driver on the GUI thread, started with create(0), polled, and deleted. A kernel's failure
// is kept by the Cthread frame of slot 0 (errThrow, errCheck).
//
// Cancelling: the driver sets the run's stop flag (named at each thread) at any moment. A run
// whose flag is set when it starts, or becomes set while the run builds its kd-tree, ends
// without calling its kernel and without an error: the results stay as they were. The tree
// builds of a run watch the same flag (`CkdDefaultPolicy::abort`), so a cancel during a build
// ends it early; the kernels clear the flag when they start and leave their loops within a few
// hundred points of work per thread once it is set again.

#include "CicpKora3D.h"
#include "CkdDefaultPolicy.h"
#include "Cthread.h"
#include "calcSmoothingN.h"
#include "scanLines.h"

#include <atomic>
#include <cstdint>
#include <vector>

class CprogressObject;

namespace kora3D {

/// The base of the algorithm threads: one slot that is not started, infinite stop time-out, and
/// the run's progress object.
class CalgThread : public Cthread
{
public:
    CalgThread();
    /// Stops slot 0 (waits for a running kernel).
    ~CalgThread() override;

    CprogressObject* progress = nullptr; ///< the run's progress object, may be null
};

/// The number of processors, the thread count of a new algorithm thread.
int processorCount();

/// ICP registration (`calcICPalg` of `icp`). The driver hands the static and the dynamic cloud,
/// the option flags, the thread count and the progress object to `icp`, and reads the results
/// from it before deleting the thread; the stop flag of the run is `icp.stopRequested`.
template <class T> class CicpThread : public CalgThread
{
public:
    CicpThread() = default;
    ~CicpThread() override;

    CicpKora3D<T, CkdDefaultPolicy<T, 3>> icp;
    double radius = 0; ///< search radius (0 = automatic)
    double tolerance = 0;
    unsigned int iterations = 0; ///< largest number of iterations
    unsigned int samples = 0; ///< points used (0: all)
    /// What `calcICPalg` returned (true: tolerance reached or no further change); false until
    /// it returns, also when it throws.
    bool converged = false;

protected:
    void threadProc(int slot) override;
};

/// Cloud-to-cloud distances (`calcDistances`) of `cloud` against the reference whose tree the
/// driver builds in `context` before the start. Instances: (F, F), (F, D), (D, F), (D, D),
/// (CF, CF), (CD, CD).
template <class Ts, class Td> class CdistThread : public CalgThread
{
public:
    CdistThread() = default;
    ~CdistThread() override;

    double maxDist = 0; ///< search radius; 0 measures to the nearest point at any distance
    const std::vector<Td>* cloud = nullptr; ///< the measured points
    std::vector<TkdCoord<Ts>>* distances = nullptr; ///< the result list
    TkdContext<Ts> context; ///< the reference's tree, progress, stop flag and thread count

protected:
    void threadProc(int slot) override;
};

/// Thinning of a cloud (`calcThinning`): builds the tree over *input in its run, with
/// `context.stop` as the build's abort flag; a build that stopped leaves *output untouched.
template <class T> class CthinThread : public CalgThread
{
public:
    CthinThread() = default;
    ~CthinThread() override;

    double radius = 0.0;
    double weight = 0.0; ///< 1.0 for the neighbourhood mean, 0.0 for the seed
    unsigned int minNeighbours = 0;
    std::vector<T>* output = nullptr;
    std::vector<T>* input = nullptr;
    TkdContext<T> context; ///< tree built over input by the run, progress, stop, thread count

protected:
    void threadProc(int slot) override;
};

/// Thinning of scan lines in place (`calcThinningNN`); only for `math::Cpoint3<double>`.
template <class T> class CthinThreadSCN : public CalgThread
{
public:
    CthinThreadSCN() = default;
    ~CthinThreadSCN() override;

    double radius = 0.0;
    TscanLines* lines = nullptr; ///< the point lines of the scan data
    std::atomic<bool> stop { false };
    int threads = processorCount();

protected:
    void threadProc(int slot) override;
};

/// Region growing (`calcRegionGrow`).
template <class T> class CregionThread : public CalgThread
{
public:
    CregionThread() = default;
    ~CregionThread() override;

    double radius = 0.0;
    std::uint32_t* count = nullptr; ///< receives the number of regions
    const std::vector<T>* input = nullptr;
    std::vector<std::int32_t>* labels = nullptr; ///< receives one region number per point
    std::atomic<bool> stop { false };
    int threads = processorCount();

protected:
    void threadProc(int slot) override;
};

/// Smoothing (`calcSmoothingN`); the float types hand the radius on rounded to float.
template <class T> class CsmoothThread : public CalgThread
{
public:
    CsmoothThread();
    ~CsmoothThread() override;

    double radius = 0.0;
    const std::vector<T>* input = nullptr;
    std::vector<T>* output = nullptr;
    TsmoothControl control; ///< the stop flag and the thread count, handed on together

protected:
    void threadProc(int slot) override;
};

} // namespace kora3D
