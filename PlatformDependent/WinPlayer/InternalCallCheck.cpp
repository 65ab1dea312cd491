/*
 * Walks the loaded assemblies in index order, logs the internal calls that
 * FindUnboundInternalCalls returns for each image, and stops the start-up once, after the walk, if
 * there was at least one.
 */
#include "PlatformDependent/WinPlayer/InternalCallCheck.h"

#include "PlatformDependent/Win/WinUtils.h"
#include "PlatformDependent/WinPlayer/StartupFailure.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/UnboundInternalCalls.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"

void CheckInternalCallsOrFail()
{
    MonoManager* manager = GetMonoManagerPtr();
    // Without a manager there are no assemblies to look at, and the start-up goes on.
    if (manager == nullptr)
        return;
    const MonoScriptAssemblies& assemblies = manager->GetAssemblies();
    bool unbound = false;
    for (int index = 0; index < assemblies.GetAssemblyCount(); ++index)
    {
        MonoAssembly* assembly = assemblies.GetAssembly(index);
        if (assembly == nullptr)
            continue;       // not loaded: its failure is in the log
        for (const TolvaStr& name : FindUnboundInternalCalls(mono_assembly_get_image(assembly)))
        {
            winutils::AppendErrorText("%s declares the internal call '%s', which this player does not implement.",
                                      assemblies.GetAssemblyName(index).c_str(), name.c_str());
            unbound = true;
        }
    }
    // Decided after both loops, so one start names the missing calls of every loaded assembly.
    if (unbound)
        FailStartup("Internal calls without native functions");
}
