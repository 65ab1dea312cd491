/*
 * Answers questions about the application from the current player settings and keeps
 * advertising-identifier requests in a process-wide list. The list object exists between the
 * registered start-up and cleanup callbacks, and its mutex guards the entries.
 */
#include "Runtime/Settings/ApplicationInfo.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <vector>

namespace
{
struct AdvertisingIdentifierRequests
{
    Mutex mutex;
    std::vector<ScriptingGCHandle> waiting;
};

AdvertisingIdentifierRequests* gRequests = nullptr;

void CreateRequests(void*)
{
    gRequests = TOLVA_NEW(AdvertisingIdentifierRequests, kMemDefault)();
}

void DeleteRequests(void*)
{
    TOLVA_DELETE(gRequests, kMemDefault);
    // Later calls then see null and take their early exit instead of using the deleted object.
    gRequests = nullptr;
}

InitCleanupRegistration gRequestsRegistration(CreateRequests, DeleteRequests);
}

TolvaStr GetApplicationVersion()
{
    const PlayerSettings* settings = GetPlayerSettings();
    return settings != nullptr ? settings->bundleVersion : TolvaStr();
}

TolvaStr GetApplicationBundleIdentifier()
{
    const PlayerSettings* settings = GetPlayerSettings();
    return settings != nullptr ? settings->bundleIdentifier : TolvaStr();
}

bool KeepAdvertisingIdentifierRequest(ScriptingGCHandle delegateHandle)
{
    // This test comes before the lock because the mutex lives inside the object.
    if (gRequests == nullptr)
        return false;
    gRequests->mutex.Lock();
    // Equal handles are not merged; each call adds an entry.
    gRequests->waiting.push_back(delegateHandle);
    gRequests->mutex.Unlock();
    return false;
}

size_t GetWaitingAdvertisingIdentifierRequestCount()
{
    if (gRequests == nullptr)
        return 0;
    gRequests->mutex.Lock();
    // Copied under the lock; another thread may add entries before the caller uses the number.
    const size_t count = gRequests->waiting.size();
    gRequests->mutex.Unlock();
    return count;
}
