#pragma once

// Cloud-to-cloud distances: for every point of a measured cloud, the distance to the nearest
// point of a reference cloud held in a kd-tree.

#include "CkdDefaultPolicy.h"

#include <vector>

namespace kora3D {

/// The distance of every point of `measured` to the nearest point of the reference, whose tree
/// `context.tree` the caller has built. Entry i belongs to point i; a list of another length is
/// made n entries of −1 first, a list of the right length keeps the entries of points for which
/// nothing is found. With `maxDist` = 0 the search radius of each point is the distance to the
/// point of its own leaf cell (so every point gets its nearest distance); else points farther
/// than `maxDist` (+ ε) from every reference point find nothing, and a negative `maxDist` finds
/// nothing at all.
///
/// S is the reference's scalar type. For float, the sum of the squared differences is rounded to
/// float after each addition, and when the measured points are float too, each difference and
/// square as well; the square root is taken in double. For double everything is double.
///
/// Runs an OpenMP loop of at most `context.threads` threads (dynamic, one index per chunk).
/// Clears `context.stop` at the start; once it is set, the remaining indices are skipped. With
/// a progress object: `reset`, `initialize(100)`, then one step per max(1, n / 100) indices
/// (counted at the indices that found a point). Logs its run time as "calcDistances".
/// Instances: (F, F), (F, D), (D, F), (D, D), (CF, CF), (CD, CD).
template <class Ts, class Td>
void calcDistances(TkdContext<Ts>& context, const std::vector<Td>& measured,
    std::vector<TkdCoord<Ts>>& distances, double maxDist);

} // namespace kora3D
