#pragma once

// The view of the selection tests of the scene objects.

#include "Carray.h"
#include "Cpolygon2.h"

#include <vector>

// Row-major orthographic view of half size 1 on a 100 × 100 viewport: (x, y) maps to window
// ((x + 1) · 50, (y + 1) · 50).
struct Tview
{
    double mv[4][4] = { { 1, 0, 0, 0 }, { 0, 1, 0, 0 }, { 0, 0, 1, 0 }, { 0, 0, 0, 1 } };
    double proj[4][4] = { { 1, 0, 0, 0 }, { 0, 1, 0, 0 }, { 0, 0, -0.1, 0 }, { 0, 0, 0, 1 } };
    core::Carray<double> vp;
    Tview()
    {
        vp.allocate(4);
        vp[0] = vp[1] = 0;
        vp[2] = vp[3] = 100;
    }
    // Selects (value) the points with window x in [lo, hi].
    template <class O> void select(O& o, float lo, float hi, bool value = true)
    {
        const math::Cpolygon2<float> poly(
            std::vector<math::Cpoint2<float>> { { lo, 0 }, { hi, 0 }, { hi, 100 }, { lo, 100 } });
        o.setSelection(poly, mv, proj, vp, value);
    }
};
