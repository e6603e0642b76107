/*
 * Reads and writes calibration models as an XML element named "calibration", whose children carry
 * the model's numbers. read_xml picks readers by the model's type code and a dynamic_cast, and
 * fills fields one by one. It throws a Cthrow naming the first child, attribute or value it cannot
 * use, and whatever was read before the throw stays in the model. write_xml appends a new element
 * with a type attribute holding the class name, and writes children under the names the readers
 * look for.
 */
#include "cal/Ccal_io.h"

#include "CxmlNode.h"
#include "cal/CcalCameraCap.h"
#include "cal/CcalCameraOpenCV.h"
#include "cal/CcalLaser.h"
#include "cal/CcalMotion.h"
#include "cal/CcalPrjCap.h"
#include "cal/CcalPrjPlanes.h"
#include "xmlNumberText.h"

CORE_THROW_DEFINE(Ccal_io::Cthrow, Cthrow, CthrowBase)

const CbaseTransl::TtabTransl Ccal_io::Cthrow::errStr[] = {
    { 24, "Ccal_io::Cthrow::ERR_NOTFOUND", "Der XML-Knoten '%0' konnte nicht gefunden werden." },
    { 25, "Ccal_io::Cthrow::ERR_NODEVALUE", "Der XML-Knoten '%0' besitzt keinen gültigen Wert." },
    { 26, "Ccal_io::Cthrow::ERR_NOATTRIBUTE",
        "Der XML-Knoten besitzt kein Attribut mit der Bezeichnung '%0'." },
    { 0, nullptr, nullptr },
};

