#include "geometric.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace math {

// The histogram is never built as a list of bins: one huge distance or a tiny width would make
// that list as long as the largest bin index. The cut is found from the sorted bin indices,
// held as whole numbers in double, so every finite index keeps its place and two indices are
// neighbours only when they differ by 1; a distance that is not finite lies beyond every finite
// bin. The cut is the first empty bin reached, walking up from bin 0, after more than
// trunc(0.9·n) distances: every point in a bin above it is removed, the others keep their order.
template <class T>
void geometric<T>::outlier(
    std::vector<Cpoint3<T>>& points, std::vector<T> const& distances, T const& binWidth)
{
    const size_t n = distances.size();
    if (n != points.size() || !(binWidth > 0) || !std::isfinite(binWidth))
        return;
    const T scale = T(1) / binWidth;
    const double beyond = std::numeric_limits<double>::infinity();
    std::vector<std::pair<double, size_t>> bins(n);
    for (size_t i = 0; i < n; ++i) {
        const T value = std::fabs(distances[i] * scale);
        bins[i].first = std::isfinite(value) ? std::trunc(static_cast<double>(value)) : beyond;
        bins[i].second = i;
    }
    std::sort(bins.begin(), bins.end());

    const size_t limit = static_cast<size_t>(0.9 * static_cast<double>(n));
    double previous = -1;
    size_t cut = n;
    for (size_t k = 0; k < n; ++k) {
        const double bin = bins[k].first;
        // k distances lie in the bins below this one; an empty bin lies just below it when it
        // is more than one above the previous occupied bin (infinity minus infinity is NaN: the
        // same bin).
        if (bin - previous > 1 && k > limit) {
            cut = k;
            break;
        }
        previous = bin;
    }
    if (cut == n)
        return;

    std::vector<char> remove(n, 0);
    for (size_t k = cut; k < n; ++k)
        remove[bins[k].second] = 1;
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) {
        if (!remove[i])
            points[kept++] = points[i];
    }
    points.resize(kept);
}

template void geometric<float>::outlier(
    std::vector<Cpoint3<float>>&, std::vector<float> const&, float const&);
template void geometric<double>::outlier(
    std::vector<Cpoint3<double>>&, std::vector<double> const&, double const&);

} // namespace math
