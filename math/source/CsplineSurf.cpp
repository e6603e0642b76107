/*
 * Evaluates tensor-product B-spline surfaces over a rectangular control net on a grid of nU by nV
 * parameter samples, in plain, rational and derivative form, and derives curvature measures from
 * the stored derivatives. Each make call first goes through prepare, which checks the net, weights
 * and counts and builds one basis per direction, applying any knot vectors stored by
 * replaceKnotsU/V. Only then are the bases stored for the evaluators to read. The derivative
 * evaluation fills the normal and derivative nets that getCurvatures reads. The plain and rational
 * calls clear the normals, so curvatures then come out empty. An optional trimming polygon in (s,
 * t) turns cut samples into the origin.
 */
#include "CsplineSurf.h"

#include "CthrowSpline.h"
#include "splineSample.h"
#include "stdEmpty.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace math {

namespace {

using Trow = CbaseVecN<Cpoint3<double>>;

// Stands for trimmed samples and for derivatives the stored nets lack.
const Cpoint3<double> ZERO(0, 0, 0);

// The shortest knot vector the basis evaluation accepts for the order: the value vector spans
// the knot vector, and it needs k + 1 values (`dbasis`: k + 3, or k + 2 for order 2, where its
// window at the last knot starts further back).
size_t minimumKnots(int order, bool derivative)
{
    const size_t k = size_t(order);
    if (!derivative)
        return k + 1;
    return k + (k >= 3 ? 3 : 2);
}

// The end of the window [first, first + order) clipped to the rows (or points) that exist and
// to the value vector.
size_t windowEnd(unsigned first, unsigned long order, size_t count, size_t values)
{
    const size_t end = size_t(first) + size_t(order);
    return std::min(end, std::min(count, values));
}

} // namespace

CsplineSurf::CsplineSurf(unsigned long orderU, unsigned long orderV, CsplineBasis::enKnots kind)
    : m_keepInside(true)
    , m_knotsUReplaced(false)
    , m_knotsVReplaced(false)
    , m_kind(kind)
    , m_orderU(orderU)
    , m_orderV(orderV)
{
    // Orders below 2 throw, so every basis built later passes the chord-length check.
    if (static_cast<long>(orderU) <= 1 || static_cast<long>(orderV) <= 1)
        CORE_THROW(CthrowSpline("CsplineSurf: ", CthrowSpline::ERR_INVALID_ORDER, std::c_empty)
            << static_cast<long>(orderU) << static_cast<long>(orderV));
}

CsplineSurf::CsplineSurf(CsplineSurf const& other) = default;
CsplineSurf& CsplineSurf::operator=(CsplineSurf const& other) = default;
CsplineSurf::~CsplineSurf() = default;

bool CsplineSurf::checkConsistency(Tnet const& net) const
{
    // A net is usable only with at least 2 rows, at least 2 points in the first row, and every row
    // as long as the one before.
    if (net.size() < 2 || net[0].size() < 2)
        return false;
    for (size_t k = 1; k < net.size(); ++k) {
        if (net[k].size() != net[k - 1].size())
            return false;
    }
    return true;
}

