/*
 * Ring buffer exception on CthrowBase with two ids, 24 for underflow and 25 for overflow.
 */
#include "CthrowRingBuffer.h"

CORE_THROW_DEFINE(CthrowRingBuffer, CthrowRingBuffer, CthrowBase)

const CbaseTransl::TtabTransl CthrowRingBuffer::errStr[] = {
    {24, "CthrowRingBuffer::ERR_BUFFUFL", "Unterlauf im Ringbuffer aufgetreten!"},
    {25, "CthrowRingBuffer::ERR_BUFFOFL", "Überlauf im Ringbuffer aufgetreten!"},
    {0, nullptr, nullptr}};
