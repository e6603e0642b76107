#pragma once

#include "CbaseVecN.h"
#include "Cimage.h"
#include "tarkel_0015_export.h"

#include <cstdint>

/// Static image functions: cutting an image into strips, joining strips, and building an RGB
/// image from XPM picture lines. Results are new images; unusable input gives an empty vector or
/// the empty image, never an exception (allocation failures come from the memory tracker).
class TARKEL_EXPORT CimageExt
{
public:
    /// Split and merge directions; any other value gives an empty result.
    enum enSpltDir : std::int32_t {
        SPLIT_HORIZONTAL = 0, ///< strips side by side, cut at columns, each of full height
        SPLIT_VERTICAL = 1 ///< strips one above the other, cut at rows, each of full width
    };

    /// `n` strips of the extent e (width or height): strip k ends at (k + 1) (e / n), the last
    /// at e. Empty for an empty image, n below 1 or n above the extent. The vector is marked for
    /// transfer.
    static CbaseVecN<Cimage> splitImage(Cimage img, enSpltDir dir, int n);
    /// Strips of the given lengths in order. Empty for an empty image, a length below 1 or
    /// lengths that add up to more than the extent; lengths adding up to less give just those
    /// strips.
    static CbaseVecN<Cimage> splitImage(Cimage img, enSpltDir dir, const CbaseVecN<long>& sizes);
    /// Joins the images side by side (horizontal) or one above the other (vertical). Empty for
    /// an empty vector, an empty image, or images whose type, or height (horizontal) or width
    /// (vertical), differs from the first image's.
    static Cimage mergeImage(const CbaseVecN<Cimage>& images, enSpltDir dir);

    /// The RGB image of the XPM picture `lines` (header "width height colours chars-per-pixel",
    /// one line per colour "key context value", one line per pixel row), or the empty image
    /// when the data is refused. `transparent` receives the packed colour 16711422 of the key
    /// whose value is "none" (any case), or -1 when there is none.
    ///
    /// The array cannot tell its length: the header's counts are trusted and a null line ends
    /// the data (refused). Everything else is checked before use: width and height at least 1
    /// (and within the image size limit), 1 to 15 characters per pixel, at most 256 colours,
    /// keys of exactly that length, contexts "c", "g", "g4" or "m", values "none" or "#" with 1
    /// to 8 hexadecimal digits, pixel lines of at least width x characters-per-pixel, pixel keys
    /// from the colour table. The first definition of a key wins. With 3 or more characters per
    /// pixel the rows are not decoded and the image stays black.
    static Cimage xpmReadImg(const char** lines, long& transparent);
    static Cimage xpmReadImg(const char** lines);

    CimageExt() = delete;

private:
    static CbaseVecN<Cimage> splitHorizontal(Cimage img, const CbaseVecN<long>& bounds);
    static CbaseVecN<Cimage> splitVertical(Cimage img, const CbaseVecN<long>& bounds);
    static Cimage mergeHorizontal(const CbaseVecN<Cimage>& images);
    static Cimage mergeVertical(const CbaseVecN<Cimage>& images);
};
