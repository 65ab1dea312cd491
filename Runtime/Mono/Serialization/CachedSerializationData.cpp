/*
 * Builds a script class's command lists on first request, attaches them to its MonoScriptCache and
 * answers later lookups by key from there. GetCachedSerializationCommands loads the cache's
 * pointer atomically; when it is null, the lists are built without a lock and published by
 * compare-and-swap, so racing threads end up sharing one result. A build emits the core lists and
 * then runs the registered builders, which sit in a separate process-wide vector guarded by a
 * mutex.
 */
#include "Runtime/Mono/Serialization/CachedSerializationData.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Mono/Serialization/CommandEmission.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/MonoScriptCache.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace
{
std::mutex& GetBuilderMutex()
{
    static std::mutex* mutex = new std::mutex();    // lives to the process's end
    return *mutex;
}

std::vector<CachedSerializationBuilder>& GetBuilders()
{
    static std::vector<CachedSerializationBuilder>* builders = new std::vector<CachedSerializationBuilder>();
    return *builders;
}

// Lookups compare the whole key, so a remap request must carry the 1 as well. A kind not listed
// here, such as the swapped streamed read, has an entry just when a builder added one.
const CommandListKey kCoreKeys[] = {
    {kCommandKindStreamedRead, 0}, {kCommandKindStreamedWrite, 0}, {kCommandKindTypeTree, 0},
    {kCommandKindRemap, 1}, {kCommandKindSafeRead, 0},
};
}

void RegisterCachedSerializationBuilder(CachedSerializationBuilder builder)
{
    std::lock_guard<std::mutex> lock(GetBuilderMutex());
    std::vector<CachedSerializationBuilder>& builders = GetBuilders();
    if (std::find(builders.begin(), builders.end(), builder) == builders.end())
        builders.push_back(builder);
}

void UnregisterCachedSerializationBuilder(CachedSerializationBuilder builder)
{
    std::lock_guard<std::mutex> lock(GetBuilderMutex());
    std::vector<CachedSerializationBuilder>& builders = GetBuilders();
    builders.erase(std::remove(builders.begin(), builders.end(), builder), builders.end());
}

bool IsCachedSerializationBuilderRegistered(CachedSerializationBuilder builder)
{
    std::lock_guard<std::mutex> lock(GetBuilderMutex());
    const std::vector<CachedSerializationBuilder>& builders = GetBuilders();
    return std::find(builders.begin(), builders.end(), builder) != builders.end();
}

bool AddCachedSerializationEntry(CachedSerializationData& data, CommandListKey key, const SerializationCommandList& list)
{
    // The core lists take five of the nine entries, which leaves four for builders.
    if (data.count >= CachedSerializationData::kMaxEntries)
        return false;
    CachedSerializationData::Entry& entry = data.entries[data.count++];
    entry.key = key;
    AppendCommands(entry.list, list);
    entry.list.depthWarningGiven = list.depthWarningGiven;
    return true;
}

CachedSerializationData* BuildCachedSerializationData(ScriptingClassPtr klass, uint8_t flag)
{
    CachedSerializationData* data = TOLVA_NEW(CachedSerializationData, kMemMono);
    data->count = 0;
    for (const CommandListKey& key : kCoreKeys)
    {
        SerializationCommandList list;
        list.depthWarningGiven = flag;
        const CommandBuildContext context{klass, klass, &GetCoreScriptingClasses(), 0, key};
        EmitSerializationCommandsForClass(context, list, false);
        AddCachedSerializationEntry(*data, key, list);
        // Once one list has set the flag, the later lists and the builders start with it set.
        flag = flag || list.depthWarningGiven;
    }
    std::vector<CachedSerializationBuilder> builders;
    {
        // Builders run from a copy with the mutex released: it is not recursive, so a builder that
        // registered another one would deadlock.
        std::lock_guard<std::mutex> lock(GetBuilderMutex());
        builders = GetBuilders();
    }
    for (CachedSerializationBuilder builder : builders)
        builder(klass, *data, flag);
    return data;
}

void FreeCachedSerializationData(CachedSerializationData* data)
{
    if (data != nullptr)
        TOLVA_DELETE(data, kMemMono);
}

const SerializationCommandList* GetCachedSerializationCommands(MonoScriptCache* cache, CommandListKey key, uint8_t flag)
{
    if (cache == nullptr)
        return nullptr;
    CachedSerializationData* data = cache->cachedSerializationData.load(std::memory_order_acquire);
    if (data == nullptr)
    {
        SetCachedSerializationDataDeleter(FreeCachedSerializationData);
        CachedSerializationData* built = BuildCachedSerializationData(cache->klass, flag);
        CachedSerializationData* expected = nullptr;
        // On failure compare_exchange_strong writes the pointer already attached into expected, so
        // the losing thread frees its own build and uses the winner's.
        if (cache->cachedSerializationData.compare_exchange_strong(expected, built, std::memory_order_acq_rel))
            data = built;
        else
        {
            FreeCachedSerializationData(built);
            data = expected;
        }
    }
    for (int32_t i = 0; i < data->count; ++i)
    {
        if (data->entries[i].key == key)
            return &data->entries[i].list;
    }
    return nullptr;
}
