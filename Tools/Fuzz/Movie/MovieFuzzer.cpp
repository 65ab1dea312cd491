// The fuzz target of movie textures: each input is the Ogg file of a movie texture, which is loaded
// and played frame after frame (at most 64 frames) as the player's video-texture update runs it.
// Inputs above 1 MiB are skipped.

#include "Runtime/Audio/MovieTexture.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Logging/LogConsole.h"
#include "Tools/Fuzz/FuzzEngine.h"

#include <cstdint>
#include <vector>

namespace
{
const size_t kMaxInputSize = 1 << 20;
const int kMostFrames = 64;

bool DropConsoleLine(LogType, const char*, va_list)
{
    return false;
}

bool Initialize()
{
    InitializeMemory();
    MovieTexture::RegisterClassCallbacks();
    return InitializeFuzzEngine();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = Initialize();
    if (!ready || size > kMaxInputSize)
        return 0;
    SetConsoleWriteHook(DropConsoleLine);
    MovieTexture* texture = static_cast<MovieTexture*>(Object::Produce(MovieTexture::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    // exactly size bytes, so that a read past them is caught
    const std::vector<uint8_t> bytes(data, data + size);
    if (!bytes.empty())
        texture->SetMovieData(bytes.data(), bytes.size());
    texture->AwakeFromLoad(kDefaultAwakeFromLoad);
    texture->SetLoop(size % 2 == 0);
    texture->Play();
    for (int frame = 0; frame < kMostFrames && texture->IsPlaying(); ++frame)
        texture->Update();
    texture->MainThreadCleanup();
    DestroySingleObject(texture);
    SetConsoleWriteHook(nullptr);
    return 0;
}
