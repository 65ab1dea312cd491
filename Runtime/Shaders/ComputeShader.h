#pragma once

// The compute-shader asset: the compiled kernels of one compute source for every back end it was
// built for, one variant per (renderer, level). Loading chooses the variant of the running
// device and creates its kernels there; scripts then set values, bind textures and buffers and
// dispatch. Values live in one block of constant-buffer data and are sent on dispatch.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/GfxDevice/GfxComputeTypes.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>
#include <vector>

struct ComputeShaderVariant
{
    int targetRenderer = 0;         // GfxDeviceRenderer
    int targetLevel = 0;            // the GL context level on the GL family
    std::vector<ComputeShaderKernel> kernels;
    std::vector<ComputeShaderCB>     constantBuffers;
    bool resourcesResolved = false; // bind points resolved at build time
};

// What one kernel of the chosen variant binds at run time; entry i of each array is entry i of
// the kernel's list.
struct ComputeKernelRuntime
{
    ComputeProgramHandle program;
    int                  cbBindPoints[kMaxComputeResources];        // per constant buffer of the variant, -1: unbound
    int                  textureBindPoints[kMaxComputeResources];
    int                  textureIDs[kMaxComputeResources];          // TextureID
    int                  textureDims[kMaxComputeResources];         // TextureDimension
    uint32_t             builtinSamplers[kMaxComputeResources];     // sampler << 16 | bind point
    int                  inBindPoints[kMaxComputeResources];
    ComputeBufferCounter inCounters[kMaxComputeResources];
    ComputeBufferID      inBuffers[kMaxComputeResources];
    uint32_t             outBindPoints[kMaxComputeResources];       // kComputeOutputTextureBit: a texture
    ComputeBufferCounter outCounters[kMaxComputeResources];
    ComputeBufferID      outBuffers[kMaxComputeResources];
    int                  outTextures[kMaxComputeResources];
    int                  outDims[kMaxComputeResources];
    std::vector<ComputeShaderParam> uniforms;                       // resolved loose uniforms (GL family)
};

class ComputeShader : public NamedObject
{
    TOLVA_DECLARE_OBJECT_CLASS(ComputeShader, NamedObject, 72, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    ComputeShader(MemLabelId label, ObjectCreationMode mode);

    // Kernels are made anew for the chosen variant.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;

    // The variant for (renderer, level); renderer kGfxRendererCount means the running device and
    // allows the best lower level of its family. A variant is always answered: an empty one is
    // appended when none fits.
    ComputeShaderVariant& GetCompatibleVariant(int renderer, int level);
    // Creates the chosen variant's kernels on the device; a variant beyond the limits of 16
    // constant buffers or 16 entries per resource list is refused (logged) and gets no kernels.
    void CreateKernels();
    void DestroyKernels();
    void FreeRuntimeData();

    int  FindKernel(int name) const;                    // a property-name id; -1 when absent
    int  GetKernelCount() const { return static_cast<int>(m_Kernels.size()); }
    // A constant-buffer value, else (GL family) the loose uniform of every kernel.
    void SetValueParam(int name, int byteCount, const void* data);
    void SetTextureParam(unsigned kernel, int name, TextureID textureID, TextureDimension dim);
    void SetBufferParam(unsigned kernel, int name, ComputeBufferID bufferID);
    void DispatchComputeShader(unsigned kernel, int x, int y, int z);

    std::vector<ComputeShaderVariant>& GetVariants() { return m_Variants; }
    const ComputeKernelRuntime* GetKernelRuntime(int kernel) const;
    uint32_t GetDirtyMask() const { return m_DirtyMask; }
    const std::vector<uint8_t>& GetConstantData() const { return m_ConstantData; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~ComputeShader() override;

private:
    std::vector<ComputeShaderVariant> m_Variants;
    std::vector<ComputeKernelRuntime> m_Kernels;        // of the variant chosen when they were made
    int                  m_ConstantBufferCount = 0;
    std::vector<uint8_t> m_ConstantData;
    uint32_t             m_DirtyMask = 0;
    int                  m_CBOffsets[kMaxComputeResources] = {};
    int                  m_CBSizes[kMaxComputeResources] = {};
    ConstantBufferHandle m_CBHandles[kMaxComputeResources];
};

// A structured buffer of count elements of stride bytes on the device, made for a script.
class ComputeBuffer
{
public:
    // Takes an identifier from the real device and creates the buffer on the current one.
    ComputeBuffer(int count, int stride, uint32_t type);
    ~ComputeBuffer() { Release(); }
    ComputeBuffer(const ComputeBuffer&) = delete;
    ComputeBuffer& operator=(const ComputeBuffer&) = delete;

    void Release();                                     // the identifier becomes 0
    // At most count x stride bytes, rounded down to whole elements.
    void SetData(const void* data, int size);
    void GetData(void* destination, int size);
    // The hidden counter of source (an append or counter buffer) into destination at offset.
    static void CopyCount(ComputeBuffer* source, ComputeBuffer* destination, int offset);

    int  GetCount() const { return m_Count; }
    int  GetStride() const { return m_Stride; }
    uint32_t GetType() const { return m_Type; }
    ComputeBufferID GetBufferID() const { return m_ID; }

private:
    int ClampSize(int size) const;

    int             m_Count;
    int             m_Stride;
    uint32_t        m_Type;
    ComputeBufferID m_ID;
};
