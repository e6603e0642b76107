/*
 * Estimates a similarity transform (rotation r, translation t, scale s) that carries the weighted
 * dynamic pair points onto their static partners, then applies it to the dynamic cloud.
 * estimateTransform sums the pairs in two parallel passes: first the centroids, then the weighted
 * cross sums and spreads. The rotation comes from a unit quaternion, and the translation from the
 * weighted centroids. applyTransform takes the r, t and s that estimateTransform wrote.
 */
#include "CicpKora3D.h"

#include "Cmatrix.h"
#include "CmatrixCalc.h"
#include "icpPoints.h"
#include "ompErrors.h"
#include "pointTypes.h"

#include <cmath>
#include <cstdint>

namespace kora3D {

template <class T, class Policy>
void CicpKora3D<T, Policy>::estimateTransform(double r[9], double t[3], double& s)
{
    // Entry i of staticPairs, dynamicPairs and pairWeights forms one pair, so the other two arrays
    // must hold at least n entries.
    const std::int64_t n = static_cast<std::int64_t>(this->staticPairs.size());
    const T* const* a = this->staticPairs.data();
    const T* const* b = this->dynamicPairs.data();
    const double* w = this->pairWeights.data();
    // Both sums are cheap loops over the pairs.
    const int team = cheapLoopTeam(n, this->team());

    // Plain and weighted sums of the pair points.
    double sa[3] = { 0, 0, 0 }, sb[3] = { 0, 0, 0 }, swa[3] = { 0, 0, 0 }, swb[3] = { 0, 0, 0 };
    double sw = 0.0;
#pragma omp parallel for schedule(static) num_threads(team)                                      \
    reduction(+ : sa[:3], sb[:3], swa[:3], swb[:3], sw)
    for (std::int64_t i = 0; i < n; ++i) {
        const double ai[3] = { double(a[i]->x), double(a[i]->y), double(a[i]->z) };
        const double bi[3] = { double(b[i]->x), double(b[i]->y), double(b[i]->z) };
        for (int k = 0; k < 3; ++k) {
            sa[k] += ai[k];
            sb[k] += bi[k];
            swa[k] += w[i] * ai[k];
            swb[k] += w[i] * bi[k];
        }
        sw += w[i];
    }
    double ca[3], cb[3];
    for (int k = 0; k < 3; ++k) {
        // With no pairs every sum stays 0, so s = 1, r stays the identity and t comes out zero:
        // the identity transform.
        ca[k] = n ? sa[k] / n : 0.0;
        cb[k] = n ? sb[k] / n : 0.0;
    }

    // Weighted cross sums S[u][v] of the centred dynamic (u) and static (v) coordinates, and the
    // weighted spreads A (static) and B (dynamic).
    double S[9] = { 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    double A = 0.0, B = 0.0;
#pragma omp parallel for schedule(static) num_threads(team) reduction(+ : S[:9], A, B)
    for (std::int64_t i = 0; i < n; ++i) {
        const double ai[3] = { a[i]->x - ca[0], a[i]->y - ca[1], a[i]->z - ca[2] };
        const double bi[3] = { b[i]->x - cb[0], b[i]->y - cb[1], b[i]->z - cb[2] };
        for (int u = 0; u < 3; ++u)
            for (int v = 0; v < 3; ++v)
                S[u * 3 + v] += w[i] * bi[u] * ai[v];
        A += w[i] * (ai[0] * ai[0] + ai[1] * ai[1] + ai[2] * ai[2]);
        B += w[i] * (bi[0] * bi[0] + bi[1] * bi[1] + bi[2] * bi[2]);
    }

    // When the dynamic pair points coincide (B = 0) no scale follows from them; 1 keeps the
    // cloud finite.
    s = 1.0;
    // The scale is the root of the spread ratio. For example, dynamic points half as spread as the
    // static ones give A = 4B, so s = 2.
    if (this->useScale && B != 0) {
        const double q = std::sqrt(A / B);
        if (std::isfinite(q))
            s = q;
    }

    // r stays the identity when rotation is off or the quaternion is rejected further down.
    for (int i = 0; i < 9; ++i)
        r[i] = (i % 4 == 0) ? 1.0 : 0.0;
    if (this->useRotation) {
        const double Sxx = S[0], Sxy = S[1], Sxz = S[2], Syx = S[3], Syy = S[4], Syz = S[5],
                     Szx = S[6], Szy = S[7], Szz = S[8];
        const double N[16] = {
            Sxx + Syy + Szz, Szy - Syz, Sxz - Szx, Syx - Sxy, //
            Szy - Syz, Sxx - Syy - Szz, Sxy + Syx, Sxz + Szx, //
            Sxz - Szx, Sxy + Syx, Syy - Sxx - Szz, Syz + Szy, //
            Syx - Sxy, Sxz + Szx, Syz + Szy, Szz - Sxx - Syy //
        };
        math::Cmatrix<double> M(4, 4), V;
        for (unsigned i = 0; i < 4; ++i)
            for (unsigned j = 0; j < 4; ++j)
                M(i, j) = N[i * 4 + j];
        // The code reads the eigenvalues from M's diagonal and each eigenvector from a row of V.
        math::CmatrixCalc<double>::getEigenvalue(M, V);
        unsigned e = 0;
        // e picks the largest eigenvalue; its eigenvector is the quaternion the rotation is built
        // from.
        for (unsigned k = 1; k < 4; ++k)
            if (M(k, k) > M(e, e))
                e = k;
        double qw = V(e, 0), qx = V(e, 1), qy = V(e, 2), qz = V(e, 3);
        const double length = std::sqrt(qw * qw + qx * qx + qy * qy + qz * qz);
        // A near-zero vector is left unscaled instead of dividing by almost nothing.
        if (length > 1e-12) {
            qw /= length;
            qx /= length;
            qy /= length;
            qz /= length;
        }
        // |w| < 0.1 is a turn of more than about 168.5°: that increment is left out.
        if (std::fabs(qw) >= 0.1) {
            // The row-major rotation matrix of the unit quaternion (w, x, y, z).
            r[0] = qw * qw + qx * qx - qy * qy - qz * qz;
            r[1] = 2 * (qx * qy + qw * qz);
            r[2] = 2 * (qx * qz - qw * qy);
            r[3] = 2 * (qx * qy - qw * qz);
            r[4] = qw * qw - qx * qx + qy * qy - qz * qz;
            r[5] = 2 * (qy * qz + qw * qx);
            r[6] = 2 * (qx * qz + qw * qy);
            r[7] = 2 * (qy * qz - qw * qx);
            r[8] = qw * qw - qx * qx - qy * qy + qz * qz;
        }
    }

    t[0] = t[1] = t[2] = 0.0;
    if (this->useTranslation) {
        // Weights that sum to nothing usable (all pairs at distance 0 in float, for instance)
        // would give a non-finite centroid; the plain one stands in for it.
        double wa[3] = { ca[0], ca[1], ca[2] }, wb[3] = { cb[0], cb[1], cb[2] };
        if (sw > 0 && std::isfinite(sw))
            for (int k = 0; k < 3; ++k) {
                wa[k] = swa[k] / sw;
                wb[k] = swb[k] / sw;
            }
        // The weighted dynamic centroid, scaled and rotated, lands on the weighted static one. For
        // example, s = 1, r = identity, wa = (1,0,0) and wb = 0 give t = (1,0,0).
        for (int k = 0; k < 3; ++k)
            t[k] = wa[k] - s * (r[k * 3] * wb[0] + r[k * 3 + 1] * wb[1] + r[k * 3 + 2] * wb[2]);
    }
}

template <class T, class Policy>
void CicpKora3D<T, Policy>::applyTransform(const double r[9], const double t[3], double s)
{
    // The scale is folded into the matrix, so icpPoints::transform receives s·r together with t.
    double m[9];
    for (int i = 0; i < 9; ++i)
        m[i] = s * r[i];
    icpPoints::transform(this->dynamicPoints, this->dynamicCount,
        cheapLoopTeam(this->dynamicCount, this->team()), m, t);
}

// Explicit instantiations for each point type with the default kd policy.
#define KORA3D_ICP(T) template class CicpKora3D<T, CkdDefaultPolicy<T, 3>>;
KORA3D_FOR_EACH_POINT_TYPE(KORA3D_ICP)
#undef KORA3D_ICP

} // namespace kora3D