namespace {

using Cthrow = Ccal_io::Cthrow;

// read_xml insists on this node name and write_xml creates it.
const char* const s_element = "calibration";

// --- reading --------------------------------------------------------------------------------

const CxmlNode& child(const CxmlNode& parent, const char* name)
{
    // A missing child throws ERR_NOTFOUND with its name instead of returning null.
    const CxmlNode* node = parent.searchNode(name, nullptr);
    if (node == nullptr)
        CORE_THROW(Cthrow(Cthrow::ERR_NOTFOUND, std::c_empty) << name);
    return *node;
}

// Text that readNumber rejects throws ERR_NODEVALUE with the child's name; a missing child has
// already failed inside child.
double number(const CxmlNode& parent, const char* name)
{
    double value = 0;
    if (!scan::readNumber(child(parent, name).getNodeValue(), value))
        CORE_THROW(Cthrow(Cthrow::ERR_NODEVALUE, std::c_empty) << name);
    return value;
}

// "true" or "false" in lower case, white space around it allowed.
bool flag(const std::string& text, const char* name)
{
    // " true\n" trims to "true"; "True", "1" or a blank value throw ERR_NODEVALUE with the given
    // name.
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    const std::string word
        = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    if (word == "true")
        return true;
    if (word != "false")
        CORE_THROW(Cthrow(Cthrow::ERR_NODEVALUE, std::c_empty) << name);
    return false;
}

void readPixelGrid(const CxmlNode& e, CpixelImageQuad& grid)
{
    const double xpMax = number(e, "xp_max");
    const double ypMax = number(e, "yp_max");
    const double dxp = number(e, "dxp");
    // Required and checked, but the grid is square: dxp gives both pitches.
    number(e, "dyp");
    grid.setPixelSize(dxp);
    grid.setImageSize(Cvector2<double>(xpMax, ypMax));
    // Flip is optional and means false when absent, but when present it must be a valid flag.
    const CxmlNode* flip = e.searchNode("Flip", nullptr);
    grid.setFlip(flip != nullptr && flag(flip->getNodeValue(), "Flip"));
}

void readPolynomial(const CxmlNode& e, CdistortionCap& d)
{
    // All ten children are required; if one is missing, the setters called before it have already
    // changed d.
    d.setA1(number(e, "A1"));
    d.setA2(number(e, "A2"));
    d.setA3(number(e, "A3"));
    d.setB1(number(e, "B1"));
    d.setB2(number(e, "B2"));
    d.setC1(number(e, "C1"));
    d.setC2(number(e, "C2"));
    d.setR0(number(e, "r0"));
    const double bhpX = number(e, "bhp_x");
    const double bhpY = number(e, "bhp_y");
    d.setPrincipalPoint(bhpX, bhpY);
}

void readOpenCV(const CxmlNode& e, CdistortionOpenCV& d)
{
    d.setFx(number(e, "fx"));
    d.setFy(number(e, "fy"));
    d.setCx(number(e, "cx"));
    d.setCy(number(e, "cy"));
    d.setAlpha(number(e, "alpha"));
    d.setK1(number(e, "k1"));
    d.setK2(number(e, "k2"));
    d.setK3(number(e, "k3"));
    d.setP1(number(e, "p1"));
    d.setP2(number(e, "p2"));
}

void readOrientation(const CxmlNode& e, CcameraParameter& o)
{
    o.setC(number(e, "c"));
    // The three angles are read first and then stored together through setAngles.
    const double omega = number(e, "OMEGA");
    const double phi = number(e, "PHI");
    const double kappa = number(e, "KAPPA");
    o.setAngles(omega, phi, kappa);
    const double x = number(e, "XO");
    const double y = number(e, "YO");
    const double z = number(e, "ZO");
    o.setCentre(math::Cpoint3<double>(x, y, z));
}

void readPlanes(const CxmlNode& e, CcalPrjPlanes& m)
{
    const CxmlNode& position = child(e, "position");
    math::Cpoint3<double> p = m.position();
    // The position is stored after each coordinate, so a failure on y leaves the new x in the
    // model.
    p.x = number(position, "x");
    m.setPosition(p);
    p.y = number(position, "y");
    m.setPosition(p);
    p.z = number(position, "z");
    m.setPosition(p);

    // The old entries are cleared only after the position has been read. At least one entry is
    // required, because child throws when there is none.
    m.clearPlanes();
    const CxmlNode* entry = &child(e, "entry");
    // Passing the previous entry to searchNode moves the loop on until searchNode returns null.
    for (; entry != nullptr; entry = e.searchNode("entry", entry)) {
        std::string text;
        // Each entry needs an integer code attribute and children A to D. Entries are appended in
        // document order, and a failure part way keeps the entries appended before it.
        if (!entry->searchAttribute("code", text))
            CORE_THROW(Cthrow(Cthrow::ERR_NOATTRIBUTE, std::c_empty) << "code");
        int32_t code = 0;
        if (!scan::readInteger(text, code))
            CORE_THROW(Cthrow(Cthrow::ERR_NODEVALUE, std::c_empty) << "code");
        CcalPrjPlanes::Tplane plane;
        plane.A = number(*entry, "A");
        plane.B = number(*entry, "B");
        plane.C = number(*entry, "C");
        plane.D = number(*entry, "D");
        m.append(code, plane);
    }
}

void readLaser(const CxmlNode& e, CcalLaser& m)
{
    const double a = number(e, "A");
    const double b = number(e, "B");
    const double c = number(e, "C");
    const double d = number(e, "D");
    math::Cplane3<double> plane;
    plane.set(a, b, c, d);
    m.setPlane(plane);
}

void readJoint(const CxmlNode& e, CcalMotion& m)
{
    m.setAlpha(number(e, "alpha"));
    m.setA(number(e, "a"));
    m.setD(number(e, "d"));
    m.setTheta(number(e, "theta"));
}

// --- writing --------------------------------------------------------------------------------

void put(CxmlNode& parent, const char* name, double value)
{
    parent.insertNode(name, scan::numberText(value));
}

void writePixelGrid(CxmlNode& e, const CpixelImageQuad& grid)
{
    put(e, "xp_max", grid.xpMax());
    put(e, "yp_max", grid.ypMax());
    put(e, "dxp", grid.dxp());
    // dyp is written with the dxp value, which matches the square grid the reader builds from dxp.
    put(e, "dyp", grid.dxp());
    // Flip is always written, in the lower-case form that flag accepts.
    e.insertNode("Flip", grid.flip() ? "true" : "false");
}

void writePolynomial(CxmlNode& e, const CdistortionCap& d)
{
    put(e, "A1", d.A1());
    put(e, "A2", d.A2());
    put(e, "A3", d.A3());
    put(e, "B1", d.B1());
    put(e, "B2", d.B2());
    put(e, "C1", d.C1());
    put(e, "C2", d.C2());
    put(e, "r0", d.r0());
    put(e, "bhp_x", d.bhpX());
    put(e, "bhp_y", d.bhpY());
}

void writeOpenCV(CxmlNode& e, const CdistortionOpenCV& d)
{
    put(e, "fx", d.fx());
    put(e, "fy", d.fy());
    put(e, "cx", d.cx());
    put(e, "cy", d.cy());
    put(e, "alpha", d.alpha());
    put(e, "k1", d.k1());
    put(e, "k2", d.k2());
    put(e, "k3", d.k3());
    put(e, "p1", d.p1());
    put(e, "p2", d.p2());
}

void writeOrientation(CxmlNode& e, const CcameraParameter& o)
{
    put(e, "c", o.c());
    put(e, "OMEGA", o.omega());
    put(e, "PHI", o.phi());
    put(e, "KAPPA", o.kappa());
    put(e, "XO", o.centre().x);
    put(e, "YO", o.centre().y);
    put(e, "ZO", o.centre().z);
}

void writePlanes(CxmlNode& e, const CcalPrjPlanes& m)
{
    CxmlNode* position = e.insertNode("position", std::string());
    put(*position, "x", m.position().x);
    put(*position, "y", m.position().y);
    put(*position, "z", m.position().z);
    // Writes one entry per stored code and plane pair, in list order, with the code as a decimal
    // attribute.
    for (std::size_t i = 0; i < m.count(); ++i) {
        CxmlNode* entry = e.insertNode("entry", std::string());
        entry->insertAttribute("code", std::to_string(m.codes()[i]));
        const CcalPrjPlanes::Tplane& plane = m.planes()[i];
        put(*entry, "A", plane.A);
        put(*entry, "B", plane.B);
        put(*entry, "C", plane.C);
        put(*entry, "D", plane.D);
    }
}

void writeLaser(CxmlNode& e, const CcalLaser& m)
{
    // The normal's components and d are written under the names whose values readLaser passes to
    // set.
    put(e, "A", m.plane().normal.x);
    put(e, "B", m.plane().normal.y);
    put(e, "C", m.plane().normal.z);
    put(e, "D", m.plane().d);
}

void writeJoint(CxmlNode& e, const CcalMotion& m)
{
    put(e, "alpha", m.alpha());
    put(e, "a", m.a());
    put(e, "d", m.d());
    put(e, "theta", m.theta());
}

// The model as the class its type code names, or null when it is not one.
template <class T, class M> T* as(M& model)
{
    return dynamic_cast<T*>(&model);
}

} // namespace