void CsplineSurf::prepare(char const* name, Tnet const& net, Tweights const* h, int nU, int nV,
    enEval eval, Loki::SmartPtr<CsplineBasis>& bu, Loki::SmartPtr<CsplineBasis>& bv) const
{
    if (!checkConsistency(net))
        CORE_THROW(CthrowSpline(name, CthrowSpline::ERR_INVALID_ARRAY, std::c_empty));
    // Each direction needs at least as many control points as its order.
    if (net.size() < m_orderU || net[0].size() < m_orderV)
        CORE_THROW(CthrowSpline(name, CthrowSpline::ERR_INVALID_CTRLPTS, std::c_empty));
    if (h) {
        if (h->size() != net.size())
            CORE_THROW(
                CthrowSpline(name, CthrowSpline::ERR_INVALID_CTRLWGHT, std::c_empty) << h->size());
        // The evaluations read a weight for every net point of a window.
        for (size_t k = 0; k < net.size(); ++k) {
            if ((*h)[k].size() != net[k].size())
                CORE_THROW(
                    CthrowSpline(name, CthrowSpline::ERR_INVALID_CTRLWGHT, std::c_empty) << k);
        }
    }
    // Counts of 0 pass and yield an empty result or empty rows; only negative ones throw.
    if (nU < 0 || nV < 0)
        CORE_THROW(CthrowSpline(name, CthrowSpline::ERR_INVALID_ARGUMENT, std::c_empty)
            << (nU < 0 ? nU : nV));

    // Orders no larger than the row and point counts fit an int.
    const int kU = static_cast<int>(m_orderU);
    const int kV = static_cast<int>(m_orderV);
    // The U basis is built on the first point of each row, so chord-length U knots follow the
    // net's first column while V knots follow its first row.
    Trow firsts;
    firsts.reserve(net.size());
    for (const Trow& row : net)
        firsts.push_back(row[0]);
    Loki::SmartPtr<CsplineBasis> newU(new CsplineBasis(kU, m_kind, firsts));
    Loki::SmartPtr<CsplineBasis> newV(new CsplineBasis(kV, m_kind, net[0]));
    // A replaced vector is used as stored; only its minimum length is checked below.
    if (m_knotsUReplaced)
        newU->replaceKnotVec(m_knotsU);
    if (m_knotsVReplaced)
        newV->replaceKnotVec(m_knotsV);
    const bool derivative = eval == EVAL_DERIVATIVE;
    // With order 3 a plain or rational evaluation needs 4 knots and a derivative one 6.
    if (newU->getKnotVec().size() < minimumKnots(kU, derivative))
        CORE_THROW(CthrowSpline(name, CthrowSpline::ERR_INVALID_ARGUMENT, std::c_empty)
            << newU->getKnotVec().size());
    if (newV->getKnotVec().size() < minimumKnots(kV, derivative))
        CORE_THROW(CthrowSpline(name, CthrowSpline::ERR_INVALID_ARGUMENT, std::c_empty)
            << newV->getKnotVec().size());
    // The outputs are written only after every check has passed, so a throw leaves the caller's
    // bases as they were.
    bu = newU;
    bv = newV;
}

bool CsplineSurf::trimmed(double s, double t) const
{
    // A polygon of size 2 or less trims nothing; otherwise a sample is cut when its side of the
    // polygon differs from the side kept.
    if (m_trim.size() <= 2)
        return false;
    return m_trim.pointIsIn(Cpoint2<double>(s, t)) != m_keepInside;
}

double CsplineSurf::parameter(CsplineBasis const& B, int i, int n)
{
    const std::vector<double>& knots = B.getKnotVec();
    // The first and last knots bound the sampled range, handed to splineSampleAt with the sample
    // number and count.
    return splineSampleAt(i, n, knots.front(), knots.back(), knots.back());
}

void CsplineSurf::makeNormalSurface(Tnet const& net, int nU, int nV, Tnet& out)
{
    Loki::SmartPtr<CsplineBasis> bu, bv;
    prepare("makeNormalSurface: ", net, nullptr, nU, nV, EVAL_PLAIN, bu, bv);
    m_basisU = bu;
    m_basisV = bv;
    // Evaluated aside first: out may be the net itself.
    Tnet result;
    bsplsurf(net, nU, nV, result);
    // Clearing the normals keeps getCurvatures from reading derivatives of an earlier surface; it
    // then returns no rows.
    m_normals.clear();
    out.swap(result);
}

void CsplineSurf::makeRationalSurface(Tnet const& net, Tweights const& h, int nU, int nV, Tnet& out)
{
    Loki::SmartPtr<CsplineBasis> bu, bv;
    prepare("makeRationalSurface: ", net, &h, nU, nV, EVAL_RATIONAL, bu, bv);
    m_basisU = bu;
    m_basisV = bv;
    Tnet result;
    rbsplsurf(net, h, nU, nV, result);
    m_normals.clear();
    out.swap(result);
}

