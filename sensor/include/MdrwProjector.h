#pragma once

#include "CAbasePrj.h"
#include "Ccolor.h"
#include "Ccommand.h"
#include "Ctranslator.h"
#include "detrel_0015_export.h"

#include <cstdint>
#include <ostream>
#include <string>

class Cimage;

/// The drawing commands a projector shows: four primitives (a line, an ellipse, a rectangle and
/// an image placed in a rectangle) and two code pages (Gray-code and phase-shift sequences).
/// Commands are plain values: a host creates one (`createObject` or a class's `create`), sets
/// its attributes and geometry, and executes it on a projector driver, which draws it (and
/// generates the patterns) or refuses it with `CthrowProj` ERR_PRJOBJECT. Executing a command
/// does not change it. Commands are used by one thread at a time.
namespace MdrwProjector {

/// A point of a primitive, in projector pixels.
struct Tpoint
{
    std::int32_t x = 0;
    std::int32_t y = 0;
};

/// The drawing attributes: pen width, foreground and background colour.
struct Tattribs
{
    std::int32_t pw = 1;
    Ccolor fg = Ccolor(CcolorBase::COL_WHITE);
    Ccolor bg = Ccolor(CcolorBase::COL_BLACK);
};

/// The base of every drawing command: its drawing attributes (pen width 1, white on black).
class DETREL_EXPORT Cobject : public Ccommand<CAbasePrj, Cobject>
{
public:
    /// The translated names of the command types (ids 19 to 24, the type ids).
    class DETREL_EXPORT Ctransl : public Ctranslator
    {
        CORE_TRANSL_MEMBERS(Ctransl, Ctranslator)

    public:
        enum {
            T_PRJOT_LINE = 19,
            T_PRJOT_ELLIPSE,
            T_PRJOT_RECT,
            T_PRJOT_IMAGE,
            T_PRJOT_GRAYCODE,
            T_PRJOT_PHASESHIFT
        };
    };

    ~Cobject() override;

    /// The class name ("Cline", ...; "Cimage" for the image command).
    virtual std::string className() const = 0;
    /// The type's name through the message translation map, else its default text.
    virtual std::string translatedName() const = 0;
    /// 0 for the primitives, 1 for the code pages.
    virtual int objectKind() const = 0;
    virtual void setAttribs(const Tattribs& attribs);
    virtual void setForeground(const Ccolor& colour);
    virtual void setBackground(const Ccolor& colour);
    /// Any value is taken; checks are the driver's.
    virtual void setPenWidth(int width);
    /// White on black, pen width 1.
    virtual void resetAttribs();
    /// An XML-like block for logs (not escaped, never read back); `Cobject`'s own writes the
    /// attribute block only.
    virtual std::ostream& dump(std::ostream& out) const;
    /// Does nothing.
    virtual void hook(void* data);

    int penWidth() const { return m_attribs.pw; }
    const Ccolor& foreground() const { return m_attribs.fg; }
    const Ccolor& background() const { return m_attribs.bg; }
    const Tattribs& attribs() const { return m_attribs; }

protected:
    Cobject() = default;
    Cobject(const Cobject&) = default;
    Cobject& operator=(const Cobject&) = default;

private:
    Tattribs m_attribs;
};

/// A command with two corner points (P1 0,0 and P2 100,100 by default).
class DETREL_EXPORT Cprimitive : public Cobject
{
public:
    ~Cprimitive() override;
    int objectKind() const override { return 0; }
    /// "<type> (x1 y1),(x2 y2)" and a line break.
    std::ostream& print(std::ostream& out) const override;
    std::ostream& dump(std::ostream& out) const override;

