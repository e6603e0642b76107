#include "Ctools.h"

// The whole-file transfers of Ctools by file name, built on the mapped-file reads and writes.

#include "CmapFile.h"

void Ctools::ftReadFile(const std::string& file, CbaseVecN<unsigned char>& data)
{
    CmapFile::read(file, data);
}

void Ctools::ftWriteFile(const std::string& file, const CbaseVecN<unsigned char>& data)
{
    CmapFile::write(file, data);
}