void CsplineSurf::makeDerivativeSurface(
    Tnet const& net, Tweights const& h, int nU, int nV, Tnet& out)
{
    Loki::SmartPtr<CsplineBasis> bu, bv;
    prepare("makeDerivativeSurface: ", net, &h, nU, nV, EVAL_DERIVATIVE, bu, bv);
    m_basisU = bu;
    m_basisV = bv;
    // No temporary here: rdbsplsurf builds its nets aside and swaps them in, replacing the stored
    // normals and derivatives too.
    rdbsplsurf(net, h, nU, nV, out);
}

template <class Tpoint>
void CsplineSurf::sampleGrid(int nU, int nV, Tpoint const& point, Tnet& out) const
{
    const CsplineBasis& BU = *m_basisU;
    const CsplineBasis& BV = *m_basisV;
    // Value vectors span the whole knot vector, the largest size intervals accepts, and prepare
    // ensured it is long enough for the order.
    std::vector<double> Nu(BU.getKnotVec().size(), 0.0);
    std::vector<double> Mv(BV.getKnotVec().size(), 0.0);
    out.clear();
    out.reserve(size_t(nU));
    for (int i = 0; i < nU; ++i) {
        const double s = parameter(BU, i, nU);
        unsigned iu = 0;
        // The U basis depends only on s, so it is evaluated once per row and shared by all its nV
        // samples.
        BU.basis(s, Nu, iu);
        Trow row;
        row.reserve(size_t(nV));
        for (int j = 0; j < nV; ++j) {
            const double t = parameter(BV, j, nV);
            // Trimmed samples become the origin and skip the V basis evaluation.
            if (trimmed(s, t)) {
                row.push_back(ZERO);
                continue;
            }
            unsigned iv = 0;
            BV.basis(t, Mv, iv);
            row.push_back(point(Nu, iu, Mv, iv));
        }
        out.push_back(std::move(row));
    }
}

void CsplineSurf::bsplsurf(Tnet const& net, int nU, int nV, Tnet& out) const
{
    const size_t rows = net.size();
    const size_t cols = net[0].size();
    const double eps = CsplineBasis::EPS();
    auto point = [&](std::vector<double> const& Nu, unsigned iu, std::vector<double> const& Mv,
                     unsigned iv) {
        // Windows are clipped to the net, so a last-knot window reaching past the final row or
        // point sums only entries that exist.
        const size_t endU = windowEnd(iu, m_orderU, rows, Nu.size());
        const size_t endV = windowEnd(iv, m_orderV, cols, Mv.size());
        Cpoint3<double> p(0, 0, 0);
        for (size_t k = iu; k < endU; ++k) {
            // The point is the sum of net points times N·M over the window, skipping factors below
            // 2^-52.
            if (std::fabs(Nu[k]) < eps)
                continue;
            for (size_t l = iv; l < endV; ++l) {
                if (std::fabs(Mv[l]) < eps)
                    continue;
                p += net[k][l] * (Nu[k] * Mv[l]);
            }
        }
        return p;
    };
    sampleGrid(nU, nV, point, out);
}

void CsplineSurf::sumrbas(Tweights const& h, std::vector<double> const& Nu,
    std::vector<double> const& Mv, double& S, unsigned iu, unsigned iv, size_t rows,
    size_t cols) const
{
    S = 0;
    // S is Σ h·N·M over the same window, also clipped to the weight rows, which prepare made match
    // the net.
    const size_t endU = std::min(windowEnd(iu, m_orderU, rows, Nu.size()), h.size());
    for (size_t k = iu; k < endU; ++k) {
        const size_t endV = std::min(windowEnd(iv, m_orderV, cols, Mv.size()), h[k].size());
        for (size_t l = iv; l < endV; ++l)
            S += h[k][l] * Nu[k] * Mv[l];
    }
}

