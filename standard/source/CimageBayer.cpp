#include "CimageBayer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

/// The source mosaic: byte (x, y) through the scan-line length.
struct Tmosaic
{
    const unsigned char* base;
    std::int64_t stride;
    int w, h;

    int at(int x, int y) const { return base[std::int64_t(y) * stride + x]; }
};

bool redSite(int x, int y)
{
    return ((x | y) & 1) == 0;
}

bool greenSite(int x, int y)
{
    return ((x ^ y) & 1) != 0;
}

int clampByte(int v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

int clampByte(double v)
{
    return v < 0.0 ? 0 : (v > 255.0 ? 255 : int(v));
}

/// ½|a − b|: the absolute difference shifted right by one.
int half(int a, int b)
{
    return std::abs(a - b) >> 1;
}

/// The output pixel (x, y) of `dst`, written as red, green, blue.
struct Twriter
{
    Cimage& dst;

    void set(int x, int y, int r, int g, int b)
    {
        unsigned char* p = dst.getData().begin() + std::int64_t(y) * dst.bytepsl() + 3 * x;
        p[0] = static_cast<unsigned char>(b);
        p[1] = static_cast<unsigned char>(g);
        p[2] = static_cast<unsigned char>(r);
    }
    /// Sets red or blue at a red or blue site from its own sample and the opposite colour.
    void setOwnAndOpposite(int x, int y, int own, int green, int opposite)
    {
        if (redSite(x, y))
            set(x, y, own, green, opposite);
        else
            set(x, y, opposite, green, own);
    }
    /// Sets a green site from the colour of its row neighbours and that of its column ones.
    void setRowAndColumn(int x, int y, int row, int green, int column)
    {
        if ((y & 1) == 0) // red left and right
            set(x, y, row, green, column);
        else
            set(x, y, column, green, row);
    }
};

/// A green plane of the source's size; 0 where it is not computed.
struct Tplane
{
    std::vector<unsigned char> g;
    int w;

    Tplane(int width, int height)
        : g(std::size_t(width) * std::size_t(height), 0)
        , w(width)
    {
    }
    int at(int x, int y) const { return g[std::size_t(y) * w + x]; }
    void set(int x, int y, int v) { g[std::size_t(y) * w + x] = static_cast<unsigned char>(v); }
};

/// The green of the three-way gradient choice: vertical neighbours when v < h, horizontal when
/// v > h, all four when equal.
int greenByGradient(const Tmosaic& m, int x, int y, int v, int h)
{
    if (v > h)
        return (m.at(x - 1, y) + m.at(x + 1, y)) >> 1;
    if (v < h)
        return (m.at(x, y - 1) + m.at(x, y + 1)) >> 1;
    return (m.at(x, y - 1) + m.at(x, y + 1) + m.at(x - 1, y) + m.at(x + 1, y)) >> 2;
}

/// Green over columns and rows [lo, size - 1 - lo]; variant A (second neighbours) or B.
Tplane greenPlane(const Tmosaic& m, int lo, bool variantA)
{
    Tplane plane(m.w, m.h);
    for (int y = lo; y <= m.h - 1 - lo; ++y)
        for (int x = lo; x <= m.w - 1 - lo; ++x) {
            const int c = m.at(x, y);
            if (greenSite(x, y)) {
                plane.set(x, y, c);
                continue;
            }
            int v, h;
            if (variantA) {
                v = std::abs(((m.at(x, y - 2) + m.at(x, y + 2)) >> 1) - c);
                h = std::abs(((m.at(x - 2, y) + m.at(x + 2, y)) >> 1) - c);
            } else {
                v = std::abs(m.at(x, y - 1) - m.at(x, y + 1));
                h = std::abs(m.at(x - 1, y) - m.at(x + 1, y));
            }
            plane.set(x, y, greenByGradient(m, x, y, v, h));
        }
    return plane;
}

void replicate(const Tmosaic& m, Twriter& out)
{
    for (int y = 0; y <= m.h - 2; ++y)
        for (int x = 0; x <= m.w - 2; ++x) {
            const int cx = x & ~1, cy = y & ~1;
            const int g = (y & 1) == 0 ? m.at(cx + 1, cy) : m.at(cx, cy + 1);
            out.set(x, y, m.at(cx, cy), g, m.at(cx + 1, cy + 1));
        }
}

void bilinear(const Tmosaic& m, Twriter& out)
{
    for (int y = 1; y <= m.h - 2; ++y)
        for (int x = 1; x <= m.w - 2; ++x) {
            auto C = [&](int dx, int dy) { return m.at(x + dx, y + dy); };
            if (greenSite(x, y)) {
                out.setRowAndColumn(
                    x, y, (C(-1, 0) + C(1, 0)) >> 1, C(0, 0), (C(0, -1) + C(0, 1)) >> 1);
            } else {
                out.setOwnAndOpposite(x, y, C(0, 0), (C(0, -1) + C(0, 1) + C(-1, 0) + C(1, 0)) >> 2,
                    (C(-1, -1) + C(1, -1) + C(-1, 1) + C(1, 1)) >> 2);
            }
        }
}

void edgeDifference(const Tmosaic& m, Twriter& out)
{
    const Tplane G = greenPlane(m, 2, true);
    for (int y = 3; y <= m.h - 4; ++y)
        for (int x = 3; x <= m.w - 4; ++x) {
            auto C = [&](int dx, int dy) { return m.at(x + dx, y + dy); };
            auto g = [&](int dx, int dy) { return G.at(x + dx, y + dy); };
            if (greenSite(x, y)) {
                const int row
                    = clampByte(g(0, 0) + ((C(-1, 0) + C(1, 0) - g(-1, 0) - g(1, 0)) >> 1));
                const int col
                    = clampByte(g(0, 0) + ((C(0, -1) + C(0, 1) - g(0, -1) - g(0, 1)) >> 1));
                out.setRowAndColumn(x, y, row, C(0, 0), col);
            } else {
                const int diff = C(-1, -1) + C(1, -1) + C(-1, 1) + C(1, 1) - g(-1, -1) - g(1, -1)
                    - g(-1, 1) - g(1, 1);
                out.setOwnAndOpposite(x, y, C(0, 0), g(0, 0), clampByte(g(0, 0) + (diff >> 2)));
            }
        }
}

/// Entry 0 = 0, entry v = log10(v) for 1 to 255, entry 256 = log10(255).
const std::array<double, 257>& logTable()
{
    static const std::array<double, 257> table = [] {
        std::array<double, 257> t {};
        t[0] = 0.0;
        for (int v = 1; v <= 255; ++v)
            t[v] = std::log10(double(v));
        t[256] = std::log10(255.0);
        return t;
    }();
    return table;
}

/// The smallest k of 0 to 255 with L[k] >= s (binary search), 255 when k is 255 or there is
/// none.
int byteOfLog(const std::array<double, 257>& L, double s)
{
    const auto k = std::lower_bound(L.begin(), L.begin() + 256, s) - L.begin();
    return k >= 255 ? 255 : int(k);
}

void logRatio(const Tmosaic& m, Twriter& out)
{
    const std::array<double, 257>& L = logTable();
    const Tplane G = greenPlane(m, 1, false);
    for (int y = 2; y <= m.h - 3; ++y)
        for (int x = 2; x <= m.w - 3; ++x) {
            auto lc = [&](int dx, int dy) { return L[m.at(x + dx, y + dy)]; };
            auto lg = [&](int dx, int dy) { return L[G.at(x + dx, y + dy)]; };
            const int g = G.at(x, y);
            if (greenSite(x, y)) {
                const double row = lg(0, 0) + 0.5 * (lc(-1, 0) - lg(-1, 0) + lc(1, 0) - lg(1, 0));
                const double col = lg(0, 0) + 0.5 * (lc(0, -1) - lg(0, -1) + lc(0, 1) - lg(0, 1));
                out.setRowAndColumn(x, y, byteOfLog(L, row), g, byteOfLog(L, col));
            } else {
                double sum = 0.0;
                for (const auto& d : { std::array<int, 2> { -1, -1 }, std::array<int, 2> { 1, -1 },
                         std::array<int, 2> { -1, 1 }, std::array<int, 2> { 1, 1 } })
                    sum += lc(d[0], d[1]) - lg(d[0], d[1]);
                out.setOwnAndOpposite(x, y, m.at(x, y), g, byteOfLog(L, lg(0, 0) + 0.25 * sum));
            }
        }
}

void variableGradients(const Tmosaic& m, Twriter& out)
{
    for (int y = 2; y <= m.h - 3; ++y)
        for (int x = 2; x <= m.w - 3; ++x) {
            auto C = [&](int dx, int dy) { return m.at(x + dx, y + dy); };
            auto d = [](int a, int b) { return std::abs(a - b); };
            const int c = C(0, 0);
            const bool green = greenSite(x, y);
            // Gradients in the order N, E, S, W, NE, SE, SW, NW.
            int grad[8];
            grad[0] = d(C(0, -2), c) + d(C(0, -1), C(0, 1)) + half(C(1, -1), C(1, 1))
                + half(C(-1, -1), C(-1, 1)) + half(C(1, -2), C(1, 0)) + half(C(-1, -2), C(-1, 0));
            grad[1] = d(C(2, 0), c) + d(C(1, 0), C(-1, 0)) + half(C(1, 1), C(-1, 1))
                + half(C(1, -1), C(-1, -1)) + half(C(2, 1), C(0, 1)) + half(C(2, -1), C(0, -1));
            grad[2] = d(C(0, 2), c) + d(C(0, 1), C(0, -1)) + half(C(1, 1), C(1, -1))
                + half(C(-1, 1), C(-1, -1)) + half(C(-1, 2), C(-1, 0)) + half(C(1, 2), C(1, 0));
            grad[3] = d(C(-2, 0), c) + d(C(-1, 0), C(1, 0)) + half(C(-1, 1), C(1, 1))
                + half(C(-1, -1), C(1, -1)) + half(C(-2, 1), C(0, 1)) + half(C(-2, -1), C(0, -1));
            if (green) {
                grad[4] = d(C(2, -2), c) + d(C(1, -1), C(-1, 1)) + d(C(1, -2), C(-1, 0))
                    + d(C(2, -1), C(0, 1));
                grad[5] = d(C(2, 2), c) + d(C(1, 1), C(-1, -1)) + d(C(1, 2), C(-1, 0))
                    + d(C(2, 1), C(0, -1));
                grad[6] = d(C(-2, 2), c) + d(C(-1, 1), C(1, -1)) + d(C(-1, 2), C(1, 0))
                    + d(C(-2, 1), C(0, -1));
                grad[7] = d(C(-2, -2), c) + d(C(-1, -1), C(1, 1)) + d(C(-1, -2), C(1, 0))
                    + d(C(-2, -1), C(0, 1));
            } else {
                grad[4] = d(C(2, -2), c) + d(C(1, -1), C(-1, 1)) + half(C(2, -1), C(1, 0))
                    + half(C(1, 0), C(0, 1)) + half(C(0, -1), C(-1, 0)) + half(C(1, -2), C(0, -1));
                grad[5] = d(C(2, 2), c) + d(C(1, 1), C(-1, -1)) + half(C(2, 1), C(1, 0))
                    + half(C(1, 2), C(0, 1)) + half(C(0, 1), C(-1, 0)) + half(C(1, 0), C(0, -1));
                grad[6] = d(C(-2, 2), c) + d(C(-1, 1), C(1, -1)) + half(C(-1, 2), C(0, 1))
                    + half(C(0, 1), C(1, 0)) + half(C(-2, 1), C(-1, 0)) + half(C(-1, 0), C(0, -1));
                grad[7] = d(C(-2, -2), c) + d(C(-1, -1), C(1, 1)) + half(C(-1, 0), C(0, 1))
                    + half(C(0, -1), C(1, 0)) + half(C(-2, -1), C(-1, 0))
                    + half(C(-1, -2), C(0, -1));
            }
            const int gMin = *std::min_element(grad, grad + 8);
            const int gMax = *std::max_element(grad, grad + 8);
            const int T = int(std::trunc(1.5 * gMin + 0.5 * (gMax - gMin) + 0.5));

            // The three estimates of each direction: red or blue site (Own, Grn, Oth), green
            // site (Row, Grn, Col).
            int est[8][3];
            if (green) {
                const int e[8][3] = { { (C(-1, -2) + C(1, -2)) >> 1,
                                          (C(0, -2) + c + C(1, -1) + C(-1, -1)) >> 2, C(0, -1) },
                    { C(1, 0), (C(2, 0) + c + C(1, -1) + C(1, 1)) >> 2, (C(2, -1) + C(2, 1)) >> 1 },
                    { (C(-1, 2) + C(1, 2)) >> 1, (C(0, 2) + c + C(1, 1) + C(-1, 1)) >> 2, C(0, 1) },
                    { C(-1, 0), (C(-2, 0) + c + C(-1, -1) + C(-1, 1)) >> 2,
                        (C(-2, -1) + C(-2, 1)) >> 1 },
                    { (C(1, -2) + C(1, 0)) >> 1, (c + C(1, -1)) >> 1, (C(2, -1) + C(0, -1)) >> 1 },
                    { (C(1, 0) + C(1, 2)) >> 1, (c + C(1, 1)) >> 1, (C(0, 1) + C(2, 1)) >> 1 },
                    { (C(-1, 0) + C(-1, 2)) >> 1, (c + C(-1, 1)) >> 1, (C(0, 1) + C(-2, 1)) >> 1 },
                    { (C(-1, -2) + C(-1, 0)) >> 1, (c + C(-1, -1)) >> 1,
                        (C(-2, -1) + C(0, -1)) >> 1 } };
                std::memcpy(est, e, sizeof est);
            } else {
                const int e[8][3] = { { (C(0, -2) + c) >> 1, C(0, -1),
                                          (C(-1, -1) + C(1, -1)) >> 1 },
                    { (c + C(2, 0)) >> 1, C(1, 0), (C(1, -1) + C(1, 1)) >> 1 },
                    { (c + C(0, 2)) >> 1, C(0, 1), (C(-1, 1) + C(1, 1)) >> 1 },
                    { (c + C(-2, 0)) >> 1, C(-1, 0), (C(-1, -1) + C(-1, 1)) >> 1 },
                    { (C(2, -2) + c) >> 1, (C(1, -2) + C(2, -1) + C(1, 0) + C(0, -1)) >> 2,
                        C(1, -1) },
                    { (c + C(2, 2)) >> 1, (C(1, 2) + C(2, 1) + C(1, 0) + C(0, 1)) >> 2, C(1, 1) },
                    { (c + C(-2, 2)) >> 1, (C(-1, 2) + C(-2, 1) + C(-1, 0) + C(0, 1)) >> 2,
                        C(-1, 1) },
                    { (C(-2, -2) + c) >> 1, (C(-2, -1) + C(-1, -2) + C(-1, 0) + C(0, -1)) >> 2,
                        C(-1, -1) } };
                std::memcpy(est, e, sizeof est);
            }
            int sum[3] = { 0, 0, 0 }, n = 0;
            for (int k = 0; k < 8; ++k) {
                if (grad[k] < T) {
                    ++n;
                    for (int j = 0; j < 3; ++j)
                        sum[j] += est[k][j];
                }
            }
            if (n == 0) {
                out.set(x, y, c, c, c);
                continue;
            }
            // The site's own sum: Own at red and blue sites, Grn at green sites.
            const int own = green ? sum[1] : sum[0];
            auto channel
                = [&](int s) { return clampByte(std::trunc(c + double(s - own) / n + 0.5)); };
            if (green)
                out.setRowAndColumn(x, y, channel(sum[0]), c, channel(sum[2]));
            else
                out.setOwnAndOpposite(x, y, c, channel(sum[1]), channel(sum[2]));
        }
}

/// Interpolation by where the green g falls between its neighbours g1 and g2.
int guided(int g, int g1, int g2, int c1, int c2)
{
    if ((g1 < g && g < g2) || (g2 < g && g < g1))
        return clampByte(c1 + int(std::trunc(double((c2 - c1) * (g - g1)) / (g2 - g1) + 0.5)));
    return clampByte(((2 * g - g1 - g2) >> 2) + ((c1 + c2) >> 1));
}

void adaptive(const Tmosaic& m, Twriter& out)
{
    // Green of the first pass. It also covers the ring of pixels just outside the result's
    // interior, which the second pass reads as neighbours; there only the directions whose
    // samples lie in the source compete (inside, all four always do). Green computed on the
    // interior alone would leave 0 on that ring, and the second pass would then turn a uniform
    // gray 90 into 112 next to the border; computing the ring keeps a uniform source uniform
    // up to the black border, as every other method does.
    Tplane G(m.w, m.h);
    for (int y = 1; y <= m.h - 2; ++y)
        for (int x = 1; x <= m.w - 2; ++x) {
            auto C = [&](int dx, int dy) { return m.at(x + dx, y + dy); };
            const int c = C(0, 0);
            if (greenSite(x, y)) {
                G.set(x, y, c);
                continue;
            }
            const bool usable[4] = { y >= 2, x <= m.w - 3, y <= m.h - 3, x >= 2 }; // N E S W
            int best = -1, bestCost = 0;
            for (int k = 0; k < 4; ++k) {
                if (!usable[k])
                    continue;
                const int cost = k == 0 ? 2 * std::abs(C(0, -2) - c) + std::abs(C(0, -1) - C(0, 1))
                    : k == 1            ? 2 * std::abs(C(2, 0) - c) + std::abs(C(1, 0) - C(-1, 0))
                    : k == 2            ? 2 * std::abs(C(0, 2) - c) + std::abs(C(0, -1) - C(0, 1))
                                        : 2 * std::abs(C(-2, 0) - c) + std::abs(C(1, 0) - C(-1, 0));
                if (best < 0 || cost < bestCost) { // ties: the earlier of N, E, S, W
                    best = k;
                    bestCost = cost;
                }
            }
            if (best < 0)
                continue; // a source narrower than 3 in both directions has no result pixels
            const int s = best == 0 ? 3 * C(0, -1) + C(0, 1) + c - C(0, -2)
                : best == 1         ? 3 * C(1, 0) + C(-1, 0) + c - C(2, 0)
                : best == 2         ? 3 * C(0, 1) + C(0, -1) + c - C(0, 2)
                                    : 3 * C(-1, 0) + C(1, 0) + c - C(-2, 0);
            G.set(x, y, s >= 1020 ? 255 : std::max(s >> 2, 0));
        }
    for (int y = 2; y <= m.h - 3; ++y)
        for (int x = 2; x <= m.w - 3; ++x) {
            auto C = [&](int dx, int dy) { return m.at(x + dx, y + dy); };
            auto g = [&](int dx, int dy) { return G.at(x + dx, y + dy); };
            const int c = C(0, 0), g0 = g(0, 0);
            if (greenSite(x, y)) {
                out.setRowAndColumn(x, y, guided(g0, g(-1, 0), g(1, 0), C(-1, 0), C(1, 0)), g0,
                    guided(g0, g(0, -1), g(0, 1), C(0, -1), C(0, 1)));
                continue;
            }
            const int d1 = std::abs(C(-2, -2) - c) + std::abs(C(-1, -1) - C(1, 1))
                + std::abs(C(2, 2) - c) + std::abs(g(1, 1) - g0) + std::abs(g(-1, -1) - g0);
            const int d2 = std::abs(C(2, -2) - c) + std::abs(C(1, -1) - C(-1, 1))
                + std::abs(C(-2, 2) - c) + std::abs(g(-1, 1) - g0) + std::abs(g(1, -1) - g0);
            const int opposite = d1 >= d2 ? guided(g0, g(1, -1), g(-1, 1), C(1, -1), C(-1, 1))
                                          : guided(g0, g(-1, -1), g(1, 1), C(-1, -1), C(1, 1));
            out.setOwnAndOpposite(x, y, c, g0, opposite);
        }
}

} // namespace

