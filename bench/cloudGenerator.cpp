/*
 * Generates point clouds for benchmarks that are the same on every run for a given seed, plus
 * helpers that move or colour them. The splitmix64 generator Crandom drives both cloud generators.
 * Each generator fills a vector and then passes it to arrange, which either shuffles it or
 * reorders it by Morton key over a grid of 1024 cells per axis. moved and coloured return
 * transformed copies, and CbenchDir owns a scratch directory for its lifetime.
 */
#include "cloudGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numeric>

namespace bench {

namespace {

// splitmix64: small, fast and the same everywhere.
class Crandom
{
public:
    explicit Crandom(std::uint64_t seed)
        : m_state(seed)
    {
    }
    std::uint64_t next()
    {
        // Each call advances the state by the same constant and returns a mixed copy, so the
        // sequence depends only on the seed.
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    /// Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

private:
    std::uint64_t m_state;
};

// Moves bit i of the low 10 bits to bit 3i, leaving two zero bits between them; for example 0b11
// becomes 0b1001 (9).
std::uint64_t spread(std::uint64_t v)
{
    v &= 0x3FF;
    v = (v | (v << 16)) & 0x30000FF;
    v = (v | (v << 8)) & 0x300F00F;
    v = (v | (v << 4)) & 0x30C30C3;
    v = (v | (v << 2)) & 0x9249249;
    return v;
}

template <class T>
void arrange(
    std::vector<math::Cpoint3<T>>& points, Torder order, std::uint64_t seed, double lo, double hi)
{
    // Fisher–Yates shuffle. The seed is xored with a constant so that the shuffle draws a
    // different stream from the one that made the coordinates.
    if (order == Torder::random) {
        Crandom random(seed ^ 0xABCDEF);
        for (std::size_t i = points.size(); i > 1; --i)
            std::swap(points[i - 1], points[random.next() % i]);
        return;
    }
    // Maps [lo, hi] onto cells 0..1023; for the box (lo 0, hi 1000) the scale is 1.023, so a
    // coordinate of 500 lands in cell 511.
    const double scale = 1023.0 / (hi - lo);
    std::vector<std::pair<std::uint64_t, std::size_t>> keys(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto cell = [&](T v) {
            // Clamping puts points outside [lo, hi] in the edge cells and keeps the cast from
            // going negative or above 10 bits.
            return static_cast<std::uint64_t>(std::clamp((v - lo) * scale, 0.0, 1023.0));
        };
        // Interleaves x, y and z into a 30-bit Morton key: cell (1,0,0) gives 1, (0,1,0) gives 2
        // and (0,0,1) gives 4.
        keys[i] = { spread(cell(points[i].x)) | spread(cell(points[i].y)) << 1
                | spread(cell(points[i].z)) << 2,
            i };
    }
    // Pairs with equal keys sort by original index, so the order stays deterministic.
    std::sort(keys.begin(), keys.end());
    std::vector<math::Cpoint3<T>> sorted;
    sorted.reserve(points.size());
    for (const auto& k : keys)
        sorted.push_back(points[k.second]);
    points.swap(sorted);
}

} // namespace

const char* orderName(Torder order)
{
    return order == Torder::sorted ? "sorted" : "random";
}

template <class T>
std::vector<math::Cpoint3<T>> uniformBox(std::size_t n, Torder order, std::uint64_t seed)
{
    Crandom random(seed);
    std::vector<math::Cpoint3<T>> points;
    points.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double x = 1000.0 * random.unit();
        const double y = 1000.0 * random.unit();
        const double z = 1000.0 * random.unit();
        points.emplace_back(T(x), T(y), T(z));
    }
    arrange(points, order, seed, 0.0, 1000.0);
    return points;
}

template <class T>
std::vector<math::Cpoint3<T>> scannedSurface(std::size_t n, Torder order, std::uint64_t seed)
{
    Crandom random(seed);
    // Points per scan line is the integer square root of n, e.g. 1000 for n = 1,000,000; the max
    // keeps it at least 1 so the divisions below never see zero.
    const std::size_t perLine
        = std::max<std::size_t>(1, static_cast<std::size_t>(std::sqrt(double(n))));
    std::vector<math::Cpoint3<T>> points;
    points.reserve(n);
    // Snaps values to multiples of 0.05, so nearby points share exact coordinates.
    const auto round = [](double v) { return std::round(v * 20.0) / 20.0; };
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t line = i / perLine;
        const std::size_t k = i % perLine;
        // One point in twenty repeats the point before it, as a scanner does at standstill.
        if (i > 0 && random.next() % 20 == 0) {
            points.push_back(points.back());
            continue;
        }
        const double x = round(1000.0 * double(k) / double(perLine) + 0.02 * random.unit());
        const double y = round(1000.0 * double(line) / double(perLine));
        const double z
            = round(40.0 * std::sin(x / 90.0) * std::cos(y / 130.0) + 0.03 * random.unit());
        points.emplace_back(T(x), T(y), T(z));
    }
    // The range -50..1050 covers x and y up to 1000 and z within ±40 plus noise.
    arrange(points, order, seed, -50.0, 1050.0);
    return points;
}

