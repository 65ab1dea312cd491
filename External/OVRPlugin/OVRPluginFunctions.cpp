/*
 * Fills a table of function pointers with dlsym and reads single status flags through it.
 * ResolveOVRPluginFunctions has to run first, because ReadOVRStatus picks its query by which
 * pointer is non-null. The pointers stay valid only while the module is loaded.
 */
#include "External/OVRPlugin/OVRPluginFunctions.h"

#include <dlfcn.h>

namespace
{
template <typename Function>
bool Resolve(void* module, const char* name, Function& function, std::vector<const char*>& missing)
{
    function = reinterpret_cast<Function>(dlsym(module, name));
    if (function != nullptr)
        return true;
    // Only the pointer is kept, so name must outlive the list; the string literals passed below
    // do.
    missing.push_back(name);
    return false;
}

struct StatusBits
{
    int mask;       // for "ovrp_GetStatus2"
    int bit;        // in the word of "ovrp_GetStatus"; 0: not there
};

StatusBits GetStatusBits(OVRStatus status)
{
    switch (status)
    {
        case kOVRStatusInitialized: return {32, 0x20};
        case kOVRStatusHMDPresent: return {64, 0x40};
        case kOVRStatusShouldQuit: return {512, 0};
        case kOVRStatusHasInputFocus: return {256, 0x1};
    }
    return {0, 0};
}
}

bool ResolveOVRPluginFunctions(void* module, OVRPluginFunctions& functions, std::vector<const char*>& missing)
{
    // Drops an earlier library's pointers even when module is null; missing is then left
    // unchanged.
    functions = OVRPluginFunctions();
    if (module == nullptr)
        return false;
    bool complete = true;
// The &= does not short-circuit, so lookups go on after a failure and missing receives each absent
// name.
#define TOLVA_OVRPLUGIN_RESOLVE(name, result, arguments) complete &= Resolve(module, "ovrp_" #name, functions.name, missing);
    TOLVA_OVRPLUGIN_ENTRY_POINTS(TOLVA_OVRPLUGIN_RESOLVE)
#undef TOLVA_OVRPLUGIN_RESOLVE
    functions.GetStatus2 = reinterpret_cast<int (*)(int)>(dlsym(module, "ovrp_GetStatus2"));
    if (functions.GetStatus2 == nullptr)
        functions.GetStatus = reinterpret_cast<int (*)()>(dlsym(module, "ovrp_GetStatus"));
    return complete;
}

bool ReadOVRStatus(const OVRPluginFunctions& functions, OVRStatus status)
{
    const StatusBits bits = GetStatusBits(status);
    if (functions.GetStatus2 != nullptr)
        return functions.GetStatus2(bits.mask) != 0;
    // With the word 0x21, kOVRStatusHMDPresent gives 0x21 & 0x40 = 0, so false; with 0x61 it gives
    // true.
    if (functions.GetStatus != nullptr && bits.bit != 0)
        return (functions.GetStatus() & bits.bit) != 0;
    return false;
}
