/*
 * Tests how Ccal_io writes calibration models to XML and reads them back. The helpers fill each
 * grouped model with seeded random values and flatten a model's values into a vector for
 * comparison. Others send a written element through document text and back, build hand-made
 * elements, and catch Ccal_io::Cthrow to return its id and message. The tests check the number
 * format, output under a decimal-comma locale, lookup of children by name, which texts count as
 * numbers, error ids and messages, and how a failed read leaves the calibrated flag.
 */
#include "cal/Ccal_io.h"

#include "CxmlNode.h"
#include "CxmlNode_io.h"
#include "cal/CcalCameraCap.h"
#include "cal/CcalCameraOpenCV.h"
#include "cal/CcalLaser.h"
#include "cal/CcalMotionLin.h"
#include "cal/CcalMotionRot.h"
#include "cal/CcalPrjCap.h"
#include "cal/CcalPrjPlanes.h"
#include "testLocale.h"

#include <clocale>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

namespace {

using Tmodel = std::unique_ptr<Ccal_base>;

// Every value a model holds, in a fixed order, to compare two models.
std::vector<double> values(const Ccal_base& m)
{
    std::vector<double> v;
    // Each cast is tested on its own, so a model that derives from several of these bases adds
    // every matching group in this fixed order, and a model that matches none gives an empty
    // vector.
    if (auto* g = dynamic_cast<const CpixelImageQuad*>(&m))
        v.insert(v.end(), { g->xpMax(), g->ypMax(), g->dxp(), g->dyp(), double(g->flip()) });
    if (auto* d = dynamic_cast<const CdistortionCap*>(&m))
        v.insert(v.end(),
            { d->A1(), d->A2(), d->A3(), d->B1(), d->B2(), d->C1(), d->C2(), d->r0(), d->bhpX(),
                d->bhpY() });
    if (auto* d = dynamic_cast<const CdistortionOpenCV*>(&m))
        v.insert(v.end(),
            { d->fx(), d->fy(), d->cx(), d->cy(), d->alpha(), d->skew(), d->k1(), d->k2(), d->k3(),
                d->p1(), d->p2() });
    if (auto* o = dynamic_cast<const CcameraParameter*>(&m)) {
        // The rotation follows from the angles.
        v.insert(v.end(),
            { o->c(), o->invC(), o->omega(), o->phi(), o->kappa(), o->centre().x, o->centre().y,
                o->centre().z });
    }
    if (auto* p = dynamic_cast<const CcalPrjPlanes*>(&m)) {
        v.insert(v.end(), { p->position().x, p->position().y, p->position().z });
        // Entries are added in index order, with the code turned into a double; every int32 code,
        // 2147483647 included, is exact as a double, so the comparison stays exact.
        for (std::size_t i = 0; i < p->count(); ++i)
            v.insert(v.end(),
                { double(p->codes()[i]), p->planes()[i].A, p->planes()[i].B, p->planes()[i].C,
                    p->planes()[i].D });
    }
    if (auto* l = dynamic_cast<const CcalLaser*>(&m))
        v.insert(v.end(),
            { l->plane().normal.x, l->plane().normal.y, l->plane().normal.z, l->plane().d });
    if (auto* j = dynamic_cast<const CcalMotion*>(&m))
        v.insert(v.end(), { j->alpha(), j->a(), j->d(), j->theta() });
    return v;
}

// Fills every field of a model with random values.
void fill(Ccal_base& m, std::mt19937& rng)
{
    // r(scale) gives a value in [-scale, scale), so a setting such as 0.005 + r(0.002) lies
    // between 0.003 and 0.007.
    std::uniform_real_distribution<double> u(-1, 1);
    auto r = [&](double scale) { return scale * u(rng); };
    if (auto* g = dynamic_cast<CpixelImageQuad*>(&m)) {
        g->setPixelSize(0.005 + r(0.002));
        // The sizes are floored to whole pixels, for example a width between 340 and 939.
        g->setImageSize(Cvector2<double>(640 + std::floor(r(300)), 480 + std::floor(r(200))));
        // Flip is true for about half of the draws.
        g->setFlip(u(rng) > 0);
    }
    if (auto* d = dynamic_cast<CdistortionCap*>(&m)) {
        d->setA1(r(1e-3));
        d->setA2(r(1e-6));
        d->setA3(r(1e-9));
        d->setB1(r(1e-4));
        d->setB2(r(1e-4));
        d->setC1(r(1e-5));
        d->setC2(r(1e-5));
        d->setR0(3 + r(1));
        d->setPrincipalPoint(r(0.1), r(0.1));
    }
    if (auto* d = dynamic_cast<CdistortionOpenCV*>(&m)) {
        d->setFx(1200 + r(100));
        d->setFy(1190 + r(100));
        d->setCx(640 + r(10));
        d->setCy(512 + r(10));
        d->setAlpha(r(0.01));
        d->setK1(r(0.1));
        d->setK2(r(0.01));
        d->setK3(r(0.001));
        d->setP1(r(0.001));
        d->setP2(r(0.001));
    }
    if (auto* o = dynamic_cast<CcameraParameter*>(&m)) {
        // c stays between -18 and -14, well away from zero, where invC would become infinite.
        o->setC(-16 + r(2));
        o->setAngles(r(3), r(1.5), r(3));
        o->setCentre(math::Cpoint3<double>(r(500), r(500), 500 + r(500)));
    }
    if (auto* p = dynamic_cast<CcalPrjPlanes*>(&m)) {
        p->setPosition(math::Cpoint3<double>(r(100), r(100), r(100)));
        // The codes cover negative, zero and the largest int32, so the write and read must keep
        // the full signed range.
        for (int32_t code : { -3, 0, 7, 2147483647 })
            p->append(code, { r(1), r(1), r(1), r(1000) });
    }
    if (auto* l = dynamic_cast<CcalLaser*>(&m))
        l->setPlane(math::Cplane3<double>(
            math::Cpoint3<double>(r(10), r(10), r(10)), math::Cdirec3<double>(r(1), r(1), 1)));
    if (auto* j = dynamic_cast<CcalMotion*>(&m)) {
        j->setAlpha(r(3));
        j->setA(r(300));
        j->setD(r(300));
        j->setTheta(r(3));
    }
}

// The model's "calibration" element written into a document and parsed again.
std::unique_ptr<CxmlNode> throughDocument(const Ccal_base& m)
{
    // write_xml adds a "calibration" child under this root; the tests later look for that child by
    // name.
    CxmlNode root("sensor");
    Ccal_io::write_xml(root, m);
    std::stringstream text;
    // Writing to text and parsing it again means the checks see numbers exactly as a file would
    // hold them.
    CxmlNode_io::write(text, root, CxmlNode_io::CxmlParams());
    auto back = std::make_unique<CxmlNode>();
    CxmlNode_io::read(text, *back, CxmlNode_io::CxmlParams());
    return back;
}

// An element "calibration" with these children (name, text).
std::unique_ptr<CxmlNode> element(const std::vector<std::pair<std::string, std::string>>& children,
    const std::string& name = "calibration")
{
    auto e = std::make_unique<CxmlNode>(name);
    // Children are inserted in the given order and duplicates are kept, which the tests on
    // first-match lookup rely on.
    for (const auto& c : children)
        e->insertNode(c.first, c.second);
    return e;
}

// Runs `read` and returns the failure's id and parameter text, or (0, "") without one.
std::pair<int, std::string> failure(const std::function<void()>& read)
{
    // Only Ccal_io::Cthrow is caught, so any other exception escapes and fails the test; a normal
    // return gives (0, "").
    try {
        read();
    } catch (const Ccal_io::Cthrow& e) {
        // The extended text has to name Ccal_io.cpp, so each caught failure must come from the
        // reader itself.
        EXPECT_NE(e.getExtErrStr(false).find("./source/cal/Ccal_io.cpp"), std::string::npos);
        return { e.getError(), e.getErrStr(false) };
    }
    return { 0, "" };
}

// Names that Ccal_base::createByName accepts, one for each model that writes value groups.
const char* const s_grouped[] = { "CcalCameraCap", "CcalCameraOpenCV", "CcalPrjPlanes",
    "CcalPrjCap", "CcalLaser", "CcalMotionLin", "CcalMotionRot" };

} // namespace

