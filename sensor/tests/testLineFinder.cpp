/*
 * Implements the test line finder. The constructor binds the tokens and creates slot 0 of each
 * side. calculate reads the image in source slot 0 and refills result slot 0 with per-column
 * centroids, grouped into runs of neighbouring columns.
 */
#include "testLineFinder.h"

#include "CalgDataImage.h"
#include "CalgDataVecVectors.h"

#include <algorithm>

TlineFinder::TlineFinder()
{
    appendToken("Threshold", threshold, 0.0, 255.0);
    appendToken("Background", background, 0.0, 255.0);
    appendToken("HalfWidth", halfWidth, 0, 1000);
    addSourceData(new alg::CalgDataImage);
    addResultData(new alg::CalgDataVecVectors<Cvector2<double>>);
}

void TlineFinder::calculate()
{
    const Cimage& input = static_cast<const alg::CalgDataImage&>(sourceSlot(0).data()).image();
    auto& lines
        = static_cast<alg::CalgDataVecVectors<Cvector2<double>>&>(resultSlot(0).data()).vectors();
    // The result is cleared before the validity check, so an invalid image leaves no lines from an
    // earlier run.
    lines.clear();
    if (!input.valid())
        return;
    // A gray image has one byte per pixel, which the column offsets below rely on.
    const Cimage image = input.type() == CimgDefs::IMG_GRAY ? input : input.toGray();
    const unsigned char* data = &*image.begin();
    const long stride = image.bytepsl();
    const int height = image.height();
    CbaseVecN<Cvector2<double>> line;
    for (int column = 0; column < image.width(); ++column) {
        int peak = 0;
        // The comparison is strict, so the topmost of equally bright rows wins.
        for (int row = 1; row < height; ++row)
            if (data[row * stride + column] > data[peak * stride + column])
                peak = row;
        bool found = false;
        // A peak equal to the threshold gives no point.
        if (data[peak * stride + column] > threshold) {
            double sum = 0.0;
            double weighted = 0.0;
            // The window is clipped to the image. HalfWidth 5 around peak row 2 covers rows 0 to
            // 7.
            for (int row = std::max(0, peak - halfWidth);
                 row <= std::min(height - 1, peak + halfWidth); ++row) {
                const double value = std::max(0.0, data[row * stride + column] - background);
                sum += value;
                weighted += value * row;
            }
            if (sum > 0.0) {
                line.push_back(Cvector2<double>(column, weighted / sum));
                found = true;
            }
        }
        // A column without a point ends the run. Points at columns 0–3, none at 4 and points at
        // 5–6 give two lines.
        if (!found && !line.empty()) {
            lines.push_back(line);
            line.clear();
        }
    }
    // A run that reaches the last column has no gap after it, so it is stored here.
    if (!line.empty())
        lines.push_back(line);
}
