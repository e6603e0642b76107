#pragma once

// Cloud-to-cloud distances: for every point of a measured cloud, the distance to the nearest
// point of a reference cloud held in a kd-tree.

#include "CkdDefaultPolicy.h"

#include <vector>

namespace kora3D {

/// The distance of every point of `measured` to the nearest point of the reference, whose tree
/// `context.tree` the caller has built. Entry i belongs to point i; a list of another length is
/// made n entries of −1 first, a list of the right length keeps the entries of points for which
/// nothing is found. With `maxDist` = 0 the nearest search has no radius limit, so every
/// point (without a NaN coordinate) of a non-empty reference gets its nearest distance; else
/// points farther than `maxDist` (+ ε) from every reference point find nothing, and a negative
/// `maxDist` finds nothing at all.
///
/// The unbounded search with `maxDist` = 0 replaces a first, approximate search in the query's
/// own leaf cell whose distance would bound the exact search: with single-precision points far
/// from the origin, that distance, rounded in single precision, can fall below the rounded
/// distance of the true nearest point, and the bounded search then finds nothing (153 of 6,104
/// points of one scan were left without a distance). The exact search needs no such bound: it
/// takes the query's side of each split first and cuts off the rest by the nearest point found,
/// starting from the distance to the reference point the thread found last (widened by more
/// than the rounding), which changes the work, not the result.
///
/// S is the reference's scalar type. For float, the sum of the squared differences is rounded to
/// float after each addition, and when the measured points are float too, each difference and
/// square as well; the square root is taken in double. For double everything is double.
///
/// Runs an OpenMP loop of at most `context.threads` threads over dynamic blocks of at most 256
/// indices. Clears `context.stop` at the start; once it is set, each thread ends with the index
/// it works on and the remaining indices are skipped (their entries stay as they were). With
/// a progress object: `reset`, `initialize(100)`, then one step per max(1, n / 100) indices
/// (counted at the indices that found a point). Logs its run time as "calcDistances".
/// Instances: (F, F), (F, D), (D, F), (D, D), (CF, CF), (CD, CD).
template <class Ts, class Td>
void calcDistances(TkdContext<Ts>& context, const std::vector<Td>& measured,
    std::vector<TkdCoord<Ts>>& distances, double maxDist);

} // namespace kora3D
