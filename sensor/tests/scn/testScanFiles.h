/*
 * Fixtures for the scan-data file tests are built by hand, so a writer fault cannot hide in both
 * the fixture and the reader. Tbuild appends to one byte vector: integers in little-endian or
 * big-endian order, float bit patterns, counted or NUL-terminated strings and padded chunks. Every
 * append returns the builder so calls can be chained, and get() hands out the accumulated bytes.
 * expectSameContent compares two CscanData objects field by field, comparing floating values by
 * their bits, and sentinel data shows whether a failed read left its target as it was.
 */
#pragma once

// Helpers of the scan-data file tests: a byte builder for fixtures that does not use the code
// under test, and comparisons of scan data.

#include "scn/CscanData.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace testScanFiles {

using scan::CscanData;

using Tbytes = std::vector<unsigned char>;

/// Builds chunk data and IFF chunks byte by byte, independently of the code under test.
class Tbuild
{
public:
    // Only the low eight bits of v are kept.
    Tbuild& u8(unsigned v)
    {
        m_b.push_back(static_cast<unsigned char>(v));
        return *this;
    }
    Tbuild& u16(unsigned v) { return le(v, 2); }
    // The cast to 64 bits keeps the two's-complement pattern, so i16(-2) appends 0xFE 0xFF.
    Tbuild& i16(int v) { return le(static_cast<std::uint64_t>(v), 2); }
    Tbuild& i32(std::int64_t v) { return le(static_cast<std::uint64_t>(v), 4); }
    Tbuild& u32(std::uint64_t v) { return le(v, 4); }
    Tbuild& u32be(std::uint64_t v) { return be(v, 4); }
    Tbuild& i64(std::int64_t v) { return le(static_cast<std::uint64_t>(v), 8); }
    // memcpy takes the IEEE bit pattern without a numeric conversion; big chooses big-endian order
    // for fixtures that need it.
    Tbuild& f64(double v, bool big = false)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        return big ? be(bits, 8) : le(bits, 8);
    }
    // Floats are always written little-endian.
    Tbuild& f32(float v)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return le(bits, 4);
    }
    /// A u32 length and the characters, without terminator.
    Tbuild& counted(const std::string& s) { return u32(s.size()).raw(s); }
    // Appends the characters followed by a single 0 byte.
    Tbuild& text(const std::string& s)
    {
        m_b.insert(m_b.end(), s.begin(), s.end());
        return u8(0);
    }
    // Appends the characters with neither a length nor a terminator.
    Tbuild& raw(const std::string& s)
    {
        m_b.insert(m_b.end(), s.begin(), s.end());
        return *this;
    }
    Tbuild& bytes(const Tbytes& b)
    {
        m_b.insert(m_b.end(), b.begin(), b.end());
        return *this;
    }
    /// A chunk: id, big-endian length (`size`, or the data's length), data, pad byte.
    Tbuild& chunk(const std::string& id, const Tbytes& data, std::uint64_t size = ~0ull)
    {
        raw(id);
        // The default size means "use the data's length"; an explicit size lets a fixture declare
        // a length that does not match its data. Only the low four bytes of the size are written.
        be(size == ~0ull ? data.size() : size, 4);
        bytes(data);
        // Padding follows the real data length, not the declared size: three data bytes give 4 + 4
        // + 3 + 1 = 12 bytes.
        if (data.size() & 1)
            u8(0);
        return *this;
    }
    const Tbytes& get() const { return m_b; }

private:
    // Byte i takes bits 8i to 8i+7, so le(0x1234, 2) appends 0x34 0x12.
    Tbuild& le(std::uint64_t v, int n)
    {
        for (int i = 0; i < n; ++i)
            m_b.push_back(static_cast<unsigned char>(v >> (8 * i)));
        return *this;
    }
    // The same bytes in reverse order: be(0x1234, 2) appends 0x12 0x34.
    Tbuild& be(std::uint64_t v, int n)
    {
        for (int i = n - 1; i >= 0; --i)
            m_b.push_back(static_cast<unsigned char>(v >> (8 * i)));
        return *this;
    }

    Tbytes m_b;
};

