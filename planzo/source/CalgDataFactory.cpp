#include "CalgDataFactory.h"

#include "CalgDataImage.h"
#include "CalgDataMatrix.h"
#include "CalgDataPrimitive.h"
#include "CalgDataVec2dObject.h"
#include "CalgDataVecImage.h"
#include "CalgDataVecMatrices.h"
#include "CalgDataVecVectors.h"
#include "CalgDataVector.h"

#include <loki/Factory.h>
#include <loki/Functor.h>
#include <loki/Singleton.h>
#include <loki/SmallObj.h>
#include <mutex>

namespace alg {

namespace {

using TfactoryBase = Loki::Factory<CalgData, CalgData::Ckey>;

// The creators are Loki functors from the small-object allocator, so the factory must go before
// that allocator at exit; with the default lifetime it would free them into a destroyed
// allocator. Template statics of this holder exist in this library only: nothing else names it.
using TfactoryHolder = Loki::SingletonHolder<TfactoryBase, Loki::CreateUsingNew,
    Loki::LongevityLifetime::DieAsSmallObjectChild>;

// The answer of each registration (true when its key was new); nothing reads them.
bool s_registered[44];

template <class X> CalgData* createItem()
{
    return X::create();
}

template <class X> void registerClass(TfactoryBase& factory, std::size_t& index)
{
    s_registered[index++] = factory.Register(
        CalgData::Ckey(X::s_type(), X::s_dataType()), Loki::Functor<CalgData*>(&createItem<X>));
}

template <template <class> class X>
void registerElementTypes(TfactoryBase& factory, std::size_t& index)
{
    registerClass<X<int>>(factory, index);
    registerClass<X<Cvector2<int>>>(factory, index);
    registerClass<X<Cvector3<int>>>(factory, index);
    registerClass<X<Cvector4<int>>>(factory, index);
    registerClass<X<double>>(factory, index);
    registerClass<X<Cvector2<double>>>(factory, index);
    registerClass<X<Cvector3<double>>>(factory, index);
    registerClass<X<Cvector4<double>>>(factory, index);
}

// The registrations run once, in this order, before the first answer. Static initialisation
// across the library's sources has no defined order, so they run on first use instead of at
// load; std::call_once also keeps a second thread away until they are done.
void registerAll()
{
    TfactoryBase& factory = TfactoryHolder::Instance();
    std::size_t index = 0;
    registerElementTypes<CalgDataPrimitive>(factory, index);
    registerElementTypes<CalgDataVector>(factory, index);
    registerElementTypes<CalgDataVecVectors>(factory, index);
    registerElementTypes<CalgDataMatrix>(factory, index);
    registerElementTypes<CalgDataVecMatrices>(factory, index);
    registerClass<CalgDataImage>(factory, index);
    registerClass<CalgDataVecImage>(factory, index);
    registerClass<CalgDataVec2dObject<int>>(factory, index);
    registerClass<CalgDataVec2dObject<double>>(factory, index);
}

TfactoryBase& factory()
{
    static std::once_flag once;
    std::call_once(once, registerAll);
    return TfactoryHolder::Instance();
}

} // namespace

CalgData* CalgDataFactory::create(const CalgData::Ckey& key)
{
    return factory().CreateObject(key);
}

bool CalgDataFactory::isRegistered(const CalgData::Ckey& key)
{
    for (const CalgData::Ckey& k : factory().RegisteredIds()) {
        if (k == key)
            return true;
    }
    return false;
}

} // namespace alg
