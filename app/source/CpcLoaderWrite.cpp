// The writers of CpcLoader: ".xyz" and ".xyzc" point files.
#include "Clog.h"
#include "CpcLoader.h"
#include "CthrowKora3D.h"
#include "platform/PappendFile.h"
#include "platform/PatomicFile.h"
#include "platform/Psystem.h"
#include "pointTypes.h"
#include "progressSteps.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace kora3D {

namespace {

// The target of one writer run. Replacing writes go to a temporary file that `finish` renames
// onto the target, so a failure leaves the old file; appending writes add to the target in
// place. Text is collected in a buffer and written in large pieces; every write is checked.
class CpointFileOut
{
public:
    CpointFileOut(const char* fileName, bool append)
        : m_name(fileName ? fileName : "")
        , m_append(append)
        , m_atomic(m_name)
    {
        const bool opened = !m_name.empty()
            && (m_append ? m_appendFile.open(m_name, platform::CappendFile::append)
                         : m_atomic.open());
        if (!opened) {
            Clog(ClogDefs::LT_ERROR, 400) << "can not write to file " << m_name;
            CORE_THROW(CthrowKora3D(CthrowKora3D::ERR_FILE_WRIT, std::c_empty));
        }
    }

    /// Room for one line of at most kLineMax characters at the end of the buffer.
    char* lineStart() { return m_buffer.get() + m_used; }
    /// Ends the line that `lineStart` began at `end`.
    void lineEnd(char* end)
    {
        m_used = static_cast<std::size_t>(end - m_buffer.get());
        if (m_used >= kFlushAt)
            flush();
    }

    /// Writes what is left and puts the file in place.
    void finish()
    {
        flush();
        if (!m_append && !m_atomic.commit())
            fail(m_atomic.error());
        if (m_append)
            m_appendFile.close();
    }

    // A fixed-point double with `precision` decimals, right-aligned in `width` characters, as
    // printf's "%<width>.<precision>f" in the C locale. Finite values with four or more
    // decimals are longer than the widths in use; only "inf" and "nan" are padded.
    static char* fixed(char* out, double v, int precision, std::size_t width = 0)
    {
        if (width && !std::isfinite(v)) {
            char text[8];
            const std::size_t length = static_cast<std::size_t>(
                std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, precision).ptr
                - text);
            for (std::size_t i = length; i < width; ++i)
                *out++ = ' ';
            std::memcpy(out, text, length);
            return out + length;
        }
        return std::to_chars(out, out + kValueMax, v, std::chars_format::fixed, precision).ptr;
    }
    static char* integer(char* out, int v) { return std::to_chars(out, out + 16, v).ptr; }

    // A fixed-point double has at most 309 integer digits, a sign, a point and the decimals.
    static constexpr std::size_t kValueMax = 330;
    static constexpr std::size_t kLineMax = 3 * (kValueMax + 1) + 3 * 17;

private:
    static constexpr std::size_t kFlushAt = 1 << 20;

    void flush()
    {
        if (m_used == 0)
            return;
        const bool ok = m_append ? m_appendFile.write(m_buffer.get(), m_used)
                                 : m_atomic.write(m_buffer.get(), m_used);
        if (!ok)
            fail(m_append ? m_appendFile.error() : m_atomic.error());
        m_used = 0;
    }

    [[noreturn]] void fail(int error)
    {
        Clog(ClogDefs::LT_ERROR, 400)
            << "can not write to file " << m_name << " (" << platform::errorText(error) << ")";
        CORE_THROW(CthrowKora3D(CthrowKora3D::ERR_FILE_WRIT, std::c_empty));
    }

    std::string m_name;
    bool m_append;
    platform::CatomicFile m_atomic;
    platform::CappendFile m_appendFile;
    std::unique_ptr<char[]> m_buffer { new char[kFlushAt + kLineMax] };
    std::size_t m_used = 0;
};

// "%lf\t%lf\t%lf\n"
template <class P> void writeXyzLine(CpointFileOut& out, const P& p)
{
    char* s = out.lineStart();
    s = CpointFileOut::fixed(s, static_cast<double>(p.x), 6);
    *s++ = '\t';
    s = CpointFileOut::fixed(s, static_cast<double>(p.y), 6);
    *s++ = '\t';
    s = CpointFileOut::fixed(s, static_cast<double>(p.z), 6);
    *s++ = '\n';
    out.lineEnd(s);
}

} // namespace

template <class T>
void CpcLoader<T>::writeXYZ(
    const char* fileName, const std::vector<T>& points, CprogressObject* progress)
{
    const CprogressSteps steps(progress, points.size());
    CpointFileOut out(fileName, s_append);
    for (std::size_t i = 0; i < points.size(); ++i) {
        writeXyzLine(out, points[i]);
        steps.at(i);
    }
    out.finish();
}

template <class T>
void CpcLoader<T>::writeXYZ(const char* fileName,
    const CbaseVecN<CbaseVecN<math::Cpoint3<double>>>& lines, CprogressObject* progress)
{
    const CprogressSteps steps(progress, lines.size());
    CpointFileOut out(fileName, s_append);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        for (const math::Cpoint3<double>& p : lines[i])
            writeXyzLine(out, p);
        steps.at(i);
    }
    out.finish();
}

template <class T>
void CpcLoader<T>::writeXYZC(const char* fileName, const std::vector<T>& points,
    const std::vector<Trgb>& colors, CprogressObject* progress)
{
    if (colors.size() < points.size()) {
        Clog(ClogDefs::LT_ERROR, 400)
            << "can not write to file " << (fileName ? fileName : "") << ": " << colors.size()
            << " colors for " << points.size() << " points";
        CORE_THROW(CthrowKora3D(CthrowKora3D::ERR_FILE_WRIT, std::c_empty));
    }
    const CprogressSteps steps(progress, points.size());
    CpointFileOut out(fileName, s_append);
    for (std::size_t i = 0; i < points.size(); ++i) {
        // "%5.4lf\t%5.4lf\t%5.4lf\t%d\t%d\t%d\n" (the width pads only "inf" and "nan")
        const T& p = points[i];
        char* s = out.lineStart();
        s = CpointFileOut::fixed(s, static_cast<double>(p.x), 4, 5);
        *s++ = '\t';
        s = CpointFileOut::fixed(s, static_cast<double>(p.y), 4, 5);
        *s++ = '\t';
        s = CpointFileOut::fixed(s, static_cast<double>(p.z), 4, 5);
        *s++ = '\t';
        s = CpointFileOut::integer(s, colors[i].r);
        *s++ = '\t';
        s = CpointFileOut::integer(s, colors[i].g);
        *s++ = '\t';
        s = CpointFileOut::integer(s, colors[i].b);
        *s++ = '\n';
        out.lineEnd(s);
        steps.at(i);
    }
    out.finish();
}

#define KORA3D_PC_WRITERS(T)                                                                       \
    template void CpcLoader<T>::writeXYZ(const char*, const std::vector<T>&, CprogressObject*);    \
    template void CpcLoader<T>::writeXYZC(                                                         \
        const char*, const std::vector<T>&, const std::vector<Trgb>&, CprogressObject*);

KORA3D_FOR_EACH_POINT_TYPE(KORA3D_PC_WRITERS)
#undef KORA3D_PC_WRITERS

template void CpcLoader<TpointD>::writeXYZ(
    const char*, const CbaseVecN<CbaseVecN<math::Cpoint3<double>>>&, CprogressObject*);

} // namespace kora3D
