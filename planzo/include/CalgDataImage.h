#pragma once

#include "CalgData.h"
#include "Cimage.h"

#include <string>

namespace alg {

/// One image (kind 0 "Image", element type 0) with the path of the file it came from, possibly
/// empty. The default item of a data container, and the form in which camera images enter a
/// graph. The image shares its pixels with every `Cimage` copied from it.
class PLANZO_EXPORT CalgDataImage : public CalgData
{
public:
    /// An empty image (no pixels) and an empty path.
    CalgDataImage();
    /// Shares the pixels of `image`, keeps `sourcePath`; the reference rectangle becomes
    /// (0, 0)-(image width, image height).
    CalgDataImage(const Cimage& image, const std::string& sourcePath);
    ~CalgDataImage() override;

    /// A new default item (the data factory's creator); the caller owns it.
    static CalgDataImage* create();
    /// A new item of test data: a gray image of 1 to 100 pixels in each dimension whose bytes
    /// (padding included) all have one value from 0 to 254, drawn from `std::rand()` modulo
    /// 32768 (not seeded). Empty path, reference rectangle (0, 0)-(1, 1).
    static CalgDataImage* createRandom();
    static enType s_type() { return TYPE_IMAGE; }
    static enDataType s_dataType() { return DATATYPE_DEFAULT; }

    /// Copies the pixels into `target`'s image (into its buffer when type and size agree, which
    /// every sharer of that buffer then sees; else `target` gets new pixels) and the reference
    /// rectangle; `target`'s path stays. CalgThrow 35 for a target of another class.
    void clone(CalgData& target) const override;
    /// Independent pixels, the same reference rectangle, an empty path.
    CalgData* clone() const override;

    Cimage& image() { return m_image; }
    const Cimage& image() const { return m_image; }
    std::string& sourcePath() { return m_sourcePath; }
    const std::string& sourcePath() const { return m_sourcePath; }

private:
    Cimage m_image;
    std::string m_sourcePath;
};

} // namespace alg
