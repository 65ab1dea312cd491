/*
 * Keeps one managed float array per requested length, held through a GC handle, so a repeated
 * length is found by a search instead of a new allocation. Entries stay until Reset frees both
 * users' arrays.
 */
#include "Runtime/Audio/ScriptAudioBuffers.h"

#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingManager.h"

ScriptingArrayPtr ScriptAudioBuffers::Arrays::Get(size_t count)
{
    if (count == 0 || count > kMostFloats)
        return nullptr;
    for (const Entry& entry : m_Entries)
    {
        if (entry.count == count)
            return reinterpret_cast<ScriptingArrayPtr>(scripting_gchandle_get_target(entry.handle));
    }
    // Failures are not recorded, so the same length can succeed on a later call.
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (manager == nullptr || manager->GetCommonClasses().floatSingle == nullptr)
        return nullptr;
    ScriptingArrayPtr array = scripting_array_new(manager->GetCommonClasses().floatSingle, sizeof(float), count);
    if (array == nullptr)
        return nullptr;
    m_Entries.push_back(Entry{count, scripting_gchandle_new(reinterpret_cast<ScriptingObjectPtr>(array))});
    return array;
}

void ScriptAudioBuffers::Arrays::Free()
{
    // The handles went with the runtime when it stopped first.
    if (GetScriptingManagerPtr() == nullptr)
        m_Entries.clear();
    for (const Entry& entry : m_Entries)
        scripting_gchandle_free(entry.handle);
    m_Entries.clear();
}

void ScriptAudioBuffers::Reset()
{
    // Both locks are held before anything is freed, so neither user can be inside Get meanwhile.
    Mutex::AutoLock filter(m_Filter.GetLock());
    Mutex::AutoLock reader(m_Reader.GetLock());
    m_Filter.Free();
    m_Reader.Free();
}

ScriptAudioBuffers& GetScriptAudioBuffers()
{
    static ScriptAudioBuffers buffers;
    return buffers;
}
