// The engine assembly the build makes declares no internal call that the player lacks: the
// development player's start-up check passes on it. Run over the whole assembly in a fresh
// process of this test program, which holds every area as the player does.

#include "PlatformDependent/WinPlayer/TestFixtures/DeathTestChildren.h"
#include "Runtime/Mono/LoadMonoAssembly.h"
#include "Runtime/Mono/LoadMonoLibrary.h"
#include "Runtime/Mono/UnboundInternalCalls.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace
{
// The number of the engine assembly's unbound internal calls, each named on standard error; -1
// when the runtime or the assembly does not load.
int CountUnboundEngineInternalCalls()
{
    if (!LoadMonoLibraryFromDataFolder(TOLVA_SAMPLE_DATA_FOLDER, nullptr))
        return -1;
    MonoAssembly* engine = LoadMonoAssembly(TolvaStr(TOLVA_SAMPLE_DATA_FOLDER) + "/Managed/TolvaEngine.dll");
    if (engine == nullptr)
        return -1;
    const std::vector<TolvaStr> unbound = FindUnboundInternalCalls(mono_assembly_get_image(engine));
    for (const TolvaStr& name : unbound)
        std::fprintf(stderr, "unbound internal call: %s\n", name.c_str());
    return int(unbound.size());
}
}

TEST(EngineInternalCalls, EveryInternalCallOfTheEngineAssemblyHasANativeFunction)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    DeathTestChildrenWithoutSymbolization children;
    EXPECT_EXIT(std::exit(CountUnboundEngineInternalCalls()), ::testing::ExitedWithCode(0), "");
}