TEST(Ccal_io, EveryModelRoundTripsToElevenDigits)
{
    std::mt19937 rng(23);
    // One digit, a point, ten digits and a three-digit signed exponent, such as
    // "1.0000000000e-002": eleven significant digits.
    const std::regex shape(R"(^-?\d\.\d{10}e[+-]\d{3}$)");
    for (const char* name : s_grouped) {
        SCOPED_TRACE(name);
        Tmodel m(Ccal_base::createByName(name));
        fill(*m, rng);
        const auto root = throughDocument(*m);
        const CxmlNode* e = root->searchNode("calibration", nullptr);
        ASSERT_NE(e, nullptr);
        std::string type;
        ASSERT_TRUE(e->searchAttribute("type", type));
        EXPECT_EQ(type, name);

        // Every number has the file's shape.
        std::vector<const CxmlNode*> pending { e };
        int numbers = 0;
        while (!pending.empty()) {
            const CxmlNode* n = pending.back();
            pending.pop_back();
            for (const Cnode* child : n->ndGetChildList()) {
                const auto* node = static_cast<const CxmlNode*>(child);
                pending.push_back(node);
                const std::string& text = node->getNodeValue();
                // "Flip" is skipped because it is written as a word, not a number.
                if (!text.empty() && node->getNodeName() != "Flip") {
                    EXPECT_TRUE(std::regex_match(text, shape))
                        << node->getNodeName() << ": " << text;
                    ++numbers;
                }
            }
        }
        // More than three numbers shows that the walk actually reached the written values.
        EXPECT_GT(numbers, 3);

        // The copy is created from the "type" attribute, so that attribute must name a class that
        // createByName can build.
        Tmodel back(Ccal_base::createByName(type.c_str()));
        Ccal_io::read_xml(*e, *back);
        const std::vector<double> expected = values(*m), got = values(*back);
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t k = 0; k < got.size(); ++k)
            EXPECT_NEAR(got[k], expected[k], std::fabs(expected[k]) * 1e-10)
                << k; // derived values included
    }
}

