/*
 * Projection objects that a projector executes. Every object holds drawing attributes: foreground,
 * background and pen width. Lines, ellipses and rectangles add two points, images add an owned
 * Cimage, and gray code and phase shift pages add a level and a shift. execute hands the object to
 * the matching method of the projector's drawer, and clone builds a new object of the same class
 * and fills it through copyFrom. createObject builds an object from its translation id through a
 * table of factories; dump writes an XML-like description and print writes one text line.
 */
#include "MdrwProjector.h"

#include "Cimage.h"
#include "CprjDrawer.h"
#include "stdEmpty.h"

#include <cmath>

namespace MdrwProjector {

// Ctransl supplies the translated type names that translatedName returns, and the T_PRJOT ids that
// createObject accepts.
CORE_TRANSL_DEFINE(Cobject::Ctransl, Ctransl, Ctranslator)

const CbaseTransl::TtabTransl Cobject::Ctransl::tt[] = { { 19, "T_PRJOT_LINE", "Line" },
    { 20, "T_PRJOT_ELLIPSE", "Ellipse" }, { 21, "T_PRJOT_RECT", "Rectangle" },
    { 22, "T_PRJOT_IMAGE", "Image" }, { 23, "T_PRJOT_GRAYCODE", "Graycode" },
    { 24, "T_PRJOT_PHASESHIFT", "Phaseshift" }, { 0, nullptr, nullptr } };

namespace {

void writeColour(std::ostream& out, const char* tag, const Ccolor& colour)
{
    // int() makes each channel print as a number even when its type is a character type.
    out << "    <" << tag << ">" << int(colour.r()) << " " << int(colour.g()) << " "
        << int(colour.b()) << "</" << tag << ">\n";
}

void writePoint(std::ostream& out, const char* tag, const Tpoint& point)
{
    out << "    <" << tag << ">" << point.x << " " << point.y << "</" << tag << ">\n";
}

} // namespace

// --- Cobject ---

Cobject::~Cobject() = default;

void Cobject::setAttribs(const Tattribs& attribs)
{
    m_attribs = attribs;
}

void Cobject::setForeground(const Ccolor& colour)
{
    m_attribs.fg = colour;
}

void Cobject::setBackground(const Ccolor& colour)
{
    m_attribs.bg = colour;
}

void Cobject::setPenWidth(int width)
{
    m_attribs.pw = width;
}

void Cobject::resetAttribs()
{
    m_attribs = Tattribs();
}

// Writes only the attribs block; the subclass dump opens and closes the enclosing element around
// it.
std::ostream& Cobject::dump(std::ostream& out) const
{
    out << "  <attribs>\n";
    writeColour(out, "fg", m_attribs.fg);
    writeColour(out, "bg", m_attribs.bg);
    out << "    <pw>" << m_attribs.pw << "</pw>\n";
    out << "  </attribs>\n";
    return out;
}

void Cobject::hook(void*)
{
}

// --- primitives ---

Cprimitive::~Cprimitive() = default;

// Copies the attributes and both points but not the class, so clone calls it on an object that
// already has the right class.
void Cprimitive::copyFrom(const Cprimitive& source)
{
    setAttribs(source.attribs());
    P1 = source.P1;
    P2 = source.P2;
}

// Prints "typeName (x1 y1),(x2 y2)" followed by a newline.
std::ostream& Cprimitive::print(std::ostream& out) const
{
    return out << typeName() << " (" << P1.x << " " << P1.y << "),(" << P2.x << " " << P2.y
               << ")\n";
}

std::ostream& Cprimitive::dump(std::ostream& out) const
{
    out << "<primitive name=\"" << className() << "\">\n";
    out << "  <coords>\n";
    writePoint(out, "P1", P1);
    writePoint(out, "P2", P2);
    out << "  </coords>\n";
    Cobject::dump(out);
    return out << "</primitive>\n";
}

// The caller owns the new object; creationTable holds this factory.
Cobject* Cline::create()
{
    return new Cline;
}

std::string Cline::translatedName() const
{
    return Ctransl(Ctransl::T_PRJOT_LINE).str();
}

Cobject* Cline::clone() const
{
    auto* copy = new Cline;
    copy->copyFrom(*this);
    return copy;
}

void Cline::execute(CAbasePrj& projector)
{
    projector.getDrawer().drawLine(*this);
}

Cobject* Cellipse::create()
{
    return new Cellipse;
}

std::string Cellipse::translatedName() const
{
    return Ctransl(Ctransl::T_PRJOT_ELLIPSE).str();
}

Cobject* Cellipse::clone() const
{
    auto* copy = new Cellipse;
    copy->copyFrom(*this);
    return copy;
}

void Cellipse::execute(CAbasePrj& projector)
{
    projector.getDrawer().drawEllipse(*this);
}

Cobject* Crectangle::create()
{
    return new Crectangle;
}

std::string Crectangle::translatedName() const
{
    return Ctransl(Ctransl::T_PRJOT_RECT).str();
}

Cobject* Crectangle::clone() const
{
    auto* copy = new Crectangle;
    copy->copyFrom(*this);
    return copy;
}

void Crectangle::execute(CAbasePrj& projector)
{
    projector.getDrawer().drawRectangle(*this);
}

// The image is owned: it is allocated here and deleted in the destructor, and clone assigns the
// source Cimage into the copy's own one.
Cimg::Cimg()
    : image(new Cimage)
{
}

Cimg::~Cimg()
{
    delete image;
}

Cobject* Cimg::create()
{
    return new Cimg;
}

std::string Cimg::translatedName() const
{
    return Ctransl(Ctransl::T_PRJOT_IMAGE).str();
}

Cobject* Cimg::clone() const
{
    auto* copy = new Cimg;
    copy->copyFrom(*this);
    // A copy with an empty image would project nothing: it shares the source's pixels.
    *copy->image = *image;
    return copy;
}

void Cimg::execute(CAbasePrj& projector)
{
    projector.getDrawer().drawImage(*this);
}

// --- code pages ---

CcodePages::~CcodePages() = default;

void CcodePages::copyFrom(const CcodePages& source)
{
    setAttribs(source.attribs());
    m_level = source.m_level;
    m_shift = source.m_shift;
}

std::ostream& CcodePages::print(std::ostream& out) const
{
    return out << typeName() << " (level: " << m_level << " shift: " << m_shift << ")\n";
}

// Only the attribs block is written; the level and shift are not.
std::ostream& CcodePages::dump(std::ostream& out) const
{
    out << "<codepage name=\"" << className() << "\">\n";
    Cobject::dump(out);
    return out << "</codepage>\n";
}

// Gives the number of bits needed for count codes. 8 gives log2 3 and level 3; 9 gives 3.1699,
// rounded to 3.17, and level 4; 1 and any count up to 0 give 0.
int CcodePages::levelFor(int count) const
{
    if (count <= 0)
        return 0;
    const double bits = std::log(double(count)) / std::log(2.0);
    // Three decimals make exact powers of two give their exponent despite rounding errors.
    const double rounded = std::nearbyint(bits * 1000.0) * 0.001;
    return static_cast<int>(std::ceil(rounded));
}

void CcodePages::setShift(double shift)
{
    // Accepts the range [0, 2π); the negated test also rejects NaN, because every comparison with
    // NaN is false.
    if (!(shift >= 0.0 && shift < 6.283185307179586))
        CORE_THROW(CthrowProj(CthrowProj::ERR_PCP_SHIFT, std::c_empty) << shift);
    m_shift = shift;
}

Cobject* CgrayCode::create()
{
    return new CgrayCode;
}

std::string CgrayCode::translatedName() const
{
    return Ctransl(Ctransl::T_PRJOT_GRAYCODE).str();
}

Cobject* CgrayCode::clone() const
{
    auto* copy = new CgrayCode;
    copy->copyFrom(*this);
    return copy;
}

void CgrayCode::execute(CAbasePrj& projector)
{
    projector.getDrawer().drawGrayCode(*this);
}

Cobject* CphaseShift::create()
{
    return new CphaseShift;
}

std::string CphaseShift::translatedName() const
{
    return Ctransl(Ctransl::T_PRJOT_PHASESHIFT).str();
}

Cobject* CphaseShift::clone() const
{
    auto* copy = new CphaseShift;
    copy->copyFrom(*this);
    return copy;
}

void CphaseShift::execute(CAbasePrj& projector)
{
    projector.getDrawer().drawPhaseShift(*this);
}

// --- creation ---

const TcreateFn* creationTable()
{
    // The order must follow the T_PRJOT ids from T_PRJOT_LINE onward, because createObject indexes
    // by the id minus T_PRJOT_LINE.
    static const TcreateFn table[] = { &Cline::create, &Cellipse::create, &Crectangle::create,
        &Cimg::create, &CgrayCode::create, &CphaseShift::create };
    return table;
}

Cobject* createObject(int typeId)
{
    // Ids outside the range give null; a valid id gives a new object that the caller owns.
    if (typeId < Cobject::Ctransl::T_PRJOT_LINE || typeId > Cobject::Ctransl::T_PRJOT_PHASESHIFT)
        return nullptr;
    return creationTable()[typeId - Cobject::Ctransl::T_PRJOT_LINE]();
}

} // namespace MdrwProjector
