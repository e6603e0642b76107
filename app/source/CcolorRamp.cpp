/*
 * Maps a value in [0, 1] onto a colour ramp running blue, cyan, green, yellow, red, and uses it to
 * colour a load counter, with pure blue for an empty scene.
 */
#include "CcolorRamp.h"

#include <cmath>

double* CcolorRamp::valueToRGB(double v, double rgb[3])
{
    // NaN would make the sector index below undefined; it counts as the low end.
    if (std::isnan(v))
        v = 0;
    if (0 > v)
        v = 0;
    else if (v > 1)
        v = 1;
    // h falls from 4 at v = 0 to 0 at v = 1; its whole part picks the sector and f the place
    // within it, with g equal to f. For v = 0.625, h = 1.5 gives case 1 and (0.5, 1, 0).
    const double h = (1 - v) * 240 / 60;
    const double i = std::floor(h);
    const double f = h - i;
    const double w = 1 - f;
    const double g = 1 - w;
    switch (static_cast<int>(i)) {
    case 0:
        rgb[0] = 1, rgb[1] = g, rgb[2] = 0;
        break;
    case 1:
        rgb[0] = w, rgb[1] = 1, rgb[2] = 0;
        break;
    case 2:
        rgb[0] = 0, rgb[1] = 1, rgb[2] = g;
        break;
    case 3:
        rgb[0] = 0, rgb[1] = w, rgb[2] = 1;
        break;
    default:
        rgb[0] = g, rgb[1] = 0, rgb[2] = 1;
        break;
    }
    return rgb;
}

void loadColor(std::uint32_t loadCount, std::uint32_t steps, bool sceneEmpty, unsigned char rgb[3])
{
    if (sceneEmpty) {
        rgb[0] = 0, rgb[1] = 0, rgb[2] = 255;
        return;
    }
    const std::uint32_t n = steps ? steps : 1;
    double v = static_cast<double>(loadCount % n) / static_cast<double>(n);
    // Odd counts run the ramp backwards: steps 10 and count 3 give 0.3, then 0.7.
    if (loadCount % 2 == 1)
        v = 1 - v;
    double c[3];
    CcolorRamp::valueToRGB(v, c);
    for (int k = 0; k < 3; ++k)
        rgb[k] = static_cast<unsigned char>(c[k] * 255.0);
}