void CsplineSurf::rbsplsurf(Tnet const& net, Tweights const& h, int nU, int nV, Tnet& out) const
{
    const size_t rows = net.size();
    const size_t cols = net[0].size();
    const double eps = CsplineBasis::EPS();
    auto point = [&](std::vector<double> const& Nu, unsigned iu, std::vector<double> const& Mv,
                     unsigned iv) {
        double S = 0;
        sumrbas(h, Nu, Mv, S, iu, iv, rows, cols);
        Cpoint3<double> p(0, 0, 0);
        // A denominator not above eps, NaN included, yields the origin instead of a division.
        if (!(std::fabs(S) > eps))
            return p;
        const size_t endU = std::min(windowEnd(iu, m_orderU, rows, Nu.size()), h.size());
        for (size_t k = iu; k < endU; ++k) {
            if (std::fabs(Nu[k]) < eps)
                continue;
            const size_t endV = std::min(windowEnd(iv, m_orderV, cols, Mv.size()), h[k].size());
            for (size_t l = iv; l < endV; ++l) {
                if (std::fabs(Mv[l]) < eps)
                    continue;
                p += net[k][l] * (h[k][l] * Nu[k] * Mv[l]);
            }
        }
        // Dividing by S makes the factors h·N·M/S sum to 1, so equal weights reproduce the plain
        // surface.
        return p * (1.0 / S);
    };
    sampleGrid(nU, nV, point, out);
}

// The point and its derivatives are formed from the sums A = Σ w·N·M·B (and the same sums with
// N', N'', M', M'') and S = Σ w·N·M by the quotient rule for Q = A / S. Every product of the
// window takes part, so terms whose value N·M is 0 while a derivative is not (at knots and at
// the ends of the range) still contribute to the derivatives.
void CsplineSurf::rdbsplsurf(Tnet const& net, Tweights const& h, int nU, int nV, Tnet& out)
{
    const CsplineBasis& BU = *m_basisU;
    const CsplineBasis& BV = *m_basisV;
    const size_t rows = net.size();
    const size_t cols = net[0].size();
    const double eps = CsplineBasis::EPS();
    const size_t nu = BU.getKnotVec().size();
    const size_t nv = BV.getKnotVec().size();
    // One set of value and derivative vectors per direction is reused for every sample.
    std::vector<double> N(nu, 0.0), N1(nu, 0.0), N2(nu, 0.0);
    std::vector<double> M(nv, 0.0), M1(nv, 0.0), M2(nv, 0.0);

    // Evaluated aside and swapped in at the end: the net may be one of the stored nets or out.
    Tnet points, normals, du, dw, duw, duu, dww;
    // The outputs are listed in the order rows7 is filled: point, normal, t-derivative (stored in
    // du), s-derivative (dw), mixed, second t-derivative (duu) and second s-derivative (dww).
    Tnet* const nets[] = { &points, &normals, &du, &dw, &duw, &duu, &dww };
    for (Tnet* n : nets)
        n->reserve(size_t(nU));
    for (int i = 0; i < nU; ++i) {
        const double s = parameter(BU, i, nU);
        unsigned iu = 0;
        BU.dbasis(s, N, N1, N2, iu);
        // The U window depends only on s, so its end is fixed for the whole row.
        const size_t endU = std::min(windowEnd(iu, m_orderU, rows, nu), h.size());
        Trow rows7[7];
        for (Trow& r : rows7)
            r.reserve(size_t(nV));
        for (int j = 0; j < nV; ++j) {
            const double t = parameter(BV, j, nV);
            Cpoint3<double> Q(0, 0, 0), Qs(0, 0, 0), Qt(0, 0, 0), Qst(0, 0, 0), Qtt(0, 0, 0),
                Qss(0, 0, 0);
            // Trimmed samples, and samples whose S is below eps, push zeros for the point and
            // every derivative, and so a zero normal.
            if (!trimmed(s, t)) {
                unsigned iv = 0;
                BV.dbasis(t, M, M1, M2, iv);
                double S, St, Ss, Sst, Stt, Sss;
                sumrbas(h, N, M, S, iu, iv, rows, cols);
                sumrbas(h, N, M1, St, iu, iv, rows, cols);
                sumrbas(h, N1, M, Ss, iu, iv, rows, cols);
                sumrbas(h, N1, M1, Sst, iu, iv, rows, cols);
                sumrbas(h, N, M2, Stt, iu, iv, rows, cols);
                sumrbas(h, N2, M, Sss, iu, iv, rows, cols);
                if (!(std::fabs(S) < eps)) {
                    Cpoint3<double> A(0, 0, 0), As(0, 0, 0), At(0, 0, 0), Ast(0, 0, 0),
                        Att(0, 0, 0), Ass(0, 0, 0);
                    for (size_t k = iu; k < endU; ++k) {
                        const size_t endV
                            = std::min(windowEnd(iv, m_orderV, cols, nv), h[k].size());
                        for (size_t l = iv; l < endV; ++l) {
                            const Cpoint3<double>& B = net[k][l];
                            const double w = h[k][l];
                            A += B * (w * N[k] * M[l]);
                            As += B * (w * N1[k] * M[l]);
                            At += B * (w * N[k] * M1[l]);
                            Ast += B * (w * N1[k] * M1[l]);
                            Att += B * (w * N[k] * M2[l]);
                            Ass += B * (w * N2[k] * M[l]);
                        }
                    }
                    // Quotient rule on Q = A / S: Qs = (As − Q·Ss)/S, and differentiating again
                    // gives Qss = (Ass − 2·Qs·Ss − Q·Sss)/S.
                    const double g = 1.0 / S;
                    Q = A * g;
                    Qs = (As - Q * Ss) * g;
                    Qt = (At - Q * St) * g;
                    Qss = (Ass - Qs * (2 * Ss) - Q * Sss) * g;
                    Qtt = (Att - Qt * (2 * St) - Q * Stt) * g;
                    Qst = (Ast - Qs * St - Qt * Ss - Q * Sst) * g;
                }
            }
            rows7[0].push_back(Q);
            // The normal is the unnormalised cross product of the two first derivatives;
            // getCurvatures uses its length when normalising.
            rows7[1].push_back(cross(Qs, Qt));
            rows7[2].push_back(Qt);
            rows7[3].push_back(Qs);
            rows7[4].push_back(Qst);
            rows7[5].push_back(Qtt);
            rows7[6].push_back(Qss);
        }
        for (size_t n = 0; n < 7; ++n)
            nets[n]->push_back(std::move(rows7[n]));
    }
    // All seven nets are swapped in together, so the stored derivatives match the points just
    // returned.
    out.swap(points);
    m_normals.swap(normals);
    m_du.swap(du);
    m_dw.swap(dw);
    m_duw.swap(duw);
    m_duu.swap(duu);
    m_dww.swap(dww);
}

