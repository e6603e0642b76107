/*
 * Checks how the motion part of a scene document is written and read: the object-tool matrix, each
 * movement's type, id, object flag, tool-base matrix, hardware reference and axle calibrations. A
 * scene is written, turned into document text and read into a second scene with the same hardware,
 * while the helpers below build hand-made elements to probe single rules. Matrix texts need
 * exactly sixteen numbers, only the first motion element is read, and unknown types, other
 * calibration models and unfitting hardware are skipped. A second object movement or an unusable
 * calibration fails with a scan error and keeps what was built before; update_xml changes only
 * matrices and calibrations of axes already present.
 */
#include "scn/Cmovement_io.h"

#include "CxmlNode.h"
#include "cal/CcalCameraCap.h"
#include "cal/CcalMotionLin.h"
#include "cal/CcalMotionRot.h"
#include "cal/Ccal_io.h"
#include "scn/ChardwareMotionAxis.h"
#include "scn/ChardwareMotionCtrl.h"
#include "scn/CmovementForeignHand.h"
#include "scn/CmovementManager.h"
#include "scn/CmovementSelfAutomatic.h"
#include "scn/CscanThrow.h"
#include "testSceneXml.h"

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

using namespace scan;
using testSceneXml::buildHardware;
using testSceneXml::parse;
using testSceneXml::scanError;
using testSceneXml::Thardware;
using Tmatrix = Cmovement::Tmatrix;

namespace {

Tmatrix someMatrix(double seed)
{
    // The top three rows get sines scaled per column by 10^(c-2), from 0.01 in column 0 to 10 in
    // the translation column, so entries span several magnitudes; the bottom row keeps its
    // default.
    Tmatrix m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            m(r, c) = std::sin(seed + 4 * r + c) * std::pow(10.0, c - 2);
    return m;
}

void expectNear11(const Tmatrix& expected, const Tmatrix& actual)
{
    // The tolerance is relative, 1e-10 times the expected magnitude but never below 1e-10; an
    // expected 8.4 allows 8.4e-10.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(
                expected(r, c), actual(r, c), 1e-10 * std::max(1.0, std::abs(expected(r, c))))
                << r << "," << c;
}

// Apart from d, all values are fixed, so linear axes built from it differ only in the value the
// caller passes.
CcalMotionLin linear(double d)
{
    CcalMotionLin m;
    m.setAlpha(0.25);
    m.setA(12.5);
    m.setD(d);
    m.setTheta(-0.5);
    return m;
}

CcalMotionRot rotary(double theta)
{
    CcalMotionRot m;
    m.setAlpha(-1.25);
    m.setA(3);
    m.setD(40);
    m.setTheta(theta);
    return m;
}

// A "movement" element of an automatic movement with axles of these calibration types (empty:
// the axle has no "calibration"); each axle's id is `axleId`.
std::string automaticElement(const std::vector<std::string>& types, const std::string& axleId = "",
    const std::string& object = "")
{
    std::string text = "<movement type=\"MovementSelfAutomatic\" id=\"auto\"";
    if (!object.empty())
        text += " object=\"" + object + "\"";
    text += ">";
    for (const std::string& type : types) {
        text += "<axle id=\"" + axleId + "\">";
        // The three names written inline get fixed values with theta set to the number of axles,
        // e.g. 3 for three types; "NoSuchModel" gets the same text, and reading it fails below.
        if (type == "CcalMotionLin" || type == "CcalMotionRot" || type == "NoSuchModel") {
            text += "<calibration type=\"" + type + "\"><alpha>0.5</alpha><a>1</a><d>2</d><theta>"
                + std::to_string(types.size()) + "</theta></calibration>";
        } else if (!type.empty()) {
            // Any other model with its complete values, as the calibration writer gives them.
            const std::unique_ptr<Ccal_base> model(Ccal_base::createByName(type.c_str()));
            CxmlNode holder("axle");
            Ccal_io::write_xml(holder, *model);
            const std::string document = testSceneXml::documentText(holder);
            // The writer's output is taken from the calibration tag up to the closing axle tag,
            // leaving out the holder element around it.
            const std::size_t from = document.find("<calibration");
            text += document.substr(from, document.rfind("</axle>") - from);
        }
        text += "</axle>";
    }
    return text + "</movement>";
}

