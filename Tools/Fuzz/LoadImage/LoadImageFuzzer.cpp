// The fuzz target of the image loader that scripts reach through LoadImage: each input is decoded
// as a PNG or JPEG file into a texture, kept uncompressed or compressed to DXT5 (the input's
// length picks), and uploaded to the null device. Inputs above 1 MiB are skipped.

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Graphics/Images/ImageConversion.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Logging/LogConsole.h"
#include "Tools/Fuzz/FuzzEngine.h"

#include <cstdint>
#include <vector>

namespace
{
const size_t kMaxInputSize = 1 << 20;

bool DropConsoleLine(LogType, const char*, va_list)
{
    return false;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = InitializeFuzzEngine();
    if (!ready || size > kMaxInputSize)
        return 0;
    SetConsoleWriteHook(DropConsoleLine);
    // exactly size bytes, so that a read past them is caught
    const std::vector<uint8_t> bytes(data, data + size);
    Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    texture->Reset();
    texture->InitTexture(2, 2, kTexFormatARGB32, 0);
    const int compressMode = size % 3 == 0 ? kImageCompressDXT5 : kImageKeepUncompressed;
    LoadImageIntoTextureAndUpload(*texture, bytes.data(), bytes.size(), compressMode, size % 2 == 0);
    DestroySingleObject(texture);
    SetConsoleWriteHook(nullptr);
    return 0;
}
