#pragma once

#include "CbaseMatr.h"
#include "CbaseVecN.h"
#include "CimgData.h"
#include "CimgDefs.h"
#include "tarkel_0015_export.h"

#include <atomic>
#include <cstdint>

class Cimage;

/// The shared representation of an image: its size, pixel format and pixel buffer, and the
/// pixel operations. `Cimage` holds it through a reference count; the derived classes
/// `CimgRepGray` and `CimgRepRGB` give the formats, over their common base `CimgRepBytes`.
///
/// The operations from `copy` to `toRGB` return a new representation (count 1) or null when the
/// result would be empty or unusable; `resize` changes this representation for every sharer.
class TARKEL_EXPORT CimgBaseRep : public CimgDefs
{
public:
    /// The largest pixel buffer an image may have, in bytes (the size fields are 32-bit).
    static constexpr std::int64_t maxBytes = 2147483647;

    virtual ~CimgBaseRep();
    virtual const char* name() const = 0;
    virtual enType type() const = 0;
    /// A deep copy whose buffer is in the standard vector (the argument has no effect).
    virtual CimgBaseRep* copy(bool useStd) const = 0;
    virtual CimgBaseRep* scaleFlt(int width, int height) const = 0;
    virtual CimgBaseRep* scaleInt(int width, int height) const = 0;
    virtual CimgBaseRep* scaleCnt(int factor) const = 0;
    virtual CimgBaseRep* contrast(unsigned char high, unsigned char low) const = 0;
    virtual CimgBaseRep* swap(enSwap mode) const = 0;
    virtual CimgBaseRep* toGray() const = 0;
    virtual CimgBaseRep* toRGB() const = 0;
    virtual CbaseVecN<long> histogram() = 0;
    virtual CbaseVecN<long> histogramR() = 0;
    virtual CbaseVecN<long> histogramG() = 0;
    virtual CbaseVecN<long> histogramB() = 0;
    virtual void resize(int width, int height, int offX, int offY) = 0;

    /// The first byte of scan line `y` (0 to height - 1).
    const unsigned char* line(int y) const { return data.begin() + std::int64_t(y) * bytepsl; }
    unsigned char* line(int y) { return data.begin() + std::int64_t(y) * bytepsl; }

    CimgBaseRep(const CimgBaseRep&) = delete;
    CimgBaseRep& operator=(const CimgBaseRep&) = delete;

protected:
    friend class Cimage;

    /// All fields zero, count 1.
    CimgBaseRep();
    /// Width, height and their product set; the format fields stay zero.
    CimgBaseRep(int width, int height);

    /// Sets the format fields for `bitsPerPixel` (8 or 24) and the natural scan-line length.
    void setFormat(int bitsPerPixel);
    /// A new zero-filled buffer of bytepsl x height bytes in the chosen vector.
    void allocate(bool useStd);
    /// Takes the bytes of `vec` as the standard vector; `vec` is left empty.
    void adopt(CbaseVecN<unsigned char>& vec);
    /// Points at an outside buffer; a `stride` above 0 replaces bytepsl.
    void attach(unsigned char* data, bool own, std::int32_t stride);

    /// True when a scan line has room for at least one more pixel than the image shows.
    bool isSubImg() const { return bytepsl >= (std::int64_t(width) + 1) * bytepp; }

    /// Fills this representation from `source` by the affine map of the first two columns of
    /// the 3 x 3 matrix `M` (row index first): result pixel (x, y) is source pixel
    /// (x M00 + y M10 + M20, x M01 + y M11 + M21), in 16.16 fixed point (each element rounded
    /// to the nearest 1/65536, ties to even; positions accumulate in 64 bits). Result pixels
    /// whose position lies outside the source keep their value. Does nothing unless `M` is at
    /// least 3 x 3 and both have the same bytes per pixel.
    void transform(const CbaseMatr<float>& M, const CimgBaseRep& source);

    /// The scan-line length of an image of `bytesPerPixel` x `width` pixels, or 0 when the
    /// width or height is 0 or less, `stride` (when above 0) is below the pixels of a line, or
    /// the buffer (scan line x height) would pass `maxBytes`. `stride` 0 means the natural
    /// length, rounded up to 4 bytes.
    static std::int32_t lineLength(int bytesPerPixel, int width, int height, std::int64_t stride);
    /// A new zero-filled representation of `type`, or null for another type or a size that
    /// `lineLength` refuses.
    static CimgBaseRep* create(enType type, int width, int height, bool useStd);
    /// A new representation that takes the bytes of `vec`, or null (and `vec` unchanged) for
    /// another type, a refused size, or fewer than bytepsl x height or more than `maxBytes`
    /// bytes.
    static CimgBaseRep* create(enType type, int width, int height, CbaseVecN<unsigned char>& vec);
    /// A new representation over the outside buffer `data`, or null (the buffer not taken over)
    /// for another type, a refused size or stride, or a null `data`.
    static CimgBaseRep* create(
        enType type, int width, int height, unsigned char* data, bool own, std::int64_t stride);

    // The pixel work shared by both formats; each works on `bytepp` interleaved channels.
    CimgBaseRep* copyPixels() const;
    CimgBaseRep* scaleFltPixels(int newW, int newH) const;
    CimgBaseRep* scaleIntPixels(int newW, int newH) const;
    CimgBaseRep* scaleCntPixels(int factor) const;
    CimgBaseRep* swapPixels(enSwap mode) const;
    CimgBaseRep* rectPixels(int x, int y, int w, int h) const;
    void resizePixels(int newW, int newH, int offX, int offY);
    /// Copies the pixels into `dst`, which has the same format and size (whole buffer when both
    /// scan-line lengths agree, else line by line).
    void copyInto(CimgBaseRep& dst) const;
    /// Writes the pixels into `dst` of the same size, converted to its format (gray to RGB
    /// repeats the byte, RGB to gray weighs the channels; the same format copies).
    void convertInto(CimgBaseRep& dst) const;
    /// A new representation of `target` type with the converted pixels.
    CimgBaseRep* convertTo(enType target) const;
    /// A new histogram of 256 counts, each byte `channel` of every visible pixel counted
    /// (`channel` -1: the gray value of the pixel); marked for transfer.
    CbaseVecN<long> countBytes(int channel) const;

    std::atomic<std::int32_t> refCount;
    std::int32_t width;
    std::int32_t height;
    std::int32_t wxh;
    std::int32_t bytepsl;
    std::int32_t bytepl;
    std::int32_t bitpp;
    std::int32_t bytepp;
    CimgData data;

private:
    /// Recomputes wxh and clears the format fields.
    void init();
};