std::unique_ptr<CxmlNode> sceneDocument(const std::string& content)
{
    return parse("<scene>" + content + "</scene>");
}

std::string motion(const std::string& movements, const std::string& objectTool = "")
{
    // The matrix_to element, when given, goes before the movements.
    return "<motion>"
        + (objectTool.empty() ? std::string() : "<matrix_to>" + objectTool + "</matrix_to>")
        + movements + "</motion>";
}

} // namespace

TEST(Cmovement_io, NamesTheElements)
{
    // The element and transform names are pinned, since written documents depend on them.
    EXPECT_STREQ("World2Base", Cmovement_io::trNameWorldBasis());
    EXPECT_STREQ("Tool2Object", Cmovement_io::trNameObjectTool());
    EXPECT_STREQ("motion", Cmovement_io::xmlMovement());
    EXPECT_STREQ("matrix_to", Cmovement_io::xmlMatrixTO());
    EXPECT_STREQ("matrix_wb", Cmovement_io::xmlMatrixWB());
    EXPECT_STREQ("type", Cmovement_io::xmlType());
}

TEST(Cmovement_io, ASceneWrittenAndReadBackKeepsItsMovements)
{
    Cscene scene;
    const Thardware hw = buildHardware(scene);
    ASSERT_TRUE(hw.axisX && hw.axisY);
    CmovementManager& movements = scene.getMovementManager();
    auto* hand
        = static_cast<CmovementForeignHand*>(movements.createObject("MovementForeignHand", "hand"));
    auto* automatic = static_cast<CmovementSelfAutomatic*>(
        movements.createObject("MovementSelfAutomatic", "auto"));
    ASSERT_NE(nullptr, movements.createObject("MovementSelfAutomatic", "bare"));
    hand->setHardware(static_cast<ChardwareMotionCtrl*>(hw.controller));
    hand->setToolBaseMatrix(someMatrix(1));
    automatic->insertLinearAxis();
    automatic->insertRotationAxis();
    // Three axes, the last without hardware, each with its own calibration, plus a third movement
    // with no axes cover the empty cases.
    automatic->insertLinearAxis();
    automatic->setHardware(0, static_cast<ChardwareMotionAxis&>(*hw.axisX));
    automatic->setHardware(1, static_cast<ChardwareMotionAxis&>(*hw.axisY));
    automatic->setCalibration(0, linear(123.456789012345));
    automatic->setCalibration(1, rotary(-2.5e-7));
    automatic->setCalibration(2, linear(-1e5));
    automatic->setToolBaseMatrix(someMatrix(2));
    movements.setMovementObject(automatic);
    movements.setObjectToolMatrix(someMatrix(3));

    CxmlNode root("scene");
    Cmovement_io::write_xml(root, scene);
    const std::string text = testSceneXml::documentText(root);
    // The writer uses ten decimals and a three-digit exponent, as the searched text shows.
    EXPECT_NE(std::string::npos, text.find("1.0000000000e+000 ")) << text;
    // The object flag is written on the object movement only.
    EXPECT_EQ(text.find("object="), text.rfind("object="));

    Cscene back;
    buildHardware(back);
    // The hardware is built again in the second scene so the hardware ids written for the
    // movements resolve to its devices.
    Cmovement_io::read_xml(*testSceneXml::throughDocument(root), back);
    const CmovementManager& read = back.getMovementManager();
    expectNear11(someMatrix(3), read.getObjectToolMatrix());
    ASSERT_EQ(3u, read.size());
    // Movements come back in writing order, and the object mark returns to the same one.
    const std::vector<Cmovement*> list(read.begin(), read.end());
    EXPECT_EQ("hand", list[0]->getID());
    EXPECT_EQ("auto", list[1]->getID());
    EXPECT_EQ("bare", list[2]->getID());
    EXPECT_EQ(list[1], read.getMovementObject());
    EXPECT_STREQ("Parameter", list[1]->prGetName().c_str());

    auto* handBack = dynamic_cast<CmovementForeignHand*>(list[0]);
    ASSERT_NE(nullptr, handBack);
    EXPECT_EQ(back.searchHardwareId("ctrl"), handBack->getHardware());
    expectNear11(someMatrix(1), handBack->getToolBaseMatrix());

    auto* autoBack = dynamic_cast<CmovementSelfAutomatic*>(list[1]);
    ASSERT_NE(nullptr, autoBack);
    expectNear11(someMatrix(2), autoBack->getToolBaseMatrix());
    ASSERT_EQ(3u, autoBack->size());
    EXPECT_EQ(back.searchHardwareId("ax"), autoBack->getHardware(0));
    EXPECT_EQ(back.searchHardwareId("ay"), autoBack->getHardware(1));
    // The axis written without hardware reads back with none.
    EXPECT_EQ(nullptr, autoBack->getHardware(2));
    const CcalMotion* expected[] = { &automatic->getCalibration(0), &automatic->getCalibration(1),
        &automatic->getCalibration(2) };
    for (unsigned k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const CcalMotion& got = autoBack->getCalibration(k);
        EXPECT_EQ(expected[k]->clType(), got.clType());
        // Tolerances are relative to each value, so the tiny rotary theta of -2.5e-7 is still
        // checked closely.
        EXPECT_NEAR(expected[k]->alpha(), got.alpha(), 1e-10 * std::abs(expected[k]->alpha()));
        EXPECT_NEAR(expected[k]->a(), got.a(), 1e-10 * std::abs(expected[k]->a()));
        EXPECT_NEAR(expected[k]->d(), got.d(), 1e-10 * std::abs(expected[k]->d()));
        EXPECT_NEAR(expected[k]->theta(), got.theta(), 1e-10 * std::abs(expected[k]->theta()));
    }
    EXPECT_EQ(0u, dynamic_cast<CmovementSelfAutomatic&>(*list[2]).size());
}

