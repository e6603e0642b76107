/*
 * Explicitly instantiates the call-stack template for both allocators and defines the base
 * destructor.
 */
#include "TcallStack.h"

namespace core {

TcallStackBase::~TcallStackBase() = default;

template class TcallStackT<std::allocator>;
template class TcallStackT<CallocNoTrack>;

} // namespace core