Cimage CimageBayer::convert(const Cimage& src, enCorrBayer method)
{
    Cimage dst;
    convert(src, dst, method);
    return dst;
}

void CimageBayer::convert(const Cimage& src, Cimage& dst, enCorrBayer method)
{
    if (src.type() != CimgDefs::IMG_GRAY || method < CORR_NONE || method > CORR_ADAPTIVE) {
        dst = Cimage();
        return;
    }
    if (method == CORR_NONE) {
        dst = src.copy(true);
        return;
    }
    if (dst.type() != CimgDefs::IMG_RGB || dst.width() != src.width()
        || dst.height() != src.height())
        dst = Cimage(CimgDefs::IMG_RGB, src.width(), src.height(), true);
    // Every pixel outside the method's interior is black, also in a reused destination.
    for (int y = 0; y < dst.height(); ++y)
        std::memset(
            dst.getData().begin() + std::int64_t(y) * dst.bytepsl(), 0, std::size_t(dst.bytepl()));
    const Tmosaic m { src.getData().begin(), src.bytepsl(), src.width(), src.height() };
    Twriter out { dst };
    switch (method) {
    case CORR_REPLICATE:
        replicate(m, out);
        break;
    case CORR_BILINEAR:
        bilinear(m, out);
        break;
    case CORR_EDGE_DIFF:
        edgeDifference(m, out);
        break;
    case CORR_LOG_RATIO:
        logRatio(m, out);
        break;
    case CORR_VNG:
        variableGradients(m, out);
        break;
    default:
        adaptive(m, out);
        break;
    }
}
