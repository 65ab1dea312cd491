#pragma once

// The value types of the device's compute and GPU-skinning operations: program, constant-buffer and
// compute-buffer handles, the kernel description a compute-shader asset stores and a back end
// resolves, and the skinning instance.
// Names are property-name ids (ResolveGpuProgramParamName), -1 for none.

#include <cstdint>
#include <vector>

// A compute program the device made; null object: none.
struct ComputeProgramHandle
{
    void* object = nullptr;
    bool  IsValid() const { return object != nullptr; }
};

// A constant buffer of a compute shader on the device; null object: none.
struct ConstantBufferHandle
{
    void* object = nullptr;
    bool  IsValid() const { return object != nullptr; }
};

// An engine-wide compute-buffer identifier (GfxDevice::CreateComputeBufferID); 0 names none.
typedef uint32_t ComputeBufferID;

// The resource lists of one kernel and the constant buffers of one variant hold at most this many.
enum { kMaxComputeResources = 16 };

// Bits of a compute buffer's type: kinds 2 and 4 carry a hidden counter; 0x100 holds the
// arguments of indirect draws.
enum ComputeBufferFlags
{
    kComputeBufferAppend = 2,
    kComputeBufferCounter = 4,
    kComputeBufferDrawIndirect = 0x100,
};

// Bit 31 of an output bind point: a texture is bound to the slot rather than a buffer.
const uint32_t kComputeOutputTextureBit = 0x80000000u;

// Where the hidden counter of an append or counter buffer is bound: atomic-counter binding and
// byte offset, -1 for none.
struct ComputeBufferCounter
{
    int bindpoint = -1;
    int offset = -1;
};

// One value of a constant buffer, or on the GL family one loose uniform the device resolved
// (offset: its uniform location).
struct ComputeShaderParam
{
    int name = -1;
    int type = 0;           // 0 float, 1 int, other unsigned int on GL; the compiler's code elsewhere
    int offset = 0;
    int arraySize = 0;      // 0 for a non-array
    int rowCount = 1;
    int colCount = 1;
};

struct ComputeShaderCB
{
    int name = -1;
    int byteSize = 0;
    std::vector<ComputeShaderParam> params;
};

// A named binding of a kernel.
struct ComputeShaderResource
{
    int name = -1;
    int generatedName = -1;
    int bindPoint = 0;
    ComputeBufferCounter counter;
};

struct ComputeShaderBuiltinSampler
{
    int sampler = 0;
    int bindPoint = 0;
};

struct ComputeShaderKernel
{
    int name = -1;
    std::vector<ComputeShaderResource>       cbs;
    std::vector<ComputeShaderResource>       textures;
    std::vector<ComputeShaderBuiltinSampler> builtinSamplers;
    std::vector<ComputeShaderResource>       inBuffers;
    std::vector<ComputeShaderResource>       outBuffers;     // random-write targets
    std::vector<uint8_t>                     code;
};

// The resources of one dispatch, entry i of each array for entry i of the kernel's lists.
struct ComputeDispatchResources
{
    int                 textureCount = 0;
    const int*          textureIDs = nullptr;           // TextureID
    const int*          textureDims = nullptr;          // TextureDimension
    const int*          textureBindPoints = nullptr;
    int                 samplerCount = 0;
    const uint32_t*     samplers = nullptr;             // sampler << 16 | bind point
    int                 inputCount = 0;
    const ComputeBufferID* inputBuffers = nullptr;
    const int*          inputBindPoints = nullptr;
    const ComputeBufferCounter* inputCounters = nullptr;
    int                 outputCount = 0;
    const ComputeBufferID* outputBuffers = nullptr;
    const int*          outputTextures = nullptr;       // TextureID
    const int*          outputDims = nullptr;
    const uint32_t*     outputBindPoints = nullptr;     // kComputeOutputTextureBit: a texture
    const ComputeBufferCounter* outputCounters = nullptr;
};

// The constant buffers of one dispatch: count buffers laid back to back in data.
struct ComputeConstantBufferUpdate
{
    int                         count = 0;
    const ConstantBufferHandle* handles = nullptr;
    uint32_t                    dirtyMask = 0;          // bit i: buffer i changed
    int                         dataSize = 0;
    const uint8_t*              data = nullptr;
    const int*                  sizes = nullptr;
    const int*                  offsets = nullptr;
    const int*                  bindPoints = nullptr;   // per buffer, -1: the kernel does not bind it
};

// A skinned renderer's state on a device that skins (GfxDevice::CreateGPUSkinningInstance).
class GPUSkinningInstance
{
public:
    virtual ~GPUSkinningInstance() {}
};

// The channels GfxDevice::SkinOnGPU reads and writes (vertex-channel bits).
enum GPUSkinningChannels
{
    kGPUSkinningPosition = 1 << 0,
    kGPUSkinningNormal = 1 << 1,
    kGPUSkinningTangent = 1 << 7,
};
