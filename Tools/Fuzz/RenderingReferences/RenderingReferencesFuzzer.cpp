// The fuzz target of the rendering objects that refer to others: each input whose objects are all
// of a rendering class (materials, shaders, textures, sprites, meshes, and game objects with
// transforms, mesh filters, mesh renderers and sprite renderers) is written as a file of the
// persistent manager's data folder and loaded whole through it, so that the references between
// its objects resolve and every object awakes as loaded. Each loaded object is then used as a
// frame reads it (a material's shader and passes, a renderer's materials, a sprite's rectangle
// and bounds) and destroyed; the file is closed and forgotten. A bad object must be refused with
// a logged error; anything else aborts. Inputs above 1 MiB are skipped.

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Logging/LogConsole.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/Persistence/PathNamePersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Shaders/Material.h"
#include "Tools/Fuzz/FuzzEngine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

namespace
{
const size_t kMaxInputSize = 1 << 20;
// GameObject, Transform, Material, Texture2D, MeshRenderer, MeshFilter, Mesh, Shader, SpriteRenderer, Sprite
const int kLoadedClasses[] = {1, 4, 21, 28, 23, 33, 43, 48, 212, 213};

TolvaStr gDataFolder;

bool DropConsoleLine(LogType, const char*, va_list)
{
    return false;
}

bool Initialize()
{
    InitializeFuzzEngine();
    CreateAsyncReadManager();
    const char* folder = getenv("TMPDIR");
    gDataFolder = TolvaStr(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/tolva-rendering-references-fuzz-" +
                  TolvaStr(std::to_string(getpid()).c_str());
    new PathNamePersistentManager(gDataFolder);
    // Each input's file is removed after it; the folder goes when the process ends.
    std::atexit([] { rmdir(gDataFolder.c_str()); });
    return true;
}

bool IsLoadedClass(int classID)
{
    for (const int loaded : kLoadedClasses)
        if (loaded == classID)
            return true;
    return false;
}

// Whether the bytes open as a serialized file whose objects are all of the loaded classes.
bool HoldsOnlyLoadedClasses(const uint8_t* data, size_t size)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data, data + size);
    SerializedFile* file = new SerializedFile();
    bool only = file->OpenForReading(std::unique_ptr<CacheReaderBase>(new ByteArrayCacheReader(bytes)), 0, 0, -1) == SerializedFile::kOpened;
    if (only)
        for (const SerializedObjectEntry& entry : file->GetObjects())
            only = only && IsLoadedClass(file->GetObjectClassID(entry.localIdentifierInFile));
    file->Release();
    return only;
}

bool WriteInput(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

void Use(Object& object)
{
    if (object.IsDerivedFrom(Tolva::Material::GetClassIDStatic()))
    {
        Tolva::Material& material = static_cast<Tolva::Material&>(object);
        material.GetShader();
        material.GetPassCount();
    }
    else if (BaseRenderer* renderer = dynamic_cast<BaseRenderer*>(&object))
    {
        for (int i = 0; i < renderer->GetMaterialCount(); ++i)
            static_cast<Tolva::Material*>(renderer->GetMaterial(i));
    }
    else if (object.IsDerivedFrom(Sprite::GetClassIDStatic()))
    {
        Sprite& sprite = static_cast<Sprite&>(object);
        sprite.GetRect();
        sprite.GetBounds();
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = Initialize();
    static int inputs = 0;
    if (!ready || data == nullptr || size > kMaxInputSize || !HoldsOnlyLoadedClasses(data, size))
        return 0;
    SetConsoleWriteHook(DropConsoleLine);
    // Each input gets a path of its own: a forgotten path keeps its stream index.
    const std::string name = "input-" + std::to_string(inputs++);
    const std::string path = std::string(gDataFolder.c_str()) + "/" + name;
    mkdir(gDataFolder.c_str(), 0700);
    if (WriteInput(path, data, size))
    {
        PersistentManager& manager = GetPersistentManager();
        const TolvaStr stored(name.c_str());
        manager.LoadFileCompletely(stored);
        std::set<int> loaded;
        manager.CollectLoadedObjectsOfFile(stored, loaded);
        for (const int instanceID : loaded)
            if (Object* object = Object::IDToPointer(instanceID))
                Use(*object);
        for (const int instanceID : loaded)
            if (Object* object = Object::IDToPointer(instanceID))
                DestroySingleObject(object);
        manager.UnloadStream(stored);
        manager.ForgetFileMappings(stored);
    }
    std::remove(path.c_str());
    SetConsoleWriteHook(nullptr);
    return 0;
}