    Tpoint P1;
    Tpoint P2 { 100, 100 };

protected:
    Cprimitive() = default;
    /// Copies attributes and corners of `source` into this default object.
    void copyFrom(const Cprimitive& source);
};

/// A line from P1 to P2 (type id 19).
class DETREL_EXPORT Cline : public Cprimitive
{
public:
    static Cobject* create();
    const char* typeName() const override { return "Line"; }
    std::string className() const override { return "Cline"; }
    std::string translatedName() const override;
    Cobject* clone() const override;
    /// The driver's `drawLine` with this command.
    void execute(CAbasePrj& projector) override;
};

/// An ellipse in the rectangle P1, P2 (type id 20).
class DETREL_EXPORT Cellipse : public Cprimitive
{
public:
    static Cobject* create();
    const char* typeName() const override { return "Ellipse"; }
    std::string className() const override { return "Cellipse"; }
    std::string translatedName() const override;
    Cobject* clone() const override;
    void execute(CAbasePrj& projector) override;
};

/// A rectangle with the corners P1, P2 (type id 21).
class DETREL_EXPORT Crectangle : public Cprimitive
{
public:
    static Cobject* create();
    const char* typeName() const override { return "Rectangle"; }
    std::string className() const override { return "Crectangle"; }
    std::string translatedName() const override;
    Cobject* clone() const override;
    void execute(CAbasePrj& projector) override;
};

/// An image placed in the rectangle P1, P2 (type id 22). It owns its image handle; a copy
/// shares the source's pixels (images share their pixels by reference count).
class DETREL_EXPORT Cimg : public Cprimitive
{
public:
    Cimg();
    ~Cimg() override;
    Cimg(const Cimg&) = delete;
    Cimg& operator=(const Cimg&) = delete;

    static Cobject* create();
    const char* typeName() const override { return "Image"; }
    std::string className() const override { return "Cimage"; }
    std::string translatedName() const override;
    Cobject* clone() const override;
    void execute(CAbasePrj& projector) override;

    /// The image shown (an empty image at first); never null.
    Cimage* image;
};

/// A pattern sequence: a code level (0) and a shift in radians (0), plus two further fields that
/// only the drivers use (-1, -1; a copy does not take them over).
class DETREL_EXPORT CcodePages : public Cobject
{
public:
    ~CcodePages() override;
    int objectKind() const override { return 1; }
    /// "<type> (level: <level> shift: <shift>)" and a line break.
    std::ostream& print(std::ostream& out) const override;
    std::ostream& dump(std::ostream& out) const override;

    /// The number of code bits for `count` stripes: log2 rounded to three decimals, then up to
    /// a whole number (4097 gives 12, 4098 gives 13); 0 for a count of 0 or less.
    virtual int levelFor(int count) const;
    virtual int getLevel() const { return m_level; }
    /// Any value is taken; checks are the driver's.
    virtual void setLevel(int level) { m_level = level; }
    virtual double getShift() const { return m_shift; }
    /// `CthrowProj` ERR_PCP_SHIFT (the value) unless 0 <= shift < 2 pi; the shift then stays.
    virtual void setShift(double shift);

    std::int32_t further1 = -1;
    std::int32_t further2 = -1;

protected:
    CcodePages() = default;
    /// Copies attributes, level and shift of `source` into this default object.
    void copyFrom(const CcodePages& source);

private:
    std::int32_t m_level = 0;
    double m_shift = 0.0;
};

/// A Gray-code sequence (type id 23; type name "Graycoder").
class DETREL_EXPORT CgrayCode : public CcodePages
{
public:
    static Cobject* create();
    const char* typeName() const override { return "Graycoder"; }
    std::string className() const override { return "CgrayCode"; }
    std::string translatedName() const override;
    Cobject* clone() const override;
    void execute(CAbasePrj& projector) override;
};

/// A phase-shift sequence (type id 24).
class DETREL_EXPORT CphaseShift : public CcodePages
{
public:
    static Cobject* create();
    const char* typeName() const override { return "Phaseshift"; }
    std::string className() const override { return "CphaseShift"; }
    std::string translatedName() const override;
    Cobject* clone() const override;
    void execute(CAbasePrj& projector) override;
};

/// A creation function: a new default command, owned by the caller.
using TcreateFn = Cobject* (*)();
/// The six creation functions in the order of the type ids 19 to 24 (`Cline` ... `CphaseShift`):
/// the creator of type id t is entry t - 19.
DETREL_EXPORT const TcreateFn* creationTable();
/// A new default command of type id `typeId` (19 to 24); null for any other id.
DETREL_EXPORT Cobject* createObject(int typeId);

} // namespace MdrwProjector
