#pragma once

// Deterministic point clouds for the benchmarks: the same seed gives the same cloud on every
// machine (own generator and integer arithmetic, no library distribution whose output may vary).

#include "CglPointC.h"
#include "Cpoint3.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

/// The order of the points in memory, which alone changes query speed several-fold.
enum class Torder {
    sorted, ///< spatially sorted (Morton order of a 1024³ grid)
    random ///< shuffled with a fixed seed
};

const char* orderName(Torder order);

/// `n` points uniformly distributed in the box [0, 1000)³ (millimetres).
template <class T>
std::vector<math::Cpoint3<T>> uniformBox(std::size_t n, Torder order, std::uint64_t seed = 1);

/// `n` points of a scanned-surface-like set: scan lines over a wavy sheet of about 1000 x 1000
/// mm, coordinates rounded to 0.05 mm so that neighbouring lines share coordinates and about one
/// point in twenty repeats an earlier one exactly.
template <class T>
std::vector<math::Cpoint3<T>> scannedSurface(std::size_t n, Torder order, std::uint64_t seed = 1);

/// A rigid motion: rotation (row-major) and translation, applied as R·p + t.
struct Tmotion
{
    double r[9];
    double t[3];
};

/// The motion the moved copies use: 5 degrees about the axis (1, 2, 3) and (12.5, -7, 3).
Tmotion knownMotion();

/// A copy of `points` moved by `motion`.
template <class T>
std::vector<math::Cpoint3<T>> moved(
    const std::vector<math::Cpoint3<T>>& points, const Tmotion& motion);

/// The points with a colour each (derived from the coordinates).
template <class T>
std::vector<CglPointC<T, unsigned char>> coloured(const std::vector<math::Cpoint3<T>>& points);

/// A directory for benchmark files under TMPDIR (or /tmp), made unique per process; removed
/// with its content when the object goes.
class CbenchDir
{
public:
    CbenchDir();
    ~CbenchDir();
    CbenchDir(const CbenchDir&) = delete;
    CbenchDir& operator=(const CbenchDir&) = delete;
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

} // namespace bench
