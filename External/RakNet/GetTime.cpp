/*
 * Reads the millisecond clock from an installed function, or from steady_clock when there is none.
 */
#include "External/RakNet/GetTime.h"

#include <atomic>
#include <chrono>

namespace RakNet
{
namespace
{
std::atomic<TimeSource> gTimeSource{nullptr};
}

Time GetTime()
{
    // Loaded once, so the pointer tested is the pointer called even if another thread replaces it
    // meanwhile.
    if (TimeSource source = gTimeSource.load())
        return source();
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return Time(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void SetTimeSource(TimeSource source)
{
    gTimeSource.store(source);
}
}
