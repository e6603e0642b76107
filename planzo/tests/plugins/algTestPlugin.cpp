// An algorithm plug-in for the tests of the plug-in manager, sub-graphs and graph files. Its
// variants are built from this source with one of the macros below:
// - ALG_PLUGIN_NAME: the name "getPluginName" answers ("TestAlgorithms" by default);
// - ALG_NULL_NAME: "getPluginName" answers null;
// - ALG_NO_CREATE: the library does not export "createAlg";
// - ALG_NULL_NODE: "createAlg" answers null for "ImageCopy" and throws for "Pipe".

#include "CalgDataImage.h"
#include "CalgDataPrimitive.h"
#include "CalgNode.h"
#include "CalgThrow.h"

#include <stdexcept>
#include <string>
#include <vector>

#ifndef ALG_PLUGIN_NAME
#define ALG_PLUGIN_NAME "TestAlgorithms"
#endif

#define ALG_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using alg::CalgDataImage;
using alg::CalgDataPrimitive;

double value(const alg::CalgDataContainer& c)
{
    return static_cast<const CalgDataPrimitive<double>&>(c.data()).value();
}
void setValue(alg::CalgDataContainer& c, double v)
{
    static_cast<CalgDataPrimitive<double>&>(c.data()).setValue(v);
}

/// Image in, a copy of it out.
class TimageCopy : public alg::CalgNode
{
public:
    TimageCopy()
    {
        addSourceData(new CalgDataImage);
        addResultData(new CalgDataImage);
    }
    void calculate() override
    {
        const auto& in = static_cast<const CalgDataImage&>(sourceSlot(0).data());
        auto& out = static_cast<CalgDataImage&>(resultSlot(0).data());
        out.image() = in.image().copy(true);
    }
    std::string name() const override { return "ImageCopy"; }
};

/// A pipe slot: the value passes through, increased by 1.
class Tpipe : public alg::CalgNode
{
public:
    Tpipe() { addPipeData(new CalgDataPrimitive<double>); }
    void calculate() override { setValue(sourceSlot(0), value(sourceSlot(0)) + 1); }
    std::string name() const override { return "Pipe"; }
};

/// An alterable source slot (doubled in place) and a result holding the new value.
class Talter : public alg::CalgNode
{
public:
    Talter()
    {
        addAltSourceData(new CalgDataPrimitive<double>);
        addResultData(new CalgDataPrimitive<double>);
    }
    void calculate() override
    {
        setValue(sourceSlot(0), value(sourceSlot(0)) * 2);
        setValue(resultSlot(0), value(sourceSlot(0)));
    }
    std::string name() const override { return "Alter"; }
};

/// The sum of two inputs.
class Tsum : public alg::CalgNode
{
public:
    Tsum()
    {
        addSourceData(new CalgDataPrimitive<double>);
        addSourceData(new CalgDataPrimitive<double>);
        addResultData(new CalgDataPrimitive<double>);
    }
    void calculate() override
    {
        setValue(resultSlot(0), value(sourceSlot(0)) + value(sourceSlot(1)));
    }
    std::string name() const override { return "Sum"; }
};

/// Property items of its own: the input times "Factor", plus "Offset"; "Label" is only kept.
class Tscale : public alg::CalgNode
{
public:
    Tscale()
    {
        appendToken("Factor", m_factor, -1e6, 1e6);
        appendToken("Offset", m_offset, -1000000, 1000000);
        appendToken("Label", m_label);
        addSourceData(new CalgDataPrimitive<double>);
        addResultData(new CalgDataPrimitive<double>);
    }
    void calculate() override
    {
        setValue(resultSlot(0), value(sourceSlot(0)) * m_factor + m_offset);
    }
    std::string name() const override { return "Scale"; }

private:
    double m_factor = 1.0;
    int m_offset = 0;
    std::string m_label = "none";
};

/// Fails when calculated: "Mode" 0 with a framework error, 1 with a foreign exception.
class Tthrower : public alg::CalgNode
{
public:
    Tthrower()
    {
        appendToken("Mode", m_mode, 0, 1);
        addSourceData(new CalgDataPrimitive<double>);
        addResultData(new CalgDataPrimitive<double>);
    }
    void calculate() override
    {
        if (m_mode == 0)
            throw alg::CalgThrow(alg::CalgThrow::ERR_IMAGE_INVALID, std::c_empty);
        throw std::runtime_error("kaputt");
    }
    std::string name() const override { return "Thrower"; }

private:
    int m_mode = 0;
};

} // namespace

ALG_EXPORT const char* getPluginName()
{
#ifdef ALG_NULL_NAME
    return nullptr;
#else
    return ALG_PLUGIN_NAME;
#endif
}

ALG_EXPORT void getAlgNames(std::vector<std::string>& names)
{
    for (const char* name : { "ImageCopy", "Pipe", "Alter", "Sum", "Scale", "Thrower" })
        names.push_back(name);
}

#ifndef ALG_NO_CREATE
ALG_EXPORT alg::CalgNode* createAlg(const std::string& name)
{
    if (name == "ImageCopy") {
#ifdef ALG_NULL_NODE
        return nullptr;
#else
        return new TimageCopy;
#endif
    }
    if (name == "Pipe") {
#ifdef ALG_NULL_NODE
        throw std::runtime_error("no pipe here");
#else
        return new Tpipe;
#endif
    }
    if (name == "Alter")
        return new Talter;
    if (name == "Sum")
        return new Tsum;
    if (name == "Scale")
        return new Tscale;
    if (name == "Thrower")
        return new Tthrower;
    throw std::invalid_argument("unknown algorithm " + name);
}
#endif
