#pragma once

#include <cstdint>

/// The hue ramp that turns numbers into colours: distances, region labels and the colours of
/// loaded files. 0 is blue, 0.25 cyan, 0.5 green, 0.75 yellow and 1 red.
class CcolorRamp
{
public:
    /// Writes the ramp colour of `v` (red, green, blue, each in [0, 1]) into `rgb` and returns
    /// `rgb`. Values below 0 give blue, above 1 red, NaN blue. No state: any thread.
    static double* valueToRGB(double v, double rgb[3]);

    /// The number of steps of the load colour cycle.
    std::uint32_t steps = 0;
};

/// The colour (bytes red, green, blue) of the file that the open command is about to read as
/// the `loadCount`-th file: along the ramp in `steps` steps, every odd count from the other end;
/// blue whenever the scene holds no object. `steps` 0 counts as 1.
void loadColor(std::uint32_t loadCount, std::uint32_t steps, bool sceneEmpty, unsigned char rgb[3]);