TEST(Cmovement_io, MatrixTextsNeedExactly16Numbers)
{
    const std::string ones = "1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1";
    // Fixed, exponent and leading-point notations pass, as does a trailing line break or space; a
    // missing or extra number, a letter or a comma fails with error 26, whose message names the
    // element in parentheses.
    const struct
    {
        const char* name;
        std::string objectTool;
        std::string toolBase;
        int error; // -1: reads
        const char* parameter;
    } cases[] = {
        { "16 numbers and a line break", ones + "\n", "2.5e+0 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n", -1,
            "" },
        { "any notation and exponent width",
            "1.0000000000e+000 0 0 0 0 1E0 0 0 0 0 .1e1 0 0 0 0 1 ", "", -1, "" },
        { "15 numbers", "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0", "", 26, "(matrix_to)" },
        { "17 numbers", ones + " 0", "", 26, "(matrix_to)" },
        { "16 numbers and a letter", ones + " x", "", 26, "(matrix_to)" },
        { "a comma", "1,0 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1", "", 26, "(matrix_to)" },
        { "bad tool-base matrix", ones, ones + " 1", 26, "(matrix_wb)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string movement = "<movement type=\"MovementForeignHand\" id=\"h\">";
        if (!c.toolBase.empty())
            movement += "<matrix_wb>" + c.toolBase + "</matrix_wb>";
        movement += "</movement>";
        const auto root = sceneDocument(motion(movement, c.objectTool));
        Cscene scene;
        const auto error = scanError([&] { Cmovement_io::read_xml(*root, scene); });
        EXPECT_EQ(c.error, error.first);
        EXPECT_NE(std::string::npos, error.second.find(c.parameter)) << error.second;
        // Every successful case gives an identity object-tool text, and only the first case sets a
        // tool-base text, whose first entry is 2.5.
        if (c.error == -1) {
            EXPECT_EQ(Tmatrix(), scene.getMovementManager().getObjectToolMatrix());
            const Cmovement* hand = scene.searchMovement("h");
            ASSERT_NE(nullptr, hand);
            Tmatrix expected;
            if (!c.toolBase.empty())
                expected(0, 0) = 2.5;
            EXPECT_EQ(expected, hand->getToolBaseMatrix());
        }
    }
}

TEST(Cmovement_io, ReadsOnlyTheFirstMotionAndNothingWithoutOne)
{
    Cscene scene;
    scene.getMovementManager().setObjectToolMatrix(someMatrix(4));
    // A document without a motion element leaves the scene untouched, matrix included.
    Cmovement_io::read_xml(*sceneDocument("<other/>"), scene);
    EXPECT_EQ(someMatrix(4), scene.getMovementManager().getObjectToolMatrix());
    EXPECT_EQ(0u, scene.getMovementManager().size());

    // Without "matrix_to" the object-tool matrix becomes the identity.
    Cmovement_io::read_xml(
        *sceneDocument(motion("<movement type=\"MovementForeignHand\" id=\"first\"/>")
            + motion("<movement type=\"MovementForeignHand\" id=\"second\"/>")),
        scene);
    EXPECT_EQ(Tmatrix(), scene.getMovementManager().getObjectToolMatrix());
    // Of the two motion elements only the first is read, so one movement results.
    ASSERT_EQ(1u, scene.getMovementManager().size());
    EXPECT_NE(nullptr, scene.searchMovement("first"));
}

TEST(Cmovement_io, ASecondObjectMovementFailsAndTheFirstStays)
{
    // The object flag counts only when its text is "true" in any letter case: "1" and "yes" mark
    // nothing. When both flags are set, the second fails with error 25 and the first mark stays;
    // both movements exist in every case.
    const struct
    {
        const char* first;
        const char* second;
        int error;
        const char* object; // id of the object movement afterwards
    } cases[] = {
        { "TRUE", "true", 25, "m1" },
        { "1", "True", -1, "m2" },
        { "false", "yes", -1, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " " + c.second);
        const auto root = sceneDocument(
            motion(std::string("<movement type=\"MovementForeignHand\" id=\"m1\" object=\"")
                + c.first + "\"/><movement type=\"MovementForeignHand\" id=\"m2\" object=\""
                + c.second + "\"/>"));
        Cscene scene;
        EXPECT_EQ(c.error, scanError([&] { Cmovement_io::read_xml(*root, scene); }).first);
        // What was created before the failure stays.
        EXPECT_EQ(2u, scene.getMovementManager().size());
        const Cmovement* object = scene.getMovementManager().getMovementObject();
        EXPECT_EQ(std::string(c.object), object == nullptr ? std::string() : object->getID());
    }
}

TEST(Cmovement_io, SkipsUnknownTypesAndAxlesOfOtherModels)
{
    Cscene scene;
    const Thardware hw = buildHardware(scene);
    const auto root = sceneDocument(motion("<movement type=\"Robot\" id=\"r\"/>"
        + automaticElement({ "CcalMotionRot", "CcalCameraCap", "CcalMotionLin" }, "ax")
        + "<movement type=\"MovementForeignHand\" id=\"h\"><hardware id=\"laser\"/></movement>"
        + "<movement type=\"MovementForeignHand\" id=\"h2\"><hardware id=\"ctrl\"/></movement>"));
    // The unknown type "Robot" is skipped, and the axle with the camera calibration is dropped, so
    // the automatic movement keeps two axes in document order; theta is 3 because three axles were
    // written.
    Cmovement_io::read_xml(*root, scene);
    ASSERT_EQ(3u, scene.getMovementManager().size());
    EXPECT_EQ(nullptr, scene.searchMovement("r"));
    auto* automatic = dynamic_cast<CmovementSelfAutomatic*>(scene.searchMovement("auto"));
    ASSERT_NE(nullptr, automatic);
    ASSERT_EQ(2u, automatic->size());
    EXPECT_EQ(12, automatic->getCalibration(0).clType());
    EXPECT_EQ(11, automatic->getCalibration(1).clType());
    EXPECT_DOUBLE_EQ(3.0, automatic->getCalibration(1).theta());
    // All axles name "ax"; the first resolves to the X axis.
    EXPECT_EQ(hw.axisX, automatic->getHardware(0));
    // A foreign hand takes a motion controller only.
    EXPECT_EQ(
        nullptr, dynamic_cast<CmovementForeignHand&>(*scene.searchMovement("h")).getHardware());
    EXPECT_EQ(hw.controller,
        dynamic_cast<CmovementForeignHand&>(*scene.searchMovement("h2")).getHardware());
}

TEST(Cmovement_io, AxlesNamingNoAxisGetNoHardware)
{
    Cscene scene;
    buildHardware(scene);
    for (const char* id : { "laser", "c0", "nothing", "" }) {
        SCOPED_TRACE(id);
        CmovementSelfAutomatic movement("m");
        // Ids naming other hardware, nothing known, or nothing at all still create the axis, just
        // without hardware.
        Cmovement_io::read_xml(*parse(automaticElement({ "CcalMotionLin" }, id)), movement, scene);
        ASSERT_EQ(1u, movement.size());
        EXPECT_EQ(nullptr, movement.getHardware(0));
    }
}

TEST(Cmovement_io, UnusableAxleCalibrationsFail)
{
    Cscene scene;
    // An axle with no calibration and one naming an unknown model both fail with error 24; the
    // axis read before the failure remains, and the message holds the given text.
    const struct
    {
        std::vector<std::string> types;
        unsigned axes; // axes made before the failure
        const char* parameter;
    } cases[] = {
        { { "CcalMotionLin", "" }, 1, "ersetllt" },
        { { "CcalMotionRot", "NoSuchModel" }, 1, "NoSuchModel" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameter);
        CmovementSelfAutomatic movement("m");
        const auto error = scanError(
            [&] { Cmovement_io::read_xml(*parse(automaticElement(c.types)), movement, scene); });
        EXPECT_EQ(24, error.first);
        EXPECT_NE(std::string::npos, error.second.find(c.parameter)) << error.second;
        EXPECT_EQ(c.axes, movement.size());
    }
}

TEST(Cmovement_io, UpdateReplacesMatrixAndTheCalibrationsOfExistingAxes)
{
    Cscene scene;
    const Thardware hw = buildHardware(scene);
    CmovementSelfAutomatic movement("m");
    movement.insertLinearAxis();
    movement.insertLinearAxis();
    movement.setHardware(1, static_cast<ChardwareMotionAxis&>(*hw.axisY));
    movement.setToolBaseMatrix(someMatrix(5));

    const auto element
        = parse(automaticElement({ "CcalMotionRot", "CcalMotionLin", "CcalMotionRot" }, "ax"));
    Cmovement_io::update_xml(*element, static_cast<Cmovement&>(movement));
    ASSERT_EQ(2u, movement.size());
    EXPECT_EQ(12, movement.getCalibration(0).clType());
    EXPECT_EQ(11, movement.getCalibration(1).clType());
    EXPECT_DOUBLE_EQ(3.0, movement.getCalibration(0).theta());
    EXPECT_DOUBLE_EQ(2.0, movement.getCalibration(1).d());
    // Hardware stays; the absent matrix gives the identity.
    EXPECT_EQ(nullptr, movement.getHardware(0));
    EXPECT_EQ(hw.axisY, movement.getHardware(1));
    EXPECT_EQ(Tmatrix(), movement.getToolBaseMatrix());

    // An axle without calibration is skipped; one of another model fails.
    movement.setToolBaseMatrix(someMatrix(6));
    // The axle without calibration leaves axis 0 as the previous update set it, while axis 1 takes
    // the rotary model.
    Cmovement_io::update_xml(*parse(automaticElement({ "", "CcalMotionRot" })), movement);
    EXPECT_EQ(12, movement.getCalibration(0).clType());
    EXPECT_EQ(12, movement.getCalibration(1).clType());
    EXPECT_EQ(24, scanError([&] {
        Cmovement_io::update_xml(*parse(automaticElement({ "CcalCameraCap" })), movement);
    }).first);
}
