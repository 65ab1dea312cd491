// The main thread's time to load 64 textures of 256 x 256 RGBA pixels (256 KiB each) kept in a
// resource file, as a game loads them in the background: a loading thread reads the objects
// while the main thread runs frames (a pass of the upload manager each frame, then a 1 ms pause
// standing for the rest of the frame) until every texture is on the device, then awakens them.
// With the asynchronous upload the pixels are read by the file reader and uploaded on the render
// thread; the alternative is the same load without the upload manager, where the loading thread
// reads the pixels and the main thread uploads them as it awakens each texture. The device is the
// threaded client over a device that copies each upload, as a driver does. The time measured is
// the main thread's CPU time (CLOCK_THREAD_CPUTIME_ID), pauses excluded; compare the two rows.

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/GfxDevice/GfxNullDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/AsyncUpload/AsyncUploadDevice.h"
#include "Runtime/Graphics/AsyncUpload/AsyncUploadManager.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Serialize/Persistence/LoadProgress.h"
#include "Runtime/Serialize/Persistence/PathNamePersistentManager.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
const int kTextureCount = 64;
const int kSide = 256;
const uint32_t kPixelBytes = kSide * kSide * 4;

// A device that keeps a copy of every upload, as a driver copies the pixels it is given.
class CopyingDevice : public NullGfxDevice
{
public:
    void UploadTexture2D(TextureID, TextureDimension, const uint8_t* data, int dataSize, int, int, int, int, uint32_t, int, int) override
    {
        m_Copy.assign(data, data + dataSize);
        benchmark::DoNotOptimize(m_Copy.data());
    }

private:
    std::vector<uint8_t> m_Copy;
};

double ThreadSeconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

struct World
{
    World()
    {
        InitializeMemory();
        ExecuteInitializations();
        RegisterBuiltinClasses();
        Object::InitializeAllClasses();
        Object::CallInitializeClass();
        CreateAsyncReadManager();
        client = CreateGfxClientDeviceWithRealDevice(TOLVA_NEW(CopyingDevice, kMemGfxDevice)(), kGfxCreateThreaded);
        SetGfxDevice(client);
        GetGraphicsCaps().maxTextureSize = 4096;
        folder = WriteDataFolder();
    }

    // "level0" with the textures, their pixels in "level0.resS".
    static std::string WriteDataFolder()
    {
        char pattern[] = "/tmp/tolva_async_upload_bench_XXXXXX";
        const std::string folder = mkdtemp(pattern) != nullptr ? pattern : "/tmp";
        SerializedFileWriter::File file;
        file.storeTypeTrees = false;
        SerializedFileWriter::Type type;
        type.typeID = Texture2D::GetClassIDStatic();
        file.types.push_back(type);
        std::vector<uint8_t> resource;
        for (int i = 0; i < kTextureCount; ++i)
        {
            Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
            texture->Reset();
            texture->InitTexture(kSide, kSide, kTexFormatRGBA32, Texture2D::kNoInitializeFlag);
            texture->SetIsReadable(false);
            const uint8_t* pixels = texture->GetImageData();
            StreamingInfo stream;
            stream.offset = uint32_t(resource.size());
            stream.size = kPixelBytes;
            stream.path = "level0.resS";
            resource.insert(resource.end(), pixels, pixels + kPixelBytes);
            texture->SetStreamData(stream);
            dynamic_array<uint8_t> bytes(kMemTempAlloc);
            WriteObjectToBytes(*texture, bytes, kNoTransferInstructionFlags);
            SerializedFileWriter::Object object;
            object.localIdentifierInFile = i + 1;
            object.typeID = Texture2D::GetClassIDStatic();
            object.classID = int16_t(Texture2D::GetClassIDStatic());
            object.data.assign(bytes.begin(), bytes.end());
            file.objects.push_back(object);
            DestroySingleObject(texture);
        }
        const std::vector<uint8_t> bytes = SerializedFileWriter::Write(file);
        std::ofstream(folder + "/level0", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        std::ofstream(folder + "/level0.resS", std::ios::binary).write(reinterpret_cast<const char*>(resource.data()), std::streamsize(resource.size()));
        return folder;
    }

    GfxClientDevice* client = nullptr;
    std::string folder;
};

World& GetWorld()
{
    static World world;
    return world;
}

// Destroys the loaded textures; how many of them were on the device.
int DestroyTextures()
{
    dynamic_array<Object*> textures(kMemTempAlloc);
    Object::FindObjectsOfType(Texture2D::GetClassIDStatic(), textures);
    int uploaded = 0;
    for (Object* texture : textures)
    {
        uploaded += static_cast<Texture2D*>(texture)->GetIsUploaded() ? 1 : 0;
        DestroySingleObject(texture);
    }
    return uploaded;
}

// One background load of the file; the main thread's CPU seconds, and how many textures
// reached the device.
double LoadInBackground(World& world, bool asyncUpload, int& uploaded)
{
    PathNamePersistentManager* persistent = new PathNamePersistentManager(world.folder.c_str());
    const std::string path = world.folder + "/level0";
    std::vector<int> ids;
    for (int i = 0; i < kTextureCount; ++i)
        ids.push_back(persistent->GetInstanceIDFromPathAndFileID(path.c_str(), i + 1));

    const double start = ThreadSeconds();
    double paused = 0.0;
    std::atomic<bool> loaded{false};
    std::thread loader([&] {
        LoadProgress progress;
        persistent->LoadObjectsThreaded(ids.data(), int(ids.size()), progress);
        loaded.store(true, std::memory_order_release);
    });
    AsyncUploadManager* manager = GetAsyncUploadManager();
    while (!loaded.load(std::memory_order_acquire) || (asyncUpload && manager->GetQueuedCount() != 0))
    {
        ExecuteAsyncUploads(*world.client, 2, 4);
        world.client->FinishRendering();   // the frame's end: the render thread has run it
        const double before = ThreadSeconds();
        usleep(1000);
        paused += ThreadSeconds() - before;
    }
    loader.join();
    persistent->IntegrateAllActivationEntries();
    const double seconds = ThreadSeconds() - start - paused;
    uploaded = DestroyTextures();
    delete persistent;
    return seconds;
}

void Run(benchmark::State& state, bool asyncUpload)
{
    World& world = GetWorld();
    if (asyncUpload)
        CreateAsyncUploadManager();
    else
        DestroyAsyncUploadManager();
    for (auto _ : state)
    {
        int uploaded = 0;
        state.SetIterationTime(LoadInBackground(world, asyncUpload, uploaded));
        if (uploaded != kTextureCount)
        {
            state.SkipWithError("not every texture reached the device");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kTextureCount);
    CreateAsyncUploadManager();
}

void BM_LoadTexturesAsyncUpload(benchmark::State& state)
{
    Run(state, true);
}
BENCHMARK(BM_LoadTexturesAsyncUpload)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LoadTexturesSynchronousUpload(benchmark::State& state)
{
    Run(state, false);
}
BENCHMARK(BM_LoadTexturesSynchronousUpload)->UseManualTime()->Unit(benchmark::kMillisecond);
}
