#include "Runtime/Camera/CommandBuffer/PluginFunctionCheck.h"

#include <dlfcn.h>

namespace
{
const char* const kPluginEntryPoints[] = {"TolvaPluginLoad", "TolvaRenderEvent", "TolvaSetGraphicsDevice",
                                          "TolvaGetAudioEffectDefinitions", "TolvaSetEventQueue"};
}

bool IsNativePluginFunction(void* function)
{
    if (function == nullptr)
        return false;
    Dl_info info = {};
    if (dladdr(function, &info) == 0 || info.dli_fname == nullptr || info.dli_fname[0] == '\0')
        return false;
    // RTLD_NOLOAD only answers a module already mapped; nothing is loaded here.
    void* module = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (module == nullptr)
        return false;
    void* player = dlopen(nullptr, RTLD_LAZY);
    bool plugin = false;
    if (module != player)
    {
        for (const char* entry : kPluginEntryPoints)
        {
            void* symbol = dlsym(module, entry);
            // The entry must be the module's own, not one it sees through its dependencies.
            Dl_info owner = {};
            if (symbol != nullptr && dladdr(symbol, &owner) != 0 && owner.dli_fbase == info.dli_fbase)
                plugin = true;
        }
    }
    if (player != nullptr)
        dlclose(player);
    dlclose(module);
    return plugin;
}