TEST(Ccal_io, WritesTheSameBytesUnderADecimalComma)
{
    // Its decimal point is a comma, so any stream number formatting that follows the global C++
    // locale would write "0,5" instead of "0.5".
    struct TcommaPunct : std::numpunct<char>
    {
        char do_decimal_point() const override { return ','; }
    };
    // Both the C++ global locale and the C LC_NUMERIC category are switched, so the writer must
    // follow neither of them.
    const testLocale::CdecimalComma german;
    std::mt19937 rng(4);
    for (const char* name : s_grouped) {
        SCOPED_TRACE(name);
        Tmodel m(Ccal_base::createByName(name));
        fill(*m, rng);
        CxmlNode root("r");
        Ccal_io::write_xml(root, *m);
        std::stringstream plain;
        CxmlNode_io::write(plain, root, CxmlNode_io::CxmlParams());

        const std::locale previous
            = std::locale::global(std::locale(std::locale::classic(), new TcommaPunct));
        // The name is copied into a string because a later setlocale call may overwrite the text
        // that the returned pointer refers to.
        const std::string cNumeric = std::setlocale(LC_NUMERIC, nullptr);
        EXPECT_NE(nullptr, std::setlocale(LC_NUMERIC, german.name()));
        CxmlNode commaRoot("r");
        Ccal_io::write_xml(commaRoot, *m);
        std::stringstream comma;
        CxmlNode_io::write(comma, commaRoot, CxmlNode_io::CxmlParams());
        Tmodel back(Ccal_base::createByName(name));
        // Reading under the same locales must not throw; a throw here would fail the test.
        Ccal_io::read_xml(*commaRoot.searchNode("calibration", nullptr), *back);
        // The locales are restored in the reverse order of setting.
        std::setlocale(LC_NUMERIC, cNumeric.c_str());
        std::locale::global(previous);

        // Byte-for-byte equality with the output written under the default locale.
        EXPECT_EQ(comma.str(), plain.str());
        // Only the number of values is compared here; the exact values are covered by the
        // round-trip test.
        EXPECT_EQ(values(*back).size(), values(*m).size());
    }
}

// Base models with no value groups write only a "calibration" element that has a "type" attribute
// and no children.
TEST(Ccal_io, ModelsWithoutGroupsWriteTheTypeOnly)
{
    std::vector<Tmodel> models;
    models.emplace_back(new CcalCamera);
    models.emplace_back(new CcalCameraPixQuad);
    models.emplace_back(new CcalProjection);
    for (const Tmodel& m : models) {
        SCOPED_TRACE(m->clName());
        CxmlNode root("r");
        Ccal_io::write_xml(root, *m);
        ASSERT_EQ(root.ndGetChildList().size(), 1u);
        const CxmlNode* e = root.searchNode("calibration", nullptr);
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(e->ndGetChildList().empty());
        std::string type;
        EXPECT_TRUE(e->searchAttribute("type", type));
        EXPECT_EQ(type, m->clName());
        // Reading examines nothing, not even the element's name.
        const std::vector<double> before = values(*m);
        // The element has the wrong name and a bad value, yet the read neither throws nor changes
        // anything that values() reports.
        const auto other = element({ { "xp_max", "bad" } }, "other");
        EXPECT_NO_THROW(Ccal_io::read_xml(*other, *m));
        EXPECT_EQ(values(*m), before);
    }
}

