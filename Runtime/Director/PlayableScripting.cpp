/*
 * Keeps the installed scripting interface in one atomic pointer; null means none is installed,
 * which PlayableController checks before it touches a handle.
 */
#include "Runtime/Director/PlayableScripting.h"

#include <atomic>

namespace
{
std::atomic<PlayableScripting*> gScripting{ nullptr };
}

bool ScriptPlayableMethods::HasAny() const
{
    for (const ScriptingMethodMono& method : methods)
        if (method.monoMethod != nullptr)
            return true;
    return false;
}

void SetPlayableScripting(PlayableScripting* scripting)
{
    gScripting.store(scripting);
}

PlayableScripting* GetPlayableScripting()
{
    return gScripting.load();
}
