/*
 * Implements the recording drawer and the fake projector. Each draw method forwards to draw, which
 * stores the operation name and the command's address. The projector records its calls and keeps a
 * page count, a sequence number and an exec counter. Tests script it through capacity, colorCaps,
 * restoreAnswer and Brightness.
 */
#include "testProjector.h"

#include "Cimage.h"
#include "stdEmpty.h"
#include "testCallText.h"

void TrecordingDrawer::draw(const char* operation, const void* command)
{
    // Only the address is kept, so a test may read the command only while the caller's object
    // exists.
    calls.push_back({ operation, command });
    // The call is stored before the throw, so refused draws are recorded too; the refuse text
    // becomes the error's argument.
    if (!refuse.empty())
        CORE_THROW(CthrowProj(CthrowProj::ERR_PRJOBJECT, std::c_empty) << refuse);
}

void TrecordingDrawer::drawPhaseShift(MdrwProjector::CphaseShift& command)
{
    draw("drawPhaseShift", &command);
}
void TrecordingDrawer::drawGrayCode(MdrwProjector::CgrayCode& command)
{
    draw("drawGrayCode", &command);
}
void TrecordingDrawer::drawImage(MdrwProjector::Cimg& command)
{
    draw("drawImage", &command);
}
void TrecordingDrawer::drawRectangle(MdrwProjector::Crectangle& command)
{
    draw("drawRectangle", &command);
}
void TrecordingDrawer::drawEllipse(MdrwProjector::Cellipse& command)
{
    draw("drawEllipse", &command);
}
void TrecordingDrawer::drawLine(MdrwProjector::Cline& command)
{
    draw("drawLine", &command);
}

TfakeProjector::TfakeProjector(short capacity_, int colorCaps_, const std::string& deviceName)
    : CAbasePrj("fakeProjector")
    , capacity(capacity_)
    , colorCaps(colorCaps_)
    , m_deviceName(deviceName)
{
    // Brightness is a property token limited to 0–100.
    appendToken("Brightness", brightness, 0, 100);
}

TfakeProjector::~TfakeProjector()
{
    if (journal)
        journal->push_back("destroyed");
}

void TfakeProjector::dvInitialize()
{
    record("dvInitialize");
    m_initialized = true;
}

void TfakeProjector::dvDeinitialize()
{
    record("dvDeinitialize");
    m_initialized = false;
}

int TfakeProjector::prjColorCaps() const
{
    record("prjColorCaps");
    return colorCaps;
}

CprjDrawer& TfakeProjector::getDrawer()
{
    record("getDrawer");
    return drawer;
}

void TfakeProjector::prjClear()
{
    record("prjClear");
}
void TfakeProjector::prjClearInv()
{
    record("prjClearInv");
}
bool TfakeProjector::prj_pcpHasCodePage()
{
    record("prj_pcpHasCodePage");
    // The code-page answers are fixed: always present, with maximum level 10.
    return true;
}
int TfakeProjector::prj_pcpMaxLevel()
{
    record("prj_pcpMaxLevel");
    return 10;
}
void TfakeProjector::prj_pcpSetLevel(int level, bool flag)
{
    record(callText("prj_pcpSetLevel", level, flag));
}
void TfakeProjector::prj_pcpSetShift(double shift, bool flag)
{
    record(callText("prj_pcpSetShift", shift, flag));
}
void TfakeProjector::pmpSetSequence(short value)
{
    record(callText("pmpSetSequence", value));
    sequence = value;
}
short TfakeProjector::pmpGetSequence()
{
    record("pmpGetSequence");
    return sequence;
}
short TfakeProjector::pmpGetSequenceSize()
{
    record("pmpGetSequenceSize");
    // The size is one more than the page count: 2 pages give 3.
    return static_cast<short>(pages + 1);
}
void TfakeProjector::pmpClear()
{
    record("pmpClear");
    // Clearing zeroes the page count, so pmpEmpty then answers true.
    pages = 0;
}
bool TfakeProjector::pmpEmpty()
{
    record("pmpEmpty");
    return pages == 0;
}
short TfakeProjector::pmpCapacity()
{
    record("pmpCapacity");
    return capacity;
}
short TfakeProjector::pmpSize()
{
    record("pmpSize");
    return pages;
}
void TfakeProjector::pmpExLstAdd()
{
    record("pmpExLstAdd");
}
void TfakeProjector::pmpExLstInsert(short index)
{
    record(callText("pmpExLstInsert", index));
}
void TfakeProjector::pmpImageAdd(const Cimage& image)
{
    record(callText("pmpImageAdd", image.width(), image.height()));
    // Only the image size is recorded, and each add raises the page count by one.
    ++pages;
}
void TfakeProjector::pmpImageInsert(short index, const Cimage& image)
{
    record(callText("pmpImageInsert", index, image.width(), image.height()));
    // The index is only recorded; the count rises as for an add.
    ++pages;
}
void TfakeProjector::pmpExecReset()
{
    record("pmpExecReset");
    // Restarts the exec counter that pmpExecNext compares with capacity.
    execNextCount = 0;
}
bool TfakeProjector::pmpExecNext()
{
    record("pmpExecNext");
    ++execNextCount;
    // The counter rises before the comparison. With capacity 3, the calls answer true, true,
    // false.
    return execNextCount < capacity;
}
bool TfakeProjector::pmpExecGoto(short index)
{
    record(callText("pmpExecGoto", index));
    // Only the upper bound is checked, so any index below capacity, negative ones too, is
    // accepted.
    return index < capacity;
}
void TfakeProjector::pmpPrstSave(std::string name)
{
    // The brackets make an empty name visible as "[]" in the record.
    record("pmpPrstSave [" + name + "]");
}
bool TfakeProjector::pmpPrstRestore(std::string name)
{
    record("pmpPrstRestore [" + name + "]");
    // The answer is the scripted restoreAnswer, whatever the name.
    return restoreAnswer;
}
void TfakeProjector::pmpPrstClear(std::string name)
{
    record("pmpPrstClear [" + name + "]");
}
