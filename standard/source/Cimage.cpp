/*
 * A Cimage is a handle to a reference-counted CimgBaseRep; copies share the representation, and
 * the last handle to release it deletes it. A null representation is the empty image: its
 * accessors return zero, IMG_INVALID or empty ranges, and operations on it return empty images.
 * Copy, scaling, cropping and conversion ask the representation for a new one and wrap it in a new
 * handle. resize and the converting overloads with a destination write into an existing
 * representation instead, and every handle sharing it sees the change.
 */
#include "Cimage.h"

#include "CimgBaseRep.h"

// Allocating the storage is left to CimgBaseRep::create, which receives useStd unchanged.
Cimage::Cimage(CimgDefs::enType type, int width, int height, bool useStd)
    : m_rep(CimgBaseRep::create(type, width, height, useStd))
{
}

Cimage::Cimage(CimgDefs::enType type, const Cvector2<int>& size, bool useStd)
    : Cimage(type, size[0], size[1], useStd)
{
}

Cimage::Cimage(CimgDefs::enType type, int width, int height, CbaseVecN<unsigned char>& vec)
    : m_rep(CimgBaseRep::create(type, width, height, vec))
{
}

Cimage::Cimage(CimgDefs::enType type, const Cvector2<int>& size, CbaseVecN<unsigned char>& vec)
    : Cimage(type, size[0], size[1], vec)
{
}

Cimage::Cimage(
    CimgDefs::enType type, int width, int height, unsigned char* data, bool own, long stride)
    : m_rep(CimgBaseRep::create(type, width, height, data, own, stride))
{
}

Cimage Cimage::createGray(int width, int height, bool useStd)
{
    return Cimage(CimgDefs::IMG_GRAY, width, height, useStd);
}

Cimage Cimage::createRGB(int width, int height, bool useStd)
{
    return Cimage(CimgDefs::IMG_RGB, width, height, useStd);
}

Cimage Cimage::createGray(int width, int height, CbaseVecN<unsigned char>& vec)
{
    return Cimage(CimgDefs::IMG_GRAY, width, height, vec);
}

Cimage Cimage::createRGB(int width, int height, CbaseVecN<unsigned char>& vec)
{
    return Cimage(CimgDefs::IMG_RGB, width, height, vec);
}

Cimage Cimage::createGray(int width, int height, unsigned char* data, bool own)
{
    return Cimage(CimgDefs::IMG_GRAY, width, height, data, own, 0);
}

Cimage Cimage::createRGB(int width, int height, unsigned char* data, bool own)
{
    return Cimage(CimgDefs::IMG_RGB, width, height, data, own, 0);
}

Cimage::Cimage(const Cimage& other)
    : m_rep(other.m_rep)
{
    // Relaxed order is enough when taking a share: the new handle needs no ordering with other
    // sharers' writes, only a count that never falls below the number of handles.
    if (m_rep != nullptr)
        m_rep->refCount.fetch_add(1, std::memory_order_relaxed);
}

Cimage::Cimage(Cimage&& other) noexcept
    : m_rep(other.m_rep)
{
    // The source is left empty, so its destructor does nothing.
    other.m_rep = nullptr;
}

Cimage& Cimage::operator=(const Cimage& other)
{
    // Counting the other's representation up first makes self-assignment harmless.
    CimgBaseRep* rep = other.m_rep;
    if (rep != nullptr)
        rep->refCount.fetch_add(1, std::memory_order_relaxed);
    release();
    m_rep = rep;
    return *this;
}

Cimage& Cimage::operator=(Cimage&& other) noexcept
{
    // The check is needed: without it, release would drop the representation that this handle is
    // about to take.
    if (&other != this) {
        release();
        m_rep = other.m_rep;
        other.m_rep = nullptr;
    }
    return *this;
}

Cimage::~Cimage()
{
    release();
}

