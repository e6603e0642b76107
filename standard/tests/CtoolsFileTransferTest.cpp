/*
 * Checks whole-file transfer in Ctools. ftWriteFile stores a byte vector and ftReadFile fills a
 * vector with a file's bytes. An empty vector creates no file. Failures throw CthrowBase with an
 * error code and the file's path; each test works inside its own CtempDir.
 */
#include "CbaseVecN.h"
#include "Ctools.h"
#include "testFiles.h"

#include <filesystem>

#include <gtest/gtest.h>

using testFiles::CtempDir;
using testFiles::expectThrow;

TEST(CtoolsFileTransfer, WriteThenReadGivesTheSameBytes)
{
    CtempDir dir;
    const std::string file = dir.file("data.bin");
    const auto bytes = testFiles::pattern(123457);
    const CbaseVecN<unsigned char> out(bytes.begin(), bytes.end());
    Ctools::ftWriteFile(file, out);
    EXPECT_EQ(bytes, testFiles::readBytes(file));

    // Preset to three bytes of value 9, so equality proves the read replaces the content rather
    // than appending to it.
    CbaseVecN<unsigned char> in(3, 9);
    Ctools::ftReadFile(file, in);
    EXPECT_EQ(out, in);
}

TEST(CtoolsFileTransfer, AnEmptyVectorWritesNoFile)
{
    CtempDir dir;
    Ctools::ftWriteFile(dir.file("none.bin"), CbaseVecN<unsigned char>());
    EXPECT_FALSE(std::filesystem::exists(dir.file("none.bin")));
}

TEST(CtoolsFileTransfer, ErrorsNameTheFile)
{
    CtempDir dir;
    CbaseVecN<unsigned char> data;
    const std::string missing = dir.file("missing.bin");
    const std::string noDir = dir.file("no/dir/x.bin");
    // expectThrow is given the error code and the path the error text must name.
    expectThrow<CthrowBase>(
        [&] { Ctools::ftReadFile(missing, data); }, CthrowBase::ERR_FILEOPEN, missing);
    expectThrow<CthrowBase>([&] { Ctools::ftWriteFile(noDir, CbaseVecN<unsigned char>(4, 1)); },
        CthrowBase::ERR_FILESAVE, noDir);
}