void CsplineSurf::getCurvatures(
    std::vector<std::vector<double>>& out, enCurvVal kind, bool normalize)
{
    // The result has the shape of the stored normals, one value per sample.
    out.clear();
    out.reserve(m_normals.size());
    const double eps = CsplineBasis::EPS();
    // A derivative the stored nets do not hold (normals resized by a caller) reads as zero.
    auto at = [](Tnet const& net, size_t i, size_t j) -> Cpoint3<double> const& {
        return i < net.size() && j < net[i].size() ? net[i][j] : ZERO;
    };
    for (size_t i = 0; i < m_normals.size(); ++i) {
        std::vector<double> row;
        row.reserve(m_normals[i].size());
        for (size_t j = 0; j < m_normals[i].size(); ++j) {
            const Cpoint3<double>& n = m_normals[i][j];
            const Cpoint3<double>& Qs = at(m_dw, i, j);
            const Cpoint3<double>& Qt = at(m_du, i, j);
            // E, F and G form the first fundamental form from the s- and t-derivatives. L, M and N
            // form the second, taken against n = Qs × Qt, which is not of unit length.
            const double E = dot(Qs, Qs);
            const double F = dot(Qs, Qt);
            const double G = dot(Qt, Qt);
            const double L = dot(n, at(m_dww, i, j));
            const double M = dot(n, at(m_duw, i, j));
            const double N = dot(n, at(m_duu, i, j));
            double K = 0;
            double H = 0;
            if (normalize) {
                // Since |n|² = EG − F², dividing by |n|⁴ and by 2|n|³ both scales n to unit length
                // and divides by EG − F². A normal shorter than 0.01 instead yields the marker
                // value 1000000.
                const double m = n.length();
                if (m < 0.01) {
                    row.push_back(1000000.0);
                    continue;
                }
                K = (L * N - M * M) / std::max(m * m * m * m, eps);
                H = (E * N - 2 * F * M + G * L) / (2 * m * m * m);
            } else {
                // Without normalising, L, M and N keep the length of n, and EG − F² is floored at
                // eps so the division never uses zero or a negative value.
                double D = E * G - F * F;
                if (D < eps)
                    D = eps;
                K = (L * N - M * M) / D;
                H = (G * L + E * N - 2 * F * M) / (2 * D);
            }
            // Rounding can make H² − K slightly negative where the two curvatures are equal.
            double disc = H * H - K;
            if (disc < 0)
                disc = 0;
            const double r = std::sqrt(disc);
            // With K = 0.25 and H = 0.5, as on a sphere of radius 2, both principal curvatures are
            // 0.5.
            const double k1 = H + r;
            const double k2 = H - r;
            double value = K;
            switch (kind) {
            case CURV_MEAN:
                value = H;
                break;
            case CURV_MAX:
                value = k1;
                break;
            case CURV_MIN:
                value = k2;
                break;
            case CURV_DIFF_RATIO:
            case CURV_EXP_SUM:
                // At an umbilic P = (k1 + k2) / (k2 − k1) has no value; both kinds tend to 0.
                if (k1 == k2) {
                    value = 0;
                } else {
                    // With k1 = 3 and k2 = 1, P = −2. The ratio form gives 2·(−2)·2/5 = −1.6 and
                    // the exponential form gives −e^(−1)·4 ≈ −1.47.
                    const double P = (k1 + k2) / (k2 - k1);
                    value = kind == CURV_DIFF_RATIO ? 2 * P * (k1 - k2) / (P * P + 1)
                                                    : -std::exp(1 - std::fabs(P)) * (k1 + k2);
                }
                break;
            case CURV_ANGLE: {
                const double EG = E * G;
                // The angle between the s- and t-derivatives in degrees, e.g. 90 when F = 0. A
                // zero-length derivative gives NaN, and the cosine is clamped into [−1, 1] against
                // rounding.
                if (EG == 0) {
                    value = std::numeric_limits<double>::quiet_NaN();
                } else {
                    double c = F / std::sqrt(EG);
                    if (c > 1)
                        c = 1;
                    else if (c < -1)
                        c = -1;
                    value = std::acos(c) * 57.29577951308232;
                }
                break;
            }
            case CURV_CURVEDNESS:
                // With k1 = 3 and k2 = 1 this is √5 ≈ 2.24.
                value = std::sqrt((k1 * k1 + k2 * k2) * 0.5);
                break;
            case CURV_SHAPE_INDEX:
                // Since k1 ≥ k2 the result lies in [−1, 1]: k1 = k2 > 0 gives 1, k1 = −k2 gives 0,
                // and k1 = 3, k2 = 1 gives atan2(4, 2)·2/π ≈ 0.70.
                value = std::atan2(k1 + k2, k1 - k2) * 2 / 3.141592653589793;
                break;
            // Any other kind yields K.
            default:
                value = K;
                break;
            }
            row.push_back(value);
        }
        out.push_back(std::move(row));
    }
}

void CsplineSurf::setTrimmingLimits(Cpolygon2<double> const& poly, enTrim side)
{
    Cpolygon2<double> copy(poly);
    copy.preprocess();
    // A side other than these two leaves the kept side as it was; preprocessing runs on a copy, so
    // the caller's polygon is untouched.
    if (side == KEEP_INSIDE)
        m_keepInside = true;
    else if (side == KEEP_OUTSIDE)
        m_keepInside = false;
    m_trim = std::move(copy);
}

void CsplineSurf::replaceKnotsU(std::vector<double> const& knots)
{
    // Stored only; from the next make call on, prepare uses it in place of the computed U knots,
    // and the flag stays set.
    m_knotsU = knots;
    m_knotsUReplaced = true;
}

void CsplineSurf::replaceKnotsV(std::vector<double> const& knots)
{
    m_knotsV = knots;
    m_knotsVReplaced = true;
}

Loki::SmartPtr<CsplineBasis> CsplineSurf::getBasisU() const
{
    // The basis stored by the last make call whose checks passed.
    return m_basisU;
}

Loki::SmartPtr<CsplineBasis> CsplineSurf::getBasisV() const
{
    return m_basisV;
}

} // namespace math
