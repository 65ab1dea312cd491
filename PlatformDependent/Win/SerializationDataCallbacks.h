#pragma once

// Callbacks that modules hang on the scripting runtime's cached serialization data: after the
// builder has made the command lists of a script class, each registered callback may add the
// lists of its own transfer kinds. The set is created by the init pass (or the first register or
// unregister call) and deleted by the cleanup pass; it is ordered by the callbacks' addresses and
// holds each callback once. Registration runs on the main thread in module setup and cleanup;
// the builder may call the set from any thread and only reads it.

struct ScriptingClass;
struct CachedSerializationData;

typedef void (*CachedSerializationDataCallback)(ScriptingClass* scriptClass, CachedSerializationData* data, void* userData);

void RegisterCachedSerializationDataCallback(CachedSerializationDataCallback callback);
void UnregisterCachedSerializationDataCallback(CachedSerializationDataCallback callback);
// The builder's call once the data is built: every callback in set order; nothing without a set.
void InvokeCachedSerializationDataCallbacks(ScriptingClass* scriptClass, CachedSerializationData* data, void* userData);
// Whether the set exists (tests).
bool HasCachedSerializationDataCallbackSet();
