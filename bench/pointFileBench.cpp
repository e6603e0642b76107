// Point files: writing and reading ".xyz", and the number parser against std::from_chars.
#include "CpcLoader.h"
#include "cloudGenerator.h"

#include <benchmark/benchmark.h>
#include <charconv>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

namespace {

using TpointF = math::Cpoint3<float>;
using Tloader = kora3D::CpcLoader<TpointF>;

bench::CbenchDir& benchDir()
{
    // A single directory, created on first use and shared by every case in the process.
    static bench::CbenchDir dir;
    return dir;
}

// One ".xyz" file of `n` points of a uniform box (spatially sorted), written once per process.
const std::string& xyzFile(std::size_t n)
{
    // Caches the file path by point count, so each size is generated and written at most once per
    // process.
    static std::map<std::size_t, std::string> files;
    auto it = files.find(n);
    if (it == files.end()) {
        const std::string path = benchDir().file("cloud" + std::to_string(n) + ".xyz");
        // `s_append` is static state of the loader, so it is reset before every write here.
        Tloader::s_append = false;
        Tloader::writeXYZ(
            path.c_str(), bench::uniformBox<float>(n, bench::Torder::sorted), nullptr);
        it = files.emplace(n, path).first;
    }
    return it->second;
}

std::string fileText(const std::string& path)
{
    // Binary mode keeps '\r' and avoids newline translation, so the string's size equals the
    // file's size on disk.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void BM_WriteXyz(benchmark::State& state)
{
    // Points are generated before the timed loop, so only the write is measured.
    const auto points
        = bench::uniformBox<float>(static_cast<std::size_t>(state.range(0)), bench::Torder::sorted);
    const std::string path = benchDir().file("written.xyz");
    Tloader::s_append = false;
    for (auto _ : state)
        Tloader::writeXYZ(path.c_str(), points, nullptr);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetLabel("uniform box, sorted");
}
BENCHMARK(BM_WriteXyz)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_ReadXyz(benchmark::State& state)
{
    // Any file write happens here, before the timed loop.
    const std::string& path = xyzFile(static_cast<std::size_t>(state.range(0)));
    std::vector<TpointF> points;
    for (auto _ : state) {
        Tloader::loadXYZ(path, points, nullptr);
        benchmark::DoNotOptimize(points.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // The file is read again after the loop, only to learn its size; this read is not timed.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fileText(path).size()));
    // Memory of the loaded cloud relative to its points (the list is reserved once).
    state.counters["memoryRatio"] = double(points.capacity()) / double(points.size());
    state.SetLabel("uniform box, sorted, one thread");
}
BENCHMARK(BM_ReadXyz)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

// The numbers of a file's text, parsed one after the other by `parse`.
template <class Parse> void parseAll(benchmark::State& state, Parse parse)
{
    // The whole text is held in memory, so the timed loop measures parsing without file access.
    std::string text = fileText(xyzFile(static_cast<std::size_t>(state.range(0))));
    double sum = 0;
    // Accumulates over all iterations, matching what SetItemsProcessed expects: a total, not a
    // per-iteration count.
    std::size_t count = 0;
    for (auto _ : state) {
        const char* p = text.data();
        const char* end = p + text.size();
        while (p < end) {
            // Skips the separators between numbers, '\r' included for CRLF files.
            while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
                ++p;
            if (p == end)
                break;
            // `next` starts at p; `parse` must move it past the number, or the outer loop makes no
            // progress.
            const char* next = p;
            sum += parse(p, end, next);
            ++count;
            p = next;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(static_cast<std::int64_t>(count));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_ParseNumber(benchmark::State& state)
{
    parseAll(state, [](const char* p, const char* end, const char*& next) {
        // `parseNumber` gives only the value, so the lambda scans to the next space, tab or
        // newline itself, and that scan is timed too. Example: for "1.5 2.0\n", next stops at the
        // space after "1.5".
        const double v = Tloader::parseNumber(p);
        next = p;
        while (next < end && *next != ' ' && *next != '\t' && *next != '\n')
            ++next;
        return v;
    });
}
BENCHMARK(BM_ParseNumber)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_FromChars(benchmark::State& state)
{
    parseAll(state, [](const char* p, const char* end, const char*& next) {
        double v = 0;
        // `ptr` points just past the characters consumed, so no separate scan is needed.
        next = std::from_chars(p, end, v).ptr;
        return v;
    });
}
BENCHMARK(BM_FromChars)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

} // namespace
