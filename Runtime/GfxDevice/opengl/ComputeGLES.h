#pragma once

// The compute side of the unified GL device: compute programs with their loose uniforms and
// constant buffers, compute buffers with hidden append/consume counters, the random-write
// targets of pixel shaders, indirect draws, and the memory barriers they need. Without compute
// support (GraphicsCapsGLES::hasComputeShader) creation answers empty handles and binding does
// nothing. Render thread only.

#include "Runtime/GfxDevice/GfxComputeTypes.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengl/GLHeaders.h"
#include "Runtime/GfxDevice/opengl/MemoryBarriersGLES.h"

#include <map>

class ApiGLES;
class DataBufferGLES;
class TexturesGLES;

struct ComputeBufferGLES
{
    DataBufferGLES* buffer = nullptr;   // count x stride bytes
    int         counterBinding = -1;    // the counter slot holding its hidden counter
    int         counterOffset = 0;
    int         count = 0, stride = 0;
    uint32_t    flags = 0;              // ComputeBufferFlags
    uint64_t    lastWrite = 0;
};

enum { kGLCounterSlotCount = 8, kGLCounterSlotSize = 1024, kGLRandomWriteTargetCount = 8 };

class ComputeGLES
{
public:
    ComputeGLES(ApiGLES& api, TexturesGLES& textures) : m_Api(api), m_Textures(textures), m_Barriers(api) {}
    ~ComputeGLES() { ReleaseAll(); }
    ComputeGLES(const ComputeGLES&) = delete;
    ComputeGLES& operator=(const ComputeGLES&) = delete;

    ComputeProgramHandle CreateProgram(const uint8_t* code, size_t codeSize);  // code: GLSL text
    void    DestroyProgram(ComputeProgramHandle& handle);
    void    ResolveProgramResources(ComputeProgramHandle handle, ComputeShaderKernel& kernel, std::vector<ComputeShaderCB>& constantBuffers,
                                    std::vector<ComputeShaderParam>& uniforms, bool update);
    void    CreateConstantBuffers(int count, const int* sizes, ConstantBufferHandle* handles);
    void    DestroyConstantBuffers(int count, ConstantBufferHandle* handles);
    void    UpdateConstantBuffers(const ComputeConstantBufferUpdate& update);
    // Too many elements warn and set what fits; too few log an error and set nothing.
    void    SetUniformParam(ComputeProgramHandle program, const ComputeShaderParam& param, int byteCount, const void* data);
    // Binds the textures (each with the kernel's built-in sampler on its unit, else with its own
    // sampling state), buffers and image targets of the next dispatch.
    void    UpdateResources(const ComputeDispatchResources& resources);
    // Issues the pending barriers and the dispatch; the built-in samplers leave their units.
    void    Dispatch(ComputeProgramHandle handle, int x, int y, int z);

    void    CreateBuffer(ComputeBufferID id, int count, int stride, uint32_t flags);
    void    DestroyBuffer(ComputeBufferID id);
    void    SetBufferData(ComputeBufferID id, const void* data, int size);
    void    GetBufferData(ComputeBufferID id, void* destination, int size);
    void    CopyBufferCount(ComputeBufferID source, ComputeBufferID destination, int offset);
    const ComputeBufferGLES* FindBuffer(ComputeBufferID id) const;
    // A draw program's storage buffer, read by the draw: bound at binding, in use by the GPU, and
    // waiting for the barrier after a write; an unknown buffer binds nothing.
    void    BindDrawBuffer(ComputeBufferID id, int binding) { BindBuffer(id, binding, -1, -1, false, true, false); }

    // An index outside 0 to 7 warns and changes nothing.
    void    SetRandomWriteTexture(int index, TextureID textureID);
    void    SetRandomWriteBuffer(int index, ComputeBufferID bufferID);
    void    ClearRandomWriteTargets();
    bool    HasActiveRandomWriteTarget() const { return m_HighestRandomWrite != -1; }
    // Before every draw: binds the filled random-write slots (a buffer's counter cleared), then
    // flushes the pending barriers.
    void    BeforeDraw();
    // Sets the indirect-draw mask for the BeforeDraw that must follow and answers the arguments'
    // GL buffer; 0 for an unknown buffer.
    GLuint  PrepareIndirectDraw(ComputeBufferID argumentsBuffer);

    // A draw samples the texture: a GPU write to it since the last texture-fetch barrier makes the
    // next draw issue that barrier first.
    void    NoteTextureSampled(TextureID textureID);
    // The texture is about to be written or read outside shaders (an upload, a copy, a resolve):
    // the barrier of the kind is issued now when a GPU write to it needs one.
    void    IssueTextureBarrier(TextureID textureID, int kind);

    MemoryBarriersGLES& GetBarriers() { return m_Barriers; }
    // Returns every buffer to the pool (before the pool goes).
    void    ReleaseAll();
    // The GL objects are gone with their context: everything is forgotten without GL calls.
    void    ForgetAll();

private:
    struct RandomWriteTarget
    {
        TextureID       texture = 0;
        ComputeBufferID buffer = 0;
    };

    ComputeBufferGLES* Find(ComputeBufferID id);
    void    BindBuffer(ComputeBufferID id, int binding, int counterBinding, int counterOffset, bool resetCounter, bool inUse, bool written);
    void    BindImageTexture(TextureID textureID, int unit);
    DataBufferGLES* GetCounterSlot(int slot);
    // The sampler object of a built-in sampler kind (0 point and clamp, 1 linear and clamp, 2
    // point and repeat, 3 linear and repeat), made on first use; 0 for any other kind.
    GLuint  GetBuiltinSampler(int kind);
    void    UnbindBuiltinSamplers();

    ApiGLES&            m_Api;
    TexturesGLES&       m_Textures;
    MemoryBarriersGLES  m_Barriers;
    uint64_t            m_NewestImageWrite = 0; // the write stamp of the last texture bound for image writes
    std::map<ComputeBufferID, ComputeBufferGLES> m_Buffers;
    DataBufferGLES*     m_CounterSlots[kGLCounterSlotCount] = {};
    RandomWriteTarget   m_RandomWrite[kGLRandomWriteTargetCount];
    int                 m_HighestRandomWrite = -1;
    GLuint              m_BuiltinSamplers[4] = {};
    uint32_t            m_SamplerUnits = 0;     // units a built-in sampler is bound to
};
