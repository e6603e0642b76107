/*
 * Draws and measures the synthetic line. renderLaserLine writes a Gaussian profile into every byte
 * of every pixel. laserLineCentroid reads the first byte of each pixel in one column, so a test
 * can compare the measured centre with TlaserLine::rowAt.
 */
#include "testLaserLine.h"

#include <cmath>
#include <limits>

void renderLaserLine(Cimage& image, const TlaserLine& line, int snap)
{
    if (!image.valid())
        return;
    const int width = image.width();
    const int height = image.height();
    const long pixelBytes = image.bytepp();
    const long lineBytes = image.bytepsl();
    // Pixels are addressed by byte offsets, row times bytepsl plus column times bytepp, so any
    // padding at the end of a row is skipped.
    unsigned char* data = &*image.begin();
    const double amplitude = double(line.peak) - double(line.background);
    for (int column = 0; column < width; ++column) {
        const double centre = line.rowAt(column, snap);
        for (int row = 0; row < height; ++row) {
            const double d = (row - centre) / line.width;
            // With background 10, peak 240 and width 1.5, the centre row gets 240. A row 1.5 away
            // gets 10 + 230 × exp(-0.5) ≈ 149.5, which rounds to 150.
            const double value = line.background + amplitude * std::exp(-0.5 * d * d);
            const auto byte = static_cast<unsigned char>(std::lround(value));
            unsigned char* pixel = data + row * lineBytes + column * pixelBytes;
            for (long b = 0; b < pixelBytes; ++b)
                pixel[b] = byte;
        }
    }
}

double laserLineCentroid(const Cimage& image, int column, unsigned char background)
{
    const unsigned char* data = &*image.begin();
    const long pixelBytes = image.bytepp();
    double sum = 0.0;
    double weighted = 0.0;
    for (int row = 0; row < image.height(); ++row) {
        const double value
            = double(data[row * image.bytepsl() + column * pixelBytes]) - double(background);
        // Pixels at or below the background add nothing, so a background-only column gives NaN.
        if (value <= 0.0)
            continue;
        sum += value;
        weighted += value * row;
    }
    return sum > 0.0 ? weighted / sum : std::numeric_limits<double>::quiet_NaN();
}
