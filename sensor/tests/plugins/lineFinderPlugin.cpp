// The algorithm plug-in of the sensor tests: the laser-line finder "LineFinder" of
// testLineFinder.h, so that graphs built through the plug-in manager can find laser lines.

#include "testLineFinder.h"

#include <stdexcept>
#include <string>
#include <vector>

#define ALG_EXPORT extern "C" __attribute__((visibility("default")))

ALG_EXPORT const char* getPluginName()
{
    return "SensorTestAlgorithms";
}

ALG_EXPORT void getAlgNames(std::vector<std::string>& names)
{
    names.push_back("LineFinder");
}

ALG_EXPORT alg::CalgNode* createAlg(const std::string& name)
{
    if (name == "LineFinder")
        return new TlineFinder;
    throw std::invalid_argument("unknown algorithm " + name);
}
