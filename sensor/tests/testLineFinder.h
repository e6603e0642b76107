#pragma once

#include "CalgNode.h"

#include <string>

// A laser-line finder for tests, as an algorithm node: source slot 0 an image (element type
// "default"), result slot 0 lines of 2D double points (column, row). For every column whose
// brightest pixel lies above "Threshold", the point's row is the centre of (intensity minus
// "Background", negative values counted as 0) over the rows within "HalfWidth" of that pixel.
// Each run of neighbouring columns with a point becomes one line. RGB images are read as gray.
// The same class is the algorithm "LineFinder" of the test plug-in alg_linefinder.
class TlineFinder : public alg::CalgNode
{
public:
    TlineFinder();

    void calculate() override;
    std::string name() const override { return "LineFinder"; }

    double threshold = 50.0;
    double background = 10.0;
    int halfWidth = 5; ///< about 3 sigma of the fake camera's line profile
};
