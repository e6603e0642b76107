#pragma once

#include "CbaseVecN.h"
#include "CimgData.h"
#include "CimgDefs.h"
#include "Cvector.h"
#include "tarkel_0015_export.h"

#include <cstddef>
#include <iterator>
#include <type_traits>

class CimgBaseRep;

/// A random-access iterator over the bytes of an image buffer (`T` is `unsigned char` or
/// `const unsigned char`); a null iterator for the empty image.
template <class T> class CimageIterator
{
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::remove_const_t<T>;
    using difference_type = std::ptrdiff_t;
    using pointer = T*;
    using reference = T&;

    CimageIterator() = default;
    explicit CimageIterator(T* p)
        : m_p(p)
    {
    }
    /// A mutable iterator converts to a constant one.
    template <class U, class = std::enable_if_t<std::is_convertible<U*, T*>::value>>
    CimageIterator(const CimageIterator<U>& other)
        : m_p(other.get())
    {
    }

    /// The byte the iterator is at (null for the empty image).
    T* get() const { return m_p; }
    reference operator*() const { return *m_p; }
    pointer operator->() const { return m_p; }
    reference operator[](difference_type n) const { return m_p[n]; }
    CimageIterator& operator++()
    {
        ++m_p;
        return *this;
    }
    CimageIterator operator++(int) { return CimageIterator(m_p++); }
    CimageIterator& operator--()
    {
        --m_p;
        return *this;
    }
    CimageIterator operator--(int) { return CimageIterator(m_p--); }
    CimageIterator& operator+=(difference_type n)
    {
        m_p += n;
        return *this;
    }
    CimageIterator& operator-=(difference_type n)
    {
        m_p -= n;
        return *this;
    }
    friend CimageIterator operator+(CimageIterator it, difference_type n) { return it += n; }
    friend CimageIterator operator+(difference_type n, CimageIterator it) { return it += n; }
    friend CimageIterator operator-(CimageIterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const CimageIterator& a, const CimageIterator& b)
    {
        return a.m_p - b.m_p;
    }
    friend bool operator==(const CimageIterator& a, const CimageIterator& b)
    {
        return a.m_p == b.m_p;
    }
    friend bool operator!=(const CimageIterator& a, const CimageIterator& b)
    {
        return a.m_p != b.m_p;
    }
    friend bool operator<(const CimageIterator& a, const CimageIterator& b)
    {
        return a.m_p < b.m_p;
    }
    friend bool operator>(const CimageIterator& a, const CimageIterator& b)
    {
        return a.m_p > b.m_p;
    }
    friend bool operator<=(const CimageIterator& a, const CimageIterator& b)
    {
        return a.m_p <= b.m_p;
    }
    friend bool operator>=(const CimageIterator& a, const CimageIterator& b)
    {
        return a.m_p >= b.m_p;
    }

private:
    T* m_p = nullptr;
};

/// An 8-bit gray or 24-bit RGB picture. Copies share one representation through an atomic
/// reference count, so copying costs one atomic operation.
///
/// There is no copy-on-write: writing through `getData`, `copy(Cimage&)`, `toGray(Cimage&)`,
/// `toRGB(Cimage&)` and `resize` changes the picture for every image that shares the
/// representation. Call `copy(true)` (or check `unique()`) for a private picture.
///
/// Operations never throw on their own: another pixel type, a size of 0 or less, a size whose
/// buffer would pass 2^31 - 1 bytes, or an empty source gives the empty image (`valid()`
/// false); failed allocations throw CthrowBase ERR_MALLOC from the memory tracker. Pixel reads
/// and writes of one shared picture must not race; copying and destroying images may.
///
/// The pixel layout is that of `CimgDefs`: rows from the top, scan lines of `bytepsl()` bytes
/// (padded to 4 bytes, longer for a view), RGB pixels as blue, green, red.
class TARKEL_EXPORT Cimage
{
public:
    using iterator = CimageIterator<unsigned char>;
    using const_iterator = CimageIterator<const unsigned char>;

    /// The empty image.
    Cimage() = default;
    /// A new zero-filled image; `useStd` chooses the standard (true) or the alternative byte
    /// vector of its buffer.
    Cimage(CimgDefs::enType type, int width, int height, bool useStd);
    Cimage(CimgDefs::enType type, const Cvector2<int>& size, bool useStd);
    /// An image that takes the bytes of `vec`, which is left empty. `vec` must hold at least
    /// bytepsl x height bytes (a longer vector is taken whole: `dim()` is its size); otherwise
    /// the image is empty and `vec` keeps its bytes.
    Cimage(CimgDefs::enType type, int width, int height, CbaseVecN<unsigned char>& vec);
    Cimage(CimgDefs::enType type, const Cvector2<int>& size, CbaseVecN<unsigned char>& vec);
    /// An image over the outside buffer `data` of bytepsl x height bytes, or of stride x height
    /// bytes when `stride` is above 0 (a view of a part of a larger picture; `stride` must be
    /// at least width x bytes per pixel). With `own` the image frees the buffer through the
    /// memory tracker (`core_memTracker_free`) when the last sharer goes. A refused buffer (null,
    /// or a refused size or stride) is not taken over: the image is empty and the caller still
    /// owns it.
    Cimage(
        CimgDefs::enType type, int width, int height, unsigned char* data, bool own, long stride);

