/*
 * Worker-thread wrappers that read or write point lists through `CpcLoader` on one slot each.
 * Every object holds a file name, a pointer to the point vector and a progress pointer given by
 * the caller, and its `threadProc` hands these to the matching loader call. The readers built on
 * `CFileIOreader` also pass `m_stop`, so a stop request reaches the read. The writers first copy
 * their own `append` into the static `CpcLoader<T>::s_append`, which every writer of the same
 * point type shares. Only the combinations instantiated at the end are compiled here.
 */
#include "CFileIOthread.h"

#include "Clog.h"
#include "CthrowKora3D.h"
#include "pointTypes.h"

#include <utility>

namespace kora3D {

// Keeps only the pointers, so the vector and the progress object must outlive the run.
template <class T>
CFileIOthread<T>::CFileIOthread(
    std::string fileName, std::vector<T>* points, CprogressObject* progress)
    : Cthread(1, false, false)
    , fileName(std::move(fileName))
    , points(points)
    , progress(progress)
{
}

template <class T> CFileIOthread<T>::~CFileIOthread()
{
    // Each derived destructor calls `terminateAll` first, because once this base destructor runs,
    // the derived `threadProc` no longer exists.
    this->stopRunningSlots();
}

template <class T>
CFileIO_xyz<T>::CFileIO_xyz(std::string fileName, std::vector<T>* points, CprogressObject* progress)
    : CFileIOreader<T>(std::move(fileName), points, progress)
{
}

template <class T> CFileIO_xyz<T>::~CFileIO_xyz()
{
    this->terminateAll();
}

template <class T> void CFileIO_xyz<T>::threadProc(int)
{
    // `m_stop` is passed so that a stop request can end the read before the file is done.
    CpcLoader<T>::loadXYZ(this->fileName, *this->points, this->progress, this->m_stop);
}

template <class T>
CFileIO_xyzc<T>::CFileIO_xyzc(
    std::string fileName, std::vector<T>* points, CprogressObject* progress)
    : CFileIOreader<T>(std::move(fileName), points, progress)
{
}

template <class T> CFileIO_xyzc<T>::~CFileIO_xyzc()
{
    this->terminateAll();
}

template <class T> void CFileIO_xyzc<T>::threadProc(int)
{
    // When `colours` is set, `loadXYZC2` fills the points and the separate colour list; otherwise
    // `loadXYZC` reads into the points alone.
    if (colours)
        CpcLoader<T>::loadXYZC2(
            this->fileName, *this->points, *colours, this->progress, this->m_stop);
    else
        CpcLoader<T>::loadXYZC(this->fileName, *this->points, this->progress, this->m_stop);
}

template <class T>
CFileIO_ptsc<T>::CFileIO_ptsc(
    std::string fileName, std::vector<T>* points, CprogressObject* progress)
    : CFileIOthread<T>(std::move(fileName), points, progress)
{
}

template <class T> CFileIO_ptsc<T>::~CFileIO_ptsc()
{
    this->terminateAll();
}

template <class T> void CFileIO_ptsc<T>::threadProc(int)
{
    // `loadPTSC` takes no stop flag, so this read runs to its end once started.
    CpcLoader<T>::loadPTSC(this->fileName, *this->points, this->progress);
}

template <class T>
CFileIO_write_xyz<T>::CFileIO_write_xyz(
    std::string fileName, std::vector<T>* points, CprogressObject* progress)
    : CFileIOthread<T>(std::move(fileName), points, progress)
{
}

template <class T> CFileIO_write_xyz<T>::~CFileIO_write_xyz()
{
    this->terminateAll();
}

template <class T> void CFileIO_write_xyz<T>::threadProc(int)
{
    // Set right before the write, because the flag is static and shared by every writer of this
    // point type.
    CpcLoader<T>::s_append = this->append;
    CpcLoader<T>::writeXYZ(this->fileName.c_str(), *this->points, this->progress);
}

template <class T>
CFileIO_write_xyzc<T>::CFileIO_write_xyzc(std::string fileName, std::vector<T>* points,
    const std::vector<Trgb>* colours, CprogressObject* progress)
    : CFileIOthread<T>(std::move(fileName), points, progress)
    , colours(colours)
{
}

template <class T> CFileIO_write_xyzc<T>::~CFileIO_write_xyzc()
{
    this->terminateAll();
}

template <class T> void CFileIO_write_xyzc<T>::threadProc(int)
{
    CpcLoader<T>::s_append = this->append;
    // Without colours nothing is written; the failure is kept for the owner and logged.
    if (!colours)
        CORE_THROW(CthrowKora3D(CthrowKora3D::ERR_FILE_WRIT, std::c_empty) << this->fileName);
    CpcLoader<T>::writeXYZC(this->fileName.c_str(), *this->points, *colours, this->progress);
}

// Only these point types get the classes: for example, `CFileIO_xyz` exists for `TpointF` alone,
// and `CFileIO_ptsc` for `TpointCF` alone.
template class CFileIOthread<TpointF>;
template class CFileIOthread<TpointD>;
template class CFileIOthread<TpointCF>;
template class CFileIO_xyz<TpointF>;
template class CFileIO_xyzc<TpointCF>;
template class CFileIO_ptsc<TpointCF>;
template class CFileIO_write_xyz<TpointF>;
template class CFileIO_write_xyz<TpointD>;
template class CFileIO_write_xyzc<TpointF>;
template class CFileIO_write_xyzc<TpointD>;

} // namespace kora3D