void Ccal_io::read_xml(const CxmlNode& e, Ccal_base& model)
{
    const int32_t type = model.clType();
    // Types outside this list return without reading, before the node name is even checked.
    const bool grouped
        = type == 4 || type == 5 || type == 7 || type == 8 || type == 9 || type == 11 || type == 12;
    if (!grouped)
        return;
    // A node with any other name throws ERR_NOTFOUND naming "calibration".
    if (e.getNodeName() != s_element)
        CORE_THROW(Cthrow(Cthrow::ERR_NOTFOUND, std::c_empty) << s_element);

    switch (type) {
    case 4:
        if (auto* m = as<CcalCameraCap>(model)) {
            // Camera types 4 and 5 set no calibrated flag here.
            readPixelGrid(e, *m);
            readPolynomial(e, *m);
            readOrientation(e, *m);
        }
        break;
    case 5:
        if (auto* m = as<CcalCameraOpenCV>(model)) {
            readPixelGrid(e, *m);
            readOpenCV(e, *m);
            readOrientation(e, *m);
        }
        break;
    case 7:
        if (auto* m = as<CcalPrjPlanes>(model)) {
            readPlanes(e, *m);
            // The file is where a light source gets its calibration: a complete read is one.
            m->setCalibrated();
        }
        break;
    case 8:
        if (auto* m = as<CcalPrjCap>(model)) {
            readPixelGrid(e, *m);
            readPolynomial(e, *m);
            readOrientation(e, *m);
            // Here, as for types 7 and 9, the flag is set only after every field has been read, so
            // a throw leaves it as it was.
            m->setCalibrated();
        }
        break;
    case 9:
        if (auto* m = as<CcalLaser>(model)) {
            readLaser(e, *m);
            m->setCalibrated();
        }
        break;
    default:
        // Only types 11 and 12 reach this branch, because the list above has filtered out the
        // rest.
        if (auto* m = as<CcalMotion>(model))
            readJoint(e, *m);
        break;
    }
}

void Ccal_io::write_xml(CxmlNode& parent, const Ccal_base& model)
{
    // The element is appended even for types that have no writer; it then holds only the type
    // attribute.
    CxmlNode* e = parent.insertNode(s_element, std::string());
    // read_xml does not consult this attribute; it goes by the model's own type code.
    e->insertAttribute("type", model.clName());
    switch (model.clType()) {
    case 4:
        if (auto* m = as<const CcalCameraCap>(model)) {
            writePixelGrid(*e, *m);
            writePolynomial(*e, *m);
            writeOrientation(*e, *m);
        }
        break;
    case 5:
        if (auto* m = as<const CcalCameraOpenCV>(model)) {
            writePixelGrid(*e, *m);
            writeOpenCV(*e, *m);
            writeOrientation(*e, *m);
        }
        break;
    case 7:
        if (auto* m = as<const CcalPrjPlanes>(model))
            writePlanes(*e, *m);
        break;
    case 8:
        if (auto* m = as<const CcalPrjCap>(model)) {
            writePixelGrid(*e, *m);
            writePolynomial(*e, *m);
            writeOrientation(*e, *m);
        }
        break;
    case 9:
        if (auto* m = as<const CcalLaser>(model))
            writeLaser(*e, *m);
        break;
    case 11:
    case 12:
        if (auto* m = as<const CcalMotion>(model))
            writeJoint(*e, *m);
        break;
    default:
        break;
    }
}
