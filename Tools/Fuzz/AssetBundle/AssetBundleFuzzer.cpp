// The fuzz target of bundles loaded from memory: each input goes to AssetBundle.LoadFromMemory
// (through the archive converter into a memory folder, then opened and checked as every bundle
// is); when a bundle comes back, its main asset and every asset it names are loaded (each
// object read from the bundle's serialized file), then the bundle is unloaded with all it
// loaded. The engine is set up once, with the stored asset class of the persistence tests
// registered beside the built-in classes. Inputs above 1 MiB are skipped.

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/AssetBundleUnload.h"
#include "Runtime/Logging/LogConsole.h"
#include "Runtime/Preload/AssetBundleLoadFromStreamAsyncOperation.h"
#include "Runtime/Serialize/Persistence/TestFixtures/PersistenceTestSupport.h"

#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
const size_t kMaxInputSize = 1 << 20;

bool DropConsoleLine(LogType, const char*, va_list)
{
    return false;
}

void SetUpEngine()
{
    InitializeMemory();
    ExecuteInitializations();
    PersistenceTests::AddPersistenceTestClasses();
    RegisterBuiltinClasses();
    Object::InitializeAllClasses();
    CreateAsyncReadManager();
    const char* folder = getenv("TMPDIR");
    const TolvaStr dataFolder = TolvaStr(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/tolva-bundle-fuzz-data";
    new PathNamePersistentManager(dataFolder);
    GetAssetBundleManager();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (SetUpEngine(), true);
    if (!ready || size > kMaxInputSize)
        return 0;
    SetConsoleWriteHook(DropConsoleLine);
    AssetBundle* bundle = LoadFromMemory(data, uint32_t(size), 0);
    if (bundle != nullptr)
    {
        bundle->GetMainAsset();
        std::vector<TolvaStr> names;
        bundle->GetAllAssetNames(names);
        for (const TolvaStr& name : names)
        {
            bundle->LoadAsset(name, 0);
            dynamic_array<Object*> assets(kMemTempAlloc);
            bundle->LoadAssetWithSubAssets(name, 0, assets);
        }
        UnloadAssetBundle(*bundle, true);
    }
    PersistenceTests::TakeEvents();
    SetConsoleWriteHook(nullptr);
    return 0;
}