inline void expectSameDouble(double a, double b)
{
    // Comparing bytes instead of using == makes 0.0 and -0.0 differ and lets a NaN match the same
    // NaN, so values must be kept bit for bit.
    EXPECT_EQ(0, std::memcmp(&a, &b, sizeof a)) << a << " vs " << b;
}

inline void expectSamePoint(const math::Cpoint3<double>& a, const math::Cpoint3<double>& b)
{
    for (unsigned c = 0; c < 3; ++c)
        expectSameDouble(a[c], b[c]);
}

/// Everything the file keeps is bit-identical.
inline void expectSameContent(const CscanData& a, const CscanData& b)
{
    EXPECT_EQ(a.scnCloudInfo().scanID, b.scnCloudInfo().scanID);
    EXPECT_EQ(a.scnStrInfo(), b.scnStrInfo());
    EXPECT_EQ(a.getSceneConfig(), b.getSceneConfig());
    // Each size is asserted before indexing, so a count mismatch ends the comparison instead of
    // reading past the shorter list.
    ASSERT_EQ(a.scnScriptInfo().size(), b.scnScriptInfo().size());
    for (std::size_t o = 0; o < a.scnScriptInfo().size(); ++o) {
        const auto& oa = a.scnScriptInfo()[o];
        const auto& ob = b.scnScriptInfo()[o];
        EXPECT_EQ(oa.name, ob.name);
        EXPECT_EQ(oa.sensor, ob.sensor);
        ASSERT_EQ(oa.objects.size(), ob.objects.size());
        for (std::size_t j = 0; j < oa.objects.size(); ++j) {
            EXPECT_EQ(oa.objects[j].sensor, ob.objects[j].sensor);
            EXPECT_EQ(oa.objects[j].camera, ob.objects[j].camera);
            ASSERT_EQ(oa.objects[j].scanLines.size(), ob.objects[j].scanLines.size());
            for (std::size_t r = 0; r < oa.objects[j].scanLines.size(); ++r) {
                const auto& ra = oa.objects[j].scanLines[r];
                const auto& rb = ob.objects[j].scanLines[r];
                expectSamePoint(ra.viewPoint, rb.viewPoint);
                expectSamePoint(ra.sourcePoint, rb.sourcePoint);
                EXPECT_EQ(ra.firstLine, rb.firstLine);
                EXPECT_EQ(ra.endLine, rb.endLine);
                EXPECT_EQ(ra.measureNumber, rb.measureNumber);
                ASSERT_EQ(ra.sensorPos.size(), rb.sensorPos.size());
                for (std::size_t k = 0; k < ra.sensorPos.size(); ++k)
                    expectSameDouble(ra.sensorPos[k], rb.sensorPos[k]);
                ASSERT_EQ(ra.objectPos.size(), rb.objectPos.size());
                for (std::size_t k = 0; k < ra.objectPos.size(); ++k)
                    expectSameDouble(ra.objectPos[k], rb.objectPos[k]);
            }
        }
    }
    ASSERT_EQ(a.scnVecData().size(), b.scnVecData().size());
    for (std::size_t i = 0; i < a.scnVecData().size(); ++i) {
        ASSERT_EQ(a.scnVecData()[i].size(), b.scnVecData()[i].size());
        for (std::size_t k = 0; k < a.scnVecData()[i].size(); ++k)
            expectSamePoint(a.scnVecData()[i][k], b.scnVecData()[i][k]);
    }
}

/// Data that a failed read must leave as it was.
inline CscanData sentinel()
{
    // One info string and one operation, which a failed read must neither remove nor add to.
    CscanData data;
    data.insertInfoStr("unberührt");
    data.createOperation("keep", 1);
    return data;
}

inline void expectSentinel(const CscanData& data)
{
    // Only the count and text of the string and the count and name of the operation are checked.
    ASSERT_EQ(1u, data.scnStrInfo().size());
    EXPECT_EQ("unberührt", data.scnStrInfo()[0]);
    ASSERT_EQ(1u, data.scnScriptInfo().size());
    EXPECT_EQ("keep", data.scnScriptInfo()[0].name);
}

} // namespace testScanFiles