// Surrounding whitespace is accepted; trailing text, a unit, a decimal comma, a second number or
// empty text all fail with ERR_NODEVALUE and a message naming the node.
TEST(Ccal_io, ReadsValuesByTheTextRules)
{
    // A laser element whose "A" holds the text of the case.
    const struct
    {
        const char* text;
        bool ok;
    } cases[] = {
        { " 0.5 ", true },
        { "\n1e-3\n", true },
        { "1.0mm", false },
        { "abc", false },
        { "", false },
        { "0,5", false },
        { "0.5 0.5", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto e = element({ { "A", c.text }, { "B", "0" }, { "C", "1" }, { "D", "-2" } });
        CcalLaser laser;
        const auto f = failure([&] { Ccal_io::read_xml(*e, laser); });
        if (c.ok) {
            EXPECT_EQ(f.first, 0);
            EXPECT_TRUE(laser.plane().isValid());
        } else {
            EXPECT_EQ(f.first, Ccal_io::Cthrow::ERR_NODEVALUE);
            EXPECT_EQ(f.second, "Der XML-Knoten 'A' besitzt keinen gültigen Wert.");
            // B, C and D are valid, yet after the failure on "A" the plane is still invalid, so no
            // partial plane is set.
            EXPECT_FALSE(laser.plane().isValid());
        }
    }
}

TEST(Ccal_io, FindsChildrenByNameAndTakesTheFirst)
{
    CcalMotionRot rot;
    // Children are found by name in any order and unknown names are ignored; for a repeated name
    // the first one wins, so "alpha" = 9 and "a" = "bad" are never parsed.
    const auto e = element({ { "theta", "4" }, { "other", "x" }, { "d", "3" }, { "a", "2" },
        { "alpha", "1" }, { "alpha", "9" }, { "a", "bad" } });
    Ccal_io::read_xml(*e, rot);
    EXPECT_EQ(rot.alpha(), 1);
    EXPECT_EQ(rot.a(), 2);
    EXPECT_EQ(rot.d(), 3);
    EXPECT_EQ(rot.theta(), 4);

    // Missing children and misnamed elements.
    const struct
    {
        const char* name;
        std::unique_ptr<CxmlNode> e;
        int id;
        std::string text;
    } cases[] = {
        { "no theta", element({ { "alpha", "1" }, { "a", "2" }, { "d", "3" } }), 24,
            "Der XML-Knoten 'theta' konnte nicht gefunden werden." },
        { "misnamed",
            element(
                { { "alpha", "1" }, { "a", "2" }, { "d", "3" }, { "theta", "4" } }, "Calibration"),
            24, "Der XML-Knoten 'calibration' konnte nicht gefunden werden." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CcalMotionLin lin;
        const auto f = failure([&] { Ccal_io::read_xml(*c.e, lin); });
        EXPECT_EQ(f.first, c.id);
        EXPECT_EQ(f.second, c.text);
    }
}

TEST(Ccal_io, ReadsTheGridSquareAndFlipAsAWord)
{
    // Builds a complete camera element with "Flip" only when the argument is not null; "dyp"
    // deliberately differs from "dxp".
    auto grid = [](const char* flip) {
        std::vector<std::pair<std::string, std::string>> children { { "xp_max", "640" },
            { "yp_max", "480" }, { "dxp", "0.01" }, { "dyp", "0.02" } };
        if (flip != nullptr)
            children.emplace_back("Flip", flip);
        for (const char* name : { "A1", "A2", "A3", "B1", "B2", "C1", "C2", "r0", "bhp_x", "bhp_y",
                 "OMEGA", "PHI", "KAPPA", "XO", "YO", "ZO" })
            children.emplace_back(name, "0");
        children.emplace_back("c", "-8");
        return element(children);
    };
    const struct
    {
        const char* flip;
        int id;
        bool value;
    } cases[] = { { nullptr, 0, false }, { "true", 0, true }, { " false ", 0, false },
        { "1", 25, false }, { "TRUE", 25, false }, { "", 25, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flip == nullptr ? "(absent)" : c.flip);
        CcalCameraCap cam;
        // The flag is preset to the opposite of the expected result, so an absent "Flip" is shown
        // to set false instead of keeping the old value.
        cam.setFlip(!c.value);
        const auto e = grid(c.flip);
        const auto f = failure([&] { Ccal_io::read_xml(*e, cam); });
        EXPECT_EQ(f.first, c.id);
        // The grid is applied before "Flip" and is square with the pitch of "dxp".
        EXPECT_EQ(cam.dxp(), 0.01);
        // dyp comes out as 0.01, the value of "dxp", not 0.02; this holds even when "Flip" fails,
        // because the grid is set first.
        EXPECT_EQ(cam.dyp(), 0.01);
        EXPECT_EQ(cam.xpMax(), 640);
        if (c.id == 0) {
            EXPECT_EQ(cam.flip(), c.value);
            EXPECT_EQ(cam.c(), -8);
        } else {
            EXPECT_EQ(f.second, "Der XML-Knoten 'Flip' besitzt keinen gültigen Wert.");
        }
    }
    // Written again, "dyp" holds dxp.
    CcalCameraCap cam;
    Ccal_io::read_xml(*grid(nullptr), cam);
    CxmlNode root("r");
    Ccal_io::write_xml(root, cam);
    const CxmlNode* e = root.searchNode("calibration", nullptr);
    // The written "dyp" repeats dxp, 0.01, in the eleven-digit format.
    EXPECT_EQ(e->searchNode("dyp", nullptr)->getNodeValue(), "1.0000000000e-002");
    // "dyp" is required and must hold a number.
    auto noDyp = grid(nullptr);
    // Although its value is not used, "dyp" is still parsed, so the text "x" fails.
    noDyp->searchNode("dyp", nullptr)->setNodeValue("x");
    EXPECT_EQ(failure([&] { Ccal_io::read_xml(*noDyp, cam); }).second,
        "Der XML-Knoten 'dyp' besitzt keinen gültigen Wert.");
}

TEST(Ccal_io, ReadsPlaneEntriesInDocumentOrder)
{
    // Builds a plane element whose "position" children are in z, x, y order, to show they are
    // found by name; a null code leaves out the attribute.
    auto planes = [](const std::vector<std::pair<const char*, std::vector<double>>>& entries,
                      bool position = true) {
        auto e = std::make_unique<CxmlNode>("calibration");
        if (position) {
            CxmlNode* p = e->insertNode("position", "");
            p->insertNode("z", "3");
            p->insertNode("x", "1");
            p->insertNode("y", "2");
        }
        for (const auto& entry : entries) {
            CxmlNode* n = e->insertNode("entry", "");
            if (entry.first != nullptr)
                n->insertAttribute("code", entry.first);
            const char* names[] = { "A", "B", "C", "D" };
            for (std::size_t k = 0; k < entry.second.size(); ++k)
                n->insertNode(names[k], std::to_string(entry.second[k]));
        }
        return e;
    };
    CcalPrjPlanes m;
    // This earlier entry is gone after the read, so reading replaces the list instead of adding to
    // it.
    m.append(99, { 1, 1, 1, 1 });
    // The codes " 5 " and "-1" are trimmed and parsed as signed integers.
    Ccal_io::read_xml(*planes({ { " 5 ", { 0, 0, 2, -4 } }, { "-1", { 1, 0, 0, 7 } } }), m);
    ASSERT_EQ(m.count(), 2u);
    EXPECT_EQ(m.codes(), (std::vector<int32_t> { 5, -1 }));
    // The plane is stored unnormalised: C = 2 and D = -4 stay as given.
    EXPECT_EQ(m.planes()[0].C, 2); // stored as read
    EXPECT_EQ(m.planes()[0].D, -4);
    EXPECT_EQ(m.position().x, 1);
    EXPECT_EQ(m.position().z, 3);
    EXPECT_TRUE(m.isCalibrated());

    const struct
    {
        const char* name;
        std::unique_ptr<CxmlNode> e;
        int id;
        const char* parameter;
        std::size_t kept;
    } cases[] = {
        { "no entry", planes({}), 24, "entry", 0 },
        { "no code", planes({ { "1", { 0, 0, 1, 0 } }, { nullptr, { 0, 0, 1, 0 } } }), 26, "code",
            1 },
        { "bad code", planes({ { "12a", { 0, 0, 1, 0 } } }), 25, "code", 0 },
        { "code out of range", planes({ { "4294967296", { 0, 0, 1, 0 } } }), 25, "code", 0 },
        { "no D", planes({ { "1", { 0, 0, 1 } } }), 24, "D", 0 },
        { "no position", planes({ { "1", { 0, 0, 1, 0 } } }, false), 24, "position", 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CcalPrjPlanes model;
        // Kept counts of 0 show that this prior entry is removed even when reading fails.
        model.append(99, { 1, 1, 1, 1 });
        const auto f = failure([&] { Ccal_io::read_xml(*c.e, model); });
        EXPECT_EQ(f.first, c.id);
        EXPECT_NE(f.second.find(std::string("'") + c.parameter + "'"), std::string::npos)
            << f.second;
        EXPECT_EQ(model.count(), c.kept);
        EXPECT_FALSE(model.isCalibrated());
    }

    // An empty plane list is written with "position" only, which does not read back.
    CcalPrjPlanes empty;
    empty.setPosition(math::Cpoint3<double>(1, 2, 3));
    CxmlNode root("r");
    Ccal_io::write_xml(root, empty);
    const CxmlNode* e = root.searchNode("calibration", nullptr);
    ASSERT_EQ(e->ndGetChildList().size(), 1u);
    EXPECT_NE(e->searchNode("position", nullptr), nullptr);
    // Writing an empty list does not produce a document that can be read back, because at least
    // one entry is required.
    EXPECT_EQ(failure([&] { Ccal_io::read_xml(*e, empty); }).first, 24);
}

TEST(Ccal_io, ReadsTheLaserPlaneWithAUnitNormal)
{
    CcalLaser laser;
    // The normal (0, 0, 2) is scaled to (0, 0, 1), but d stays -4 instead of being divided by 2.
    Ccal_io::read_xml(*element({ { "A", "0" }, { "B", "0" }, { "C", "2" }, { "D", "-4" } }), laser);
    EXPECT_EQ(laser.plane().normal.x, 0);
    EXPECT_EQ(laser.plane().normal.y, 0);
    EXPECT_EQ(laser.plane().normal.z, 1);
    EXPECT_EQ(laser.plane().d, -4);

    // A plane written by the system reads back unchanged.
    CcalLaser written;
    // The normal is already of unit length, so the exact comparison after the round trip holds.
    written.setPlane(math::Cplane3<double>(math::Cdirec3<double>(0.6, 0, 0.8), 12.5));
    CxmlNode root("r");
    Ccal_io::write_xml(root, written);
    CcalLaser back;
    Ccal_io::read_xml(*root.searchNode("calibration", nullptr), back);
    EXPECT_EQ(values(back), values(written));
}

TEST(Ccal_io, ACompleteReadCalibratesALightSource)
{
    std::mt19937 rng(8);
    // The three light-source models that track a calibrated flag.
    for (const char* name : { "CcalPrjPlanes", "CcalPrjCap", "CcalLaser" }) {
        SCOPED_TRACE(name);
        Tmodel m(Ccal_base::createByName(name));
        fill(*m, rng);
        CxmlNode root("r");
        Ccal_io::write_xml(root, *m);
        const CxmlNode& e = *root.searchNode("calibration", nullptr);

        Tmodel fresh(Ccal_base::createByName(name));
        EXPECT_FALSE(fresh->isCalibrated());
        Ccal_io::read_xml(e, *fresh);
        EXPECT_TRUE(fresh->isCalibrated());

        // A failed read leaves the flag as it was, false or true.
        CxmlNode broken("other");
        Tmodel uncalibrated(Ccal_base::createByName(name));
        EXPECT_THROW(Ccal_io::read_xml(broken, *uncalibrated), Ccal_io::Cthrow);
        EXPECT_FALSE(uncalibrated->isCalibrated());
        CxmlNode empty("calibration");
        // An empty "calibration" element throws, and the flag set by the earlier successful read
        // stays true.
        EXPECT_THROW(Ccal_io::read_xml(empty, *fresh), Ccal_io::Cthrow);
        EXPECT_TRUE(fresh->isCalibrated());
    }
}
