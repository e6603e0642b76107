#pragma once

#include "CalgData.h"
#include "CbaseVecN.h"
#include "Cimage.h"

#include <string>
#include <vector>

namespace alg {

/// A list of images (kind 5 "Vector_of_images", element type 0) with a list of their source
/// paths; both empty in a new item.
class PLANZO_EXPORT CalgDataVecImage : public CalgData
{
public:
    CalgDataVecImage();
    ~CalgDataVecImage() override;

    /// A new default item (the data factory's creator); the caller owns it.
    static CalgDataVecImage* create();
    /// A new item of test data: 1 to 10 gray images of 50 to 149 pixels in each dimension, the
    /// bytes of each (padding included) one value from 0 to 254, drawn from `std::rand()`
    /// modulo 32768 (not seeded). No paths, reference rectangle (0, 0)-(1, 1).
    static CalgDataVecImage* createRandom();
    static enType s_type() { return TYPE_VEC_IMAGES; }
    static enDataType s_dataType() { return DATATYPE_DEFAULT; }

    /// Resizes `target`'s image list to this item's count (new positions empty, surplus images
    /// released) and copies every image into `target`'s image of the same position as
    /// `CalgDataImage` copies. `target`'s reference rectangle and paths stay. CalgThrow 35 for a
    /// target of another class.
    void clone(CalgData& target) const override;
    /// Independent copies of the images, the same reference rectangle, no paths.
    CalgData* clone() const override;

    CbaseVecN<Cimage>& images() { return m_images; }
    const CbaseVecN<Cimage>& images() const { return m_images; }
    /// A copy of the path list: changing it does not change the item.
    std::vector<std::string> sourcePaths() { return m_sourcePaths; }
    const std::vector<std::string>& sourcePaths() const { return m_sourcePaths; }

private:
    CbaseVecN<Cimage> m_images;
    std::vector<std::string> m_sourcePaths;
};

} // namespace alg