void Cimage::release()
{
    CimgBaseRep* rep = m_rep;
    // The handle is emptied before the count drops, so a second release does nothing.
    m_rep = nullptr;
    // The release that drops the count to zero sees every write of the other sharers.
    if (rep != nullptr && rep->refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete rep;
}

bool Cimage::unique() const
{
    // An empty image counts as unique; a representation is shared once its count is 2 or more.
    return m_rep == nullptr || m_rep->refCount.load(std::memory_order_acquire) < 2;
}

long Cimage::useCount() const
{
    return m_rep == nullptr ? 0 : m_rep->refCount.load(std::memory_order_acquire);
}

const char* Cimage::name() const
{
    return m_rep == nullptr ? "" : m_rep->name();
}

CimgDefs::enType Cimage::type() const
{
    return m_rep == nullptr ? CimgDefs::IMG_INVALID : m_rep->type();
}

int Cimage::width() const
{
    return m_rep == nullptr ? 0 : m_rep->width;
}

int Cimage::height() const
{
    return m_rep == nullptr ? 0 : m_rep->height;
}

long Cimage::dim() const
{
    return m_rep == nullptr ? 0 : long(m_rep->data.size());
}

long Cimage::wxh() const
{
    return m_rep == nullptr ? 0 : m_rep->wxh;
}

long Cimage::bitpp() const
{
    return m_rep == nullptr ? 0 : m_rep->bitpp;
}

long Cimage::bytepp() const
{
    return m_rep == nullptr ? 0 : m_rep->bytepp;
}

long Cimage::bytepl() const
{
    return m_rep == nullptr ? 0 : m_rep->bytepl;
}

long Cimage::bytepsl() const
{
    return m_rep == nullptr ? 0 : m_rep->bytepsl;
}

long Cimage::bytepScLn() const
{
    return bytepsl();
}

bool Cimage::isSubImg() const
{
    return m_rep != nullptr && m_rep->isSubImg();
}

CimgData& Cimage::getData() const
{
    if (m_rep != nullptr)
        return m_rep->data;
    // Every empty image hands out this same object.
    static CimgData empty; // a function-local static: its first use is thread-safe
    return empty;
}

Cimage::iterator Cimage::begin()
{
    // An empty image gives two null iterators, so a loop over it runs zero times.
    return iterator(m_rep == nullptr ? nullptr : m_rep->data.begin());
}

Cimage::iterator Cimage::end()
{
    return iterator(m_rep == nullptr ? nullptr : m_rep->data.end());
}

Cimage::const_iterator Cimage::begin() const
{
    return const_iterator(m_rep == nullptr ? nullptr : m_rep->data.begin());
}

Cimage::const_iterator Cimage::end() const
{
    return const_iterator(m_rep == nullptr ? nullptr : m_rep->data.end());
}

Cimage Cimage::copy(bool useStd) const
{
    return Cimage(m_rep == nullptr ? nullptr : m_rep->copy(useStd));
}

void Cimage::copy(Cimage& dst) const
{
    if (m_rep == nullptr) {
        dst = Cimage();
        return;
    }
    CimgBaseRep* target = dst.m_rep;
    // dst's storage is reused only when type, width and height all match. copyInto then writes
    // into it, and every handle sharing dst's representation sees the new pixels. An empty dst, or
    // one with a different frame, gets a fresh copy made with useStd true.
    if (target != nullptr && target->type() == m_rep->type() && target->width == m_rep->width
        && target->height == m_rep->height) {
        m_rep->copyInto(*target);
        return;
    }
    dst = copy(true);
}

Cimage Cimage::scaleFlt(int width, int height) const
{
    // Scaling, cropping, contrast and swapping of an empty image all give an empty image.
    return Cimage(m_rep == nullptr ? nullptr : m_rep->scaleFlt(width, height));
}

Cimage Cimage::scaleInt(int width, int height) const
{
    return Cimage(m_rep == nullptr ? nullptr : m_rep->scaleInt(width, height));
}

Cimage Cimage::scaleCnt(int factor) const
{
    return Cimage(m_rep == nullptr ? nullptr : m_rep->scaleCnt(factor));
}

Cimage Cimage::rect(int x, int y, int width, int height) const
{
    return Cimage(m_rep == nullptr ? nullptr : m_rep->rectPixels(x, y, width, height));
}

Cimage Cimage::contrast(unsigned char high, unsigned char low) const
{
    return Cimage(m_rep == nullptr ? nullptr : m_rep->contrast(high, low));
}

Cimage Cimage::swap(CimgDefs::enSwap mode) const
{
    return Cimage(m_rep == nullptr ? nullptr : m_rep->swap(mode));
}

Cimage Cimage::toGray() const
{
    // An image that already has the wanted type comes back as another handle to the same
    // representation, not as a copy, so writes through either handle show in both.
    if (m_rep == nullptr || m_rep->type() == CimgDefs::IMG_GRAY)
        return *this;
    return Cimage(m_rep->toGray());
}

Cimage Cimage::toRGB() const
{
    // Already-RGB images are shared in the same way as in toGray.
    if (m_rep == nullptr || m_rep->type() == CimgDefs::IMG_RGB)
        return *this;
    return Cimage(m_rep->toRGB());
}

namespace {

bool sameFrame(const Cimage& a, const Cimage& b, CimgDefs::enType type)
{
    // An empty b has type IMG_INVALID, so it never matches and the caller replaces it with a new
    // image.
    return b.type() == type && b.width() == a.width() && b.height() == a.height();
}

} // namespace

void Cimage::toGray(Cimage& dst) const
{
    if (m_rep == nullptr) {
        dst = Cimage();
    } else if (sameFrame(*this, dst, CimgDefs::IMG_GRAY)) {
        // Converts into dst's existing representation in place; other handles sharing it see the
        // result.
        m_rep->convertInto(*dst.m_rep);
    } else {
        // Unlike toGray(), a source that is already gray is copied here with copy(true) instead of
        // being shared.
        dst = m_rep->type() == CimgDefs::IMG_GRAY ? copy(true) : Cimage(m_rep->toGray());
    }
}

void Cimage::toRGB(Cimage& dst) const
{
    if (m_rep == nullptr) {
        dst = Cimage();
    } else if (sameFrame(*this, dst, CimgDefs::IMG_RGB)) {
        m_rep->convertInto(*dst.m_rep);
    } else {
        // Every other case goes through convertTo(IMG_RGB), including a source that is already RGB
        // when dst has a different frame.
        dst = Cimage(m_rep->convertTo(CimgDefs::IMG_RGB));
    }
}

CbaseVecN<long> Cimage::histogram() const
{
    // An empty image gives an empty histogram.
    if (m_rep == nullptr)
        return CbaseVecN<long>();
    return m_rep->histogram(); // returned in place, so the transfer mark stays
}

CbaseVecN<long> Cimage::histogramR() const
{
    if (m_rep == nullptr)
        return CbaseVecN<long>();
    return m_rep->histogramR(); // returned in place, so the transfer mark stays
}

CbaseVecN<long> Cimage::histogramG() const
{
    if (m_rep == nullptr)
        return CbaseVecN<long>();
    return m_rep->histogramG(); // returned in place, so the transfer mark stays
}

CbaseVecN<long> Cimage::histogramB() const
{
    if (m_rep == nullptr)
        return CbaseVecN<long>();
    return m_rep->histogramB(); // returned in place, so the transfer mark stays
}

Cimage& Cimage::resize(int width, int height, int offX, int offY)
{
    // Resizes the representation in place, so every handle sharing it changes too; an empty image
    // stays empty.
    if (m_rep != nullptr)
        m_rep->resize(width, height, offX, offY);
    return *this;
}
