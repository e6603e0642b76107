#include "CalgThread.h"

#include "calcDistances.h"
#include "calcRegionGrow.h"
#include "calcThinning.h"
#include "pointTypes.h"

#include <omp.h>

namespace kora3D {

int processorCount()
{
    return omp_get_num_procs();
}

CalgThread::CalgThread()
    : Cthread(1, false, false)
{
}

CalgThread::~CalgThread()
{
    stopRunningSlots();
}

template <class T> CicpThread<T>::~CicpThread()
{
    terminateAll();
}

// Every kernel clears its stop flag when it starts, so a cancel given before that would be
// forgotten and the whole run would go on: the threads do not start a kernel once their run
// was cancelled, neither before nor during a tree build of their own.

template <class T> void CicpThread<T>::threadProc(int)
{
    converged = false;
    if (icp.stopRequested.load())
        return;
    converged = icp.calcICPalg(iterations, samples, radius, tolerance);
}

template <class Ts, class Td> CdistThread<Ts, Td>::~CdistThread()
{
    terminateAll();
}

template <class Ts, class Td> void CdistThread<Ts, Td>::threadProc(int)
{
    if (context.stop.load())
        return;
    calcDistances(context, *cloud, *distances, maxDist);
}

template <class T> CthinThread<T>::~CthinThread()
{
    terminateAll();
}

template <class T> void CthinThread<T>::threadProc(int)
{
    context.tree.progress = progress;
    context.progress = progress;
    context.tree.abort = &context.stop;
    if (context.stop.load())
        return;
    // A cancel during the build stops it and leaves the tree unbuilt, without an exception.
    context.tree.setPoints(*input);
    if (context.stop.load())
        return;
    calcThinning(*output, context, minNeighbours, radius, weight);
}

template <class T> CthinThreadSCN<T>::~CthinThreadSCN()
{
    terminateAll();
}

template <class T> void CthinThreadSCN<T>::threadProc(int)
{
    if (stop.load())
        return;
    calcThinningNN(stop, progress, *lines, radius);
}

template <class T> CregionThread<T>::~CregionThread()
{
    terminateAll();
}

template <class T> void CregionThread<T>::threadProc(int)
{
    if (stop.load())
        return;
    calcRegionGrow(*input, *labels, stop, count, progress, radius);
}

template <class T> CsmoothThread<T>::CsmoothThread()
{
    control.threads = processorCount();
}

template <class T> CsmoothThread<T>::~CsmoothThread()
{
    terminateAll();
}

template <class T> void CsmoothThread<T>::threadProc(int)
{
    // The single-precision types smooth with the radius as a float.
    const double r = static_cast<double>(static_cast<TkdCoord<T>>(radius));
    if (control.stop.load())
        return;
    calcSmoothingN(control, *output, *input, r, progress);
}

template class CdistThread<TpointF, TpointF>;
template class CdistThread<TpointF, TpointD>;
template class CdistThread<TpointD, TpointF>;
template class CdistThread<TpointD, TpointD>;
template class CdistThread<TpointCF, TpointCF>;
template class CdistThread<TpointCD, TpointCD>;
template class CthinThreadSCN<TpointD>;
#define KORA3D_ALG_THREADS(T)                                                                      \
    template class CicpThread<T>;                                                                  \
    template class CthinThread<T>;                                                                 \
    template class CregionThread<T>;                                                               \
    template class CsmoothThread<T>;
KORA3D_FOR_EACH_POINT_TYPE(KORA3D_ALG_THREADS)
#undef KORA3D_ALG_THREADS

} // namespace kora3D
