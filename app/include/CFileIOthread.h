#pragma once

// The point-file transfer threads: one slot each, created with everything the transfer needs,
// started with create(0), waited for and deleted. A failure of the reader or writer is kept by
// the Cthread frame of slot 0 (errThrow rethrows it with its dynamic type).

#include "CglPointC.h"
#include "CpcLoader.h"
#include "Cthread.h"

#include <string>
#include <vector>

class CprogressObject;

namespace kora3D {

/// The base of the point-file threads (instances `math::Cpoint3<float>`, `math::Cpoint3<double>`,
/// `CglPointC<float, unsigned char>`).
template <class T> class CFileIOthread : public Cthread
{
public:
    CFileIOthread(std::string fileName, std::vector<T>* points, CprogressObject* progress);
    /// Stops slot 0 (waits for a running transfer).
    ~CFileIOthread() override;

    std::string fileName; ///< the file to read or write
    std::vector<T>* points; ///< the list a reader fills or a writer writes
    CprogressObject* progress; ///< handed to the reader or writer, may be null
    bool append = false; ///< writers: copied into `CpcLoader<T>::s_append` by their run
};

/// A reader thread whose run reports where the reader stopped (for a warning about an incomplete
/// cloud).
template <class T> class CFileIOreader : public CFileIOthread<T>
{
public:
    using CFileIOthread<T>::CFileIOthread;
    /// Where the last run stopped before the end of the file; read it after the run.
    const TreadStop& readStop() const { return m_stop; }

protected:
    TreadStop m_stop;
};

/// Reads ".xyz" (`loadXYZ`); instance `math::Cpoint3<float>`.
template <class T> class CFileIO_xyz : public CFileIOreader<T>
{
public:
    CFileIO_xyz(std::string fileName, std::vector<T>* points, CprogressObject* progress);
    ~CFileIO_xyz() override;

protected:
    void threadProc(int slot) override;
};

/// Reads ".xyzc": into the points' own colours (`loadXYZC`), or into `colours` when it is set
/// (`loadXYZC2`); instance `CglPointC<float, unsigned char>`.
template <class T> class CFileIO_xyzc : public CFileIOreader<T>
{
public:
    CFileIO_xyzc(std::string fileName, std::vector<T>* points, CprogressObject* progress);
    ~CFileIO_xyzc() override;

    std::vector<Trgb>* colours = nullptr;

protected:
    void threadProc(int slot) override;
};

/// Reads ".pts" (`loadPTSC`); instance `CglPointC<float, unsigned char>`.
template <class T> class CFileIO_ptsc : public CFileIOthread<T>
{
public:
    CFileIO_ptsc(std::string fileName, std::vector<T>* points, CprogressObject* progress);
    ~CFileIO_ptsc() override;

protected:
    void threadProc(int slot) override;
};

/// Writes ".xyz" (`writeXYZ`) with `append` as the type's append flag; instances
/// `math::Cpoint3<float>`, `math::Cpoint3<double>`.
template <class T> class CFileIO_write_xyz : public CFileIOthread<T>
{
public:
    CFileIO_write_xyz(std::string fileName, std::vector<T>* points, CprogressObject* progress);
    ~CFileIO_write_xyz() override;

protected:
    void threadProc(int slot) override;
};

/// Writes ".xyzc" (`writeXYZC`) with `append` as the type's append flag. Without a colour list it
/// writes nothing and fails with `ERR_FILE_WRIT` (the target stays as it was). Instances
/// `math::Cpoint3<float>`, `math::Cpoint3<double>`.
template <class T> class CFileIO_write_xyzc : public CFileIOthread<T>
{
public:
    CFileIO_write_xyzc(std::string fileName, std::vector<T>* points,
        const std::vector<Trgb>* colours, CprogressObject* progress);
    ~CFileIO_write_xyzc() override;

    const std::vector<Trgb>* colours;

protected:
    void threadProc(int slot) override;
};

} // namespace kora3D
