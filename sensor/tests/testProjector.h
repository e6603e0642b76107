#pragma once

#include "CAbasePrj.h"
#include "CprjDrawer.h"
#include "scn/ChardwareProjector.h"

#include <string>
#include <vector>

// A drawer that records each drawing operation: its name and the command it was given.
class TrecordingDrawer : public CprjDrawer
{
public:
    struct Tcall
    {
        std::string operation;
        const void* command;
    };
    std::vector<Tcall> calls;
    /// When not empty, every drawing operation throws ERR_PRJOBJECT with this type name.
    std::string refuse;

    void drawPhaseShift(MdrwProjector::CphaseShift& command) override;
    void drawGrayCode(MdrwProjector::CgrayCode& command) override;
    void drawImage(MdrwProjector::Cimg& command) override;
    void drawRectangle(MdrwProjector::Crectangle& command) override;
    void drawEllipse(MdrwProjector::Cellipse& command) override;
    void drawLine(MdrwProjector::Cline& command) override;

private:
    void draw(const char* operation, const void* command);
};

// A projector driver for tests: a configurable pattern capacity and colour flags, a count of
// `pmpExecNext` calls, a record of every call with its arguments ("pmpExecGoto 3",
// "pmpPrstRestore []"), and a recording drawer. The simulated projector plug-in is built from
// the same source.
class TfakeProjector : public CAbasePrj
{
public:
    explicit TfakeProjector(
        short capacity = 8, int colorCaps = 6, const std::string& deviceName = "FakeProjector");
    ~TfakeProjector() override;

    const char* dvClassName() const override { return "TfakeProjector"; }
    const char* dvName() const override { return m_deviceName.c_str(); }
    bool dvInitialized() const override { return m_initialized; }
    void dvInitialize() override;
    void dvDeinitialize() override;

    int prjColorCaps() const override;
    CprjDrawer& getDrawer() override;
    void prjClear() override;
    void prjClearInv() override;
    bool prj_pcpHasCodePage() override;
    int prj_pcpMaxLevel() override;
    void prj_pcpSetLevel(int level, bool flag) override;
    void prj_pcpSetShift(double shift, bool flag) override;
    void pmpSetSequence(short sequence) override;
    short pmpGetSequence() override;
    short pmpGetSequenceSize() override;
    void pmpClear() override;
    bool pmpEmpty() override;
    short pmpCapacity() override;
    short pmpSize() override;
    void pmpExLstAdd() override;
    void pmpExLstInsert(short index) override;
    void pmpImageAdd(const Cimage& image) override;
    void pmpImageInsert(short index, const Cimage& image) override;
    void pmpExecReset() override;
    bool pmpExecNext() override;
    bool pmpExecGoto(short index) override;
    void pmpPrstSave(std::string name) override;
    bool pmpPrstRestore(std::string name) override;
    void pmpPrstClear(std::string name) override;

    mutable std::vector<std::string> calls;
    short capacity;
    int colorCaps;
    int execNextCount = 0;
    short sequence = 0;
    short pages = 0;
    int brightness = 50; ///< the configuration item "Brightness", 0 to 100
    bool restoreAnswer = true; ///< the answer of pmpPrstRestore
    TrecordingDrawer drawer;
    std::vector<std::string>* journal = nullptr; ///< receives "destroyed" from the destructor

    void record(const std::string& call) const { calls.push_back(call); }

private:
    std::string m_deviceName;
    bool m_initialized = false;
};

// A projector node made public for tests: the real class with its constructor opened.
class TprojectorNode : public scan::ChardwareProjector
{
public:
    explicit TprojectorNode(CAbasePrj& device)
        : scan::ChardwareProjector(device)
    {
    }
};
