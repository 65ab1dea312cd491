#pragma once

// The prebuilt command lists of one script class, one per transfer kind, owned by the class's
// MonoScriptCache: built together the first time any transfer of the class asks, then only read.
// Further lists (the JSON serializer's) come from registered builders.

#include "Runtime/Mono/Serialization/SerializationCommands.h"

struct MonoScriptCache;

struct CachedSerializationData
{
    enum { kMaxEntries = 9 };
    struct Entry
    {
        CommandListKey           key;
        SerializationCommandList list;
    };

    int32_t count;
    Entry   entries[kMaxEntries];
};

// Adds a class's lists to data after the core lists; called as (class, data, flag byte).
typedef void (*CachedSerializationBuilder)(ScriptingClassPtr klass, CachedSerializationData& data, uint8_t& flag);

// The process-wide ordered set of builders (changed only while modules load and unload).
void RegisterCachedSerializationBuilder(CachedSerializationBuilder builder);
void UnregisterCachedSerializationBuilder(CachedSerializationBuilder builder);
bool IsCachedSerializationBuilderRegistered(CachedSerializationBuilder builder);

// Appends a list under key; false (and nothing added) when the nine entries are used.
bool AddCachedSerializationEntry(CachedSerializationData& data, CommandListKey key, const SerializationCommandList& list);

// New data: the core lists (keys 1, 3, 6, 263, 5) and then every registered builder's.
CachedSerializationData* BuildCachedSerializationData(ScriptingClassPtr klass, uint8_t flag);
void FreeCachedSerializationData(CachedSerializationData* data);

// The cache's list of the key, building and attaching the class's data first when it has none;
// null without a cache or when no entry has the key.
const SerializationCommandList* GetCachedSerializationCommands(MonoScriptCache* cache, CommandListKey key, uint8_t flag);
