#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Graphics/Textures/TextureFormat.h"
#include "Runtime/Graphics/Textures/TexturePixelSet.h"
#include "Runtime/Graphics/Textures/TextureSettings.h"
#include "Runtime/Utilities/TolvaString.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class Texture2D;

// What the loading thread fills in for one texture whose pixels go from its resource file to the
// device without passing through the main thread.
struct FileTextureUploadDescription
{
    TextureID     textureID = 0;
    TextureDimension dimension = kTexDim2D; // kTexDim2D or kTexDimCube
    uint32_t      unitSize = 0;             // bytes of one image with its mips; a cube's six faces
    uint32_t      faceSize = 0;             // bytes of one cube face with its mips
    uint32_t      unitCount = 0;            // images (1 for a cube); the file read covers unitSize * unitCount
    int           width = 0, height = 0;    // of the stored pixels
    uint32_t      uploadFlags = 0;
    TextureFormat format = kTexFormatNone;
    int           mipCount = 1;             // levels sent
    int           filterMode = 0;
    int           wrapMode = 0;
    int           anisoLevel = 1;           // the effective level
    float         mipBias = 0.0f;
    bool          hasMips = false;
    TextureColorSpace colorSpace = kTexColorSpaceLinear;
    int           masterTextureLimit = 0;
    Texture2D*    texture = nullptr;        // told the outcome; kept alive until the fence is reached
    uint64_t      fileOffset = 0;
    TolvaStr      filePath;                 // the resolved resource file
    TolvaStr      name;                     // the texture's name
    // Pixels the device cannot take at their own size (not whole blocks, or a size it refuses)
    // go as copies at the device size, made by a job from the file pixels: the padded set (the
    // pixels unscaled) and, unless padOnly, the scaled set. The sets' data lies in the ring
    // buffer after the file data; mipCount above is then the sets' and sourceMipCount the file's.
    bool          scaleAndPad = false;
    bool          padOnly = false;          // the padded set goes to the main texture, nothing is scaled
    int           sourceMipCount = 1;
    TexturePixelSet scaled, padded;
    // The unscaled texture is uploaded too: the padded set, or the pixels themselves without copies.
    bool          uploadUnscaled = false;
    TextureID     unscaledTextureID = 0;
};

// The description and the upload manager's bookkeeping: read, uploaded and completed by the
// manager, then recycled. The completion counter only ever grows, so a fence taken at queueing
// stays reached once the instruction has moved on.
struct FileTextureUploadInstruction : FileTextureUploadDescription
{
    uint32_t      index = 0;                // its place in the manager's table, for fences
    std::atomic<uint32_t> completion{1};    // grows by one each time the instruction finishes
    uint8_t*      fileData = nullptr;       // inside the ring buffer
    size_t        reservedSize = 0;         // taken in the ring buffer
    bool          readFailed = false;
    // A crunched texture's pixels are decoded by a job once read, and copies are made by a job:
    // for a crunched texture the decoded DXT blocks (null when decoding failed), their size and
    // format.
    JobFence      jobFence = JobFence();
    bool          jobStarted = false;
    uint8_t*      decrunched = nullptr;
    size_t        decrunchedSize = 0;
    TextureFormat decrunchedFormat = kTexFormatNone;
    FileTextureUploadInstruction* next = nullptr;   // free list and queues
};

// An upload in flight: the instruction's table place and its completion counter when queued.
// Packed into 64 bits (place + 1 in the high half) as the loader keeps fences; 0 is no fence.
struct AsyncFence
{
    uint64_t packed = 0;

    bool     IsEmpty() const                { return (packed >> 32) == 0; }
    uint32_t GetIndex() const               { return uint32_t(packed >> 32) - 1; }
    uint32_t GetValue() const               { return uint32_t(packed); }
    static AsyncFence Make(uint32_t index, uint32_t value)
    {
        AsyncFence fence;
        fence.packed = (uint64_t(index) + 1) << 32 | value;
        return fence;
    }
};