    static Cimage createGray(int width, int height, bool useStd);
    static Cimage createRGB(int width, int height, bool useStd);
    static Cimage createGray(int width, int height, CbaseVecN<unsigned char>& vec);
    static Cimage createRGB(int width, int height, CbaseVecN<unsigned char>& vec);
    static Cimage createGray(int width, int height, unsigned char* data, bool own);
    static Cimage createRGB(int width, int height, unsigned char* data, bool own);

    /// Shares the representation.
    Cimage(const Cimage& other);
    Cimage(Cimage&& other) noexcept;
    Cimage& operator=(const Cimage& other);
    Cimage& operator=(Cimage&& other) noexcept;
    ~Cimage();

    bool valid() const { return m_rep != nullptr; }
    /// True when empty or not shared.
    bool unique() const;
    /// The number of sharers; 0 for the empty image.
    long useCount() const;
    /// True only when both share one representation (two empty images are unequal).
    bool operator==(const Cimage& other) const { return m_rep != nullptr && m_rep == other.m_rep; }
    bool operator!=(const Cimage& other) const { return !(*this == other); }

    /// "CimgGray", "CrgbImg", or "" for the empty image.
    const char* name() const;
    CimgDefs::enType type() const;
    int width() const;
    int height() const;
    /// The buffer size in bytes.
    long dim() const;
    long wxh() const;
    long bitpp() const;
    long bytepp() const;
    /// The bytes of the pixels of one line: width x bytepp.
    long bytepl() const;
    /// The bytes of one scan line, padding included.
    long bytepsl() const;
    /// The same as `bytepsl`.
    long bytepScLn() const;
    /// True when a scan line has room for one more pixel than the image shows.
    bool isSubImg() const;

    /// The pixel buffer; a shared empty buffer for the empty image. Writing through it changes
    /// the picture of every sharer.
    CimgData& getData() const;
    iterator begin();
    iterator end();
    const_iterator begin() const;
    const_iterator end() const;

    /// A deep copy whose buffer is in the standard vector (the argument has no effect).
    Cimage copy(bool useStd) const;
    /// Copies the pixels into `dst`: into its buffer (seen by its sharers) when it has the same
    /// type and size, else `dst` becomes a deep copy. An empty source empties `dst`.
    void copy(Cimage& dst) const;

    /// Area resampling to `width` x `height` with 12-bit fixed-point weights. Each source row
    /// (column) covers trunc(new / old x 4096) units of 4096 per output pixel, at least 1: a
    /// reduction beyond 4096:1 averages 4096 source rows (columns) per output pixel and does
    /// not read the source beyond 4096 x height rows (4096 x width columns).
    Cimage scaleFlt(int width, int height) const;
    /// Nearest-neighbour scaling: result pixel (x, y) is source pixel
    /// (trunc(x old/new), trunc(y old/new)) in 16.16 fixed point.
    Cimage scaleInt(int width, int height) const;
    /// Integer zoom: `factor` above 1 repeats every pixel as a factor x factor block, below -1
    /// takes every |factor|-th pixel (width / |factor| x height / |factor|), else a deep copy.
    Cimage scaleCnt(int factor) const;
    /// The window of `width` x `height` pixels at (x, y), in the standard vector; a window not
    /// wholly inside the source (x < 0, y < 0, x + width >= source width or y + height >=
    /// source height) is first filled with 127.
    Cimage rect(int x, int y, int width, int height) const;
    /// Stretches the gray values (of RGB: Y of the YUV conversion) linearly from their minimum
    /// and maximum into [low, high] (high < low inverts); a uniform picture gives black.
    Cimage contrast(unsigned char high, unsigned char low) const;
    /// The mirrored or transposed picture; another mode gives the empty image.
    Cimage swap(CimgDefs::enSwap mode) const;

    /// A gray image shares itself; an RGB image gives a new gray image.
    Cimage toGray() const;
    /// An RGB image shares itself; a gray image gives a new RGB image.
    Cimage toRGB() const;
    /// Writes the gray picture into `dst` when it is gray of the same size (its sharers see
    /// it), else `dst` gets a new representation. An empty source empties `dst`.
    void toGray(Cimage& dst) const;
    /// Writes the RGB picture into `dst` when it is RGB of the same size, else `dst` gets a new
    /// representation. An empty source empties `dst`.
    void toRGB(Cimage& dst) const;

    /// 256 counts of the gray values (of RGB: the weighted gray of each pixel); empty for the
    /// empty image.
    CbaseVecN<long> histogram() const;
    /// 256 counts of the red (green, blue) bytes; of a gray image, of the gray values.
    CbaseVecN<long> histogramR() const;
    CbaseVecN<long> histogramG() const;
    CbaseVecN<long> histogramB() const;

    /// Re-frames the picture in place for every sharer: afterwards it is `width` x `height`
    /// and pixel (x, y) is the old pixel (x + offX, y + offY), 0 where that lies outside. A
    /// larger frame builds a new standard vector; a smaller one reuses the buffer in the vector
    /// in use. A width or height of 0 or less (or a size past the buffer limit) changes
    /// nothing; so does the empty image. Must not run while another thread uses the picture.
    Cimage& resize(int width, int height, int offX, int offY);

private:
    explicit Cimage(CimgBaseRep* rep)
        : m_rep(rep)
    {
    }
    void release();

    CimgBaseRep* m_rep = nullptr;
};