Tmotion knownMotion()
{
    const double angle = 5.0 * 3.14159265358979323846 / 180.0;
    double a[3] = { 1, 2, 3 };
    const double len = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    for (double& v : a)
        v /= len;
    // Rotation about the unit axis a by the angle, in row-major order.
    const double c = std::cos(angle), s = std::sin(angle), C = 1 - c;
    Tmotion m {};
    m.r[0] = c + a[0] * a[0] * C;
    m.r[1] = a[0] * a[1] * C - a[2] * s;
    m.r[2] = a[0] * a[2] * C + a[1] * s;
    m.r[3] = a[1] * a[0] * C + a[2] * s;
    m.r[4] = c + a[1] * a[1] * C;
    m.r[5] = a[1] * a[2] * C - a[0] * s;
    m.r[6] = a[2] * a[0] * C - a[1] * s;
    m.r[7] = a[2] * a[1] * C + a[0] * s;
    m.r[8] = c + a[2] * a[2] * C;
    m.t[0] = 12.5;
    m.t[1] = -7.0;
    m.t[2] = 3.0;
    return m;
}

template <class T>
std::vector<math::Cpoint3<T>> moved(const std::vector<math::Cpoint3<T>>& points, const Tmotion& m)
{
    std::vector<math::Cpoint3<T>> out;
    out.reserve(points.size());
    for (const auto& p : points) {
        const double x = p.x, y = p.y, z = p.z;
        // Computes in double and converts to T only once per coordinate.
        out.emplace_back(T(m.r[0] * x + m.r[1] * y + m.r[2] * z + m.t[0]),
            T(m.r[3] * x + m.r[4] * y + m.r[5] * z + m.t[1]),
            T(m.r[6] * x + m.r[7] * y + m.r[8] * z + m.t[2]));
    }
    return out;
}

template <class T>
std::vector<CglPointC<T, unsigned char>> coloured(const std::vector<math::Cpoint3<T>>& points)
{
    std::vector<CglPointC<T, unsigned char>> out;
    out.reserve(points.size());
    // Each channel is the low 8 bits of the truncated coordinate, e.g. x = 300.7 gives 44.
    for (const auto& p : points)
        out.emplace_back(p.x, p.y, p.z, static_cast<unsigned char>(int(p.x) & 255),
            static_cast<unsigned char>(int(p.y) & 255), static_cast<unsigned char>(int(p.z) & 255));
    return out;
}

CbenchDir::CbenchDir()
{
    const char* tmp = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp.
    const std::filesystem::path base = tmp && *tmp ? tmp : "/tmp";
    for (unsigned i = 0;; ++i) {
        const auto candidate = base / ("talvor_bench_" + std::to_string(i));
        // create_directory returns false when the name exists, so the loop tries the next index;
        // other failures throw.
        if (std::filesystem::create_directory(candidate)) {
            m_path = candidate.string();
            return;
        }
    }
}

CbenchDir::~CbenchDir()
{
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing.
    std::filesystem::remove_all(m_path, ec);
}

// Explicit instantiations for float and double, since the templates are defined only in this file.
template std::vector<math::Cpoint3<float>> uniformBox(std::size_t, Torder, std::uint64_t);
template std::vector<math::Cpoint3<double>> uniformBox(std::size_t, Torder, std::uint64_t);
template std::vector<math::Cpoint3<float>> scannedSurface(std::size_t, Torder, std::uint64_t);
template std::vector<math::Cpoint3<double>> scannedSurface(std::size_t, Torder, std::uint64_t);
template std::vector<math::Cpoint3<float>> moved(
    const std::vector<math::Cpoint3<float>>&, const Tmotion&);
template std::vector<math::Cpoint3<double>> moved(
    const std::vector<math::Cpoint3<double>>&, const Tmotion&);
template std::vector<CglPointC<float, unsigned char>> coloured(
    const std::vector<math::Cpoint3<float>>&);
template std::vector<CglPointC<double, unsigned char>> coloured(
    const std::vector<math::Cpoint3<double>>&);

} // namespace bench
