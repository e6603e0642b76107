/*
 * Wraps a Cimage and the path it came from as an image data item, with the reference rectangle
 * following the image's width and height.
 */
#include "CalgDataImage.h"

#include "algDataCopy.h"
#include "algRandom.h"

#include <algorithm>
#include <memory>

namespace alg {

CalgDataImage::CalgDataImage()
    : CalgData(s_type(), s_dataType())
{
}

CalgDataImage::CalgDataImage(const Cimage& image, const std::string& sourcePath)
    : CalgData(s_type(), s_dataType())
    , m_image(image)
    , m_sourcePath(sourcePath)
{
    // A 640 x 480 image gives the rectangle (0, 0, 640, 480).
    setRefRect(m_image.width(), m_image.height());
}

CalgDataImage::~CalgDataImage() = default;

CalgDataImage* CalgDataImage::create()
{
    return new CalgDataImage;
}

CalgDataImage* CalgDataImage::createRandom()
{
    std::unique_ptr<CalgDataImage> item(create());
    const int width = _private::randomBelow(100) + 1;
    const int height = _private::randomBelow(100) + 1;
    item->m_image = Cimage(CimgDefs::IMG_GRAY, width, height, true);
    // Every pixel gets the same randomly chosen gray value.
    std::fill(item->m_image.begin(), item->m_image.end(),
        static_cast<unsigned char>(_private::randomBelow(255)));
    return item.release();
}

void CalgDataImage::clone(CalgData& target) const
{
    CalgDataImage& to = _private::sameClass(*this, target);
    if (&to == this)
        return;
    // Only the pixels and the reference rectangle go over; the target keeps its source path.
    m_image.copy(to.m_image);
    to.setRefRect(refRect());
}

CalgData* CalgDataImage::clone() const
{
    return _private::cloneNew(*this);
}

} // namespace alg
