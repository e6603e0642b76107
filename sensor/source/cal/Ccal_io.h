#pragma once

#include "CthrowPattern.h"
#include "detrel_0015_export.h"

class CxmlNode;
class Ccal_base;

/// The calibration of one model as an XML element "calibration" with the attribute "type" (the
/// model's `clName`) and one child element per quantity, each holding its value as text.
/// Internal to the library (exported for its tests only); the sensor and movement readers and
/// writers own the surrounding elements.
///
/// Groups by model: cameras "CcalCameraCap" and projectors "CcalPrjCap" have the pixel grid
/// ("xp_max", "yp_max", "dxp", "dyp", optional "Flip"), the polynomial distortion ("A1" … "C2",
/// "r0", "bhp_x", "bhp_y") and the orientation ("c", "OMEGA", "PHI", "KAPPA", "XO", "YO", "ZO");
/// "CcalCameraOpenCV" the OpenCV lens ("fx", "fy", "cx", "cy", "alpha", "k1", "k2", "k3", "p1",
/// "p2") in place of the polynomial; "CcalPrjPlanes" a "position" ("x", "y", "z") and one
/// "entry" per plane (attribute "code", children "A" … "D"); "CcalLaser" "A" … "D" (unit normal
/// and distance: read with `Cplane3::set`, which scales the normal and keeps D);
/// "CcalMotionLin" and "CcalMotionRot" "alpha", "a", "d", "theta". Every other model has no
/// groups. Numbers are written as `scan::numberText` and read in the classic locale; "dyp" is
/// written as dxp and not applied, so the grid is square.
class DETREL_EXPORT Ccal_io
{
public:
    /// The failures of reading; %0 is the element or attribute concerned.
    class DETREL_EXPORT Cthrow : public CthrowBase
    {
        CORE_THROW_MEMBERS(Cthrow, CthrowBase)

    public:
        enum {
            ERR_NOTFOUND = 24, ///< a required element is missing, or the element is misnamed
            ERR_NODEVALUE = 25, ///< a value does not parse
            ERR_NOATTRIBUTE = 26 ///< "code" of an "entry" is missing
        };
    };

    /// Fills `model` from its "calibration" element, dispatching on the model's type code; the
    /// "type" attribute is not looked at (the caller created the model from it). A model
    /// without groups returns at once and changes nothing. Children are found by name (the
    /// first of a name wins, their order does not matter, others are ignored); values may have
    /// white space around them.
    ///
    /// Throws `Cthrow` at the first failure: ERR_NOTFOUND with "calibration" when the element
    /// has another name, ERR_NOTFOUND with a missing child's name, ERR_NODEVALUE with the name
    /// of a value that does not parse ("Flip" takes "true" or "false" only), ERR_NOATTRIBUTE
    /// with "code". The model then keeps what was applied before the failure (for the planes:
    /// the lists emptied, or holding the entries read so far). After a complete read of a
    /// "CcalPrjPlanes", "CcalPrjCap" or "CcalLaser" the model is marked calibrated; a failed
    /// read leaves that flag as it was.
    static void read_xml(const CxmlNode& element, Ccal_base& model);

    /// Appends a new "calibration" element with the model's "type" and groups as the last child
    /// of `parent`. Does not fail but for exhausted memory.
    static void write_xml(CxmlNode& parent, const Ccal_base& model);
};
