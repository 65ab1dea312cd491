#pragma once

// The kit's millisecond clock (monotonic, from an arbitrary start), with a replaceable source.

#include "External/RakNet/RakNetTypes.h"

namespace RakNet
{
typedef Time (*TimeSource)();

Time GetTime();
void SetTimeSource(TimeSource source);      // null: the monotonic clock again
}
