/*
 * Holds a list of Cimage objects as an image-list data item; clone(target) copies the images only,
 * and clone() adds the reference rectangle itself.
 */
#include "CalgDataVecImage.h"

#include "algDataCopy.h"
#include "algRandom.h"

#include <algorithm>
#include <memory>

namespace alg {

CalgDataVecImage::CalgDataVecImage()
    : CalgData(s_type(), s_dataType())
{
}

CalgDataVecImage::~CalgDataVecImage() = default;

CalgDataVecImage* CalgDataVecImage::create()
{
    return new CalgDataVecImage;
}

CalgDataVecImage* CalgDataVecImage::createRandom()
{
    std::unique_ptr<CalgDataVecImage> item(create());
    // A random list has randomBelow(10) + 1 images, each gray, randomBelow(100) + 50 pixels on
    // each side and filled with one random value.
    item->m_images.resize(std::size_t(_private::randomBelow(10) + 1));
    for (Cimage& image : item->m_images) {
        const int width = _private::randomBelow(100) + 50;
        const int height = _private::randomBelow(100) + 50;
        image = Cimage(CimgDefs::IMG_GRAY, width, height, true);
        std::fill(
            image.begin(), image.end(), static_cast<unsigned char>(_private::randomBelow(255)));
    }
    return item.release();
}

void CalgDataVecImage::clone(CalgData& target) const
{
    CalgDataVecImage& to = _private::sameClass(*this, target);
    if (&to == this)
        return;
    // Resizing first drops surplus target images or adds empty ones, so each index below has an
    // image to copy into.
    to.m_images.resize(m_images.size());
    for (std::size_t i = 0; i < m_images.size(); ++i)
        m_images[i].copy(to.m_images[i]);
}

// Not through clone(target), which leaves the target's rectangle.
CalgData* CalgDataVecImage::clone() const
{
    std::unique_ptr<CalgDataVecImage> copy(create());
    clone(*copy);
    copy->setRefRect(refRect());
    return copy.release();
}

} // namespace alg
