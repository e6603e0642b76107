#pragma once

#include "Cimage.h"

// Synthetic laser-line images for tests and the simulated camera: a dark background and one
// bright line whose row is a straight function of the column, with a Gaussian profile across
// the line. Tests therefore know where the line lies to sub-pixel precision.
struct TlaserLine
{
    double row0 = 20.0; ///< the line's row at column 0 (pixel centres at whole numbers)
    double slope = 0.0; ///< rows per column
    double shiftPerSnap = 0.0; ///< rows added per snap
    double width = 1.5; ///< standard deviation of the profile across the line, pixels
    unsigned char background = 10;
    unsigned char peak = 240;

    /// The row of the line's centre at `column` in snap number `snap` (0 for the first).
    double rowAt(double column, int snap) const
    {
        return row0 + slope * column + shiftPerSnap * snap;
    }
};

/// Draws `line` for snap `snap` into `image` (gray, or RGB with equal channels), replacing
/// every pixel. An empty image is left alone.
void renderLaserLine(Cimage& image, const TlaserLine& line, int snap);

/// The intensity-weighted row of `column` above the background: the line's centre as a
/// detector would find it. NaN for a column without light.
double laserLineCentroid(const Cimage& image, int column, unsigned char background);
