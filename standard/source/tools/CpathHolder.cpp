/*
 * Saves the working directory on construction, optionally changes into a given path, and changes
 * back to the saved directory when destroyed; each copy restores it on its own destruction.
 */
#include "CpathHolder.h"

#include "Ctools.h"

CpathHolder::CpathHolder()
    : m_path(Ctools::fsGetCWD())
{
}

CpathHolder::CpathHolder(const std::string& path)
    : m_path(Ctools::fsGetCWD())
{
    if (!path.empty())
        Ctools::fsChngCWD(path);
}

CpathHolder::CpathHolder(const CpathHolder& other) = default;

CpathHolder& CpathHolder::operator=(const CpathHolder& other) = default;

CpathHolder::~CpathHolder()
{
    if (!m_path.empty())
        Ctools::fsChngCWD(m_path);
}

std::string CpathHolder::getPath() const
{
    return m_path;
}
