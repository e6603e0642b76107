#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

// Moves the unselected elements to the front as the objects' deletion does: i walks up, j down;
// a selected element at i takes the place of the nearest unselected one at or below j. Returns
// the number of unselected elements, which then are [0, result).
template <class V> std::size_t compactByMask(V& values, std::vector<bool>& mask)
{
    const std::size_t n = values.size();
    std::size_t kept = static_cast<std::size_t>(std::count(mask.begin(), mask.end(), false));
    if (n == 0)
        return 0;
    std::size_t i = 0;
    std::size_t j = n - 1;
    while (i < j) {
        if (mask[i]) {
            while (j > i && mask[j])
                --j;
            if (j == i)
                break;
            std::swap(values[i], values[j]);
            mask[i] = false;
            mask[j] = true;
            --j;
        }
        ++i;
    }
    return kept;
}
