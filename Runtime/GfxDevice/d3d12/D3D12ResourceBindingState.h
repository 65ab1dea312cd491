#pragma once

// Everything the engine sets between draws, one call at a time: device states, flip flags,
// targets, viewport and scissor, textures, samplers, constant buffers, random-write targets and
// programs. Nothing is recorded here; before a draw the device reads the wanted draw state and
// the bindings its descriptor tables are built from.

#include "Runtime/GfxDevice/d3d12/D3D12DrawState.h"
#include "Runtime/Math/Rect.h"

class D3D12ConstantBufferManager;
class D3D12GpuProgram;
class D3D12SamplerState;
class GpuProgramParameters;

// A texture or compute buffer as bindings see it.
struct D3D12BindableResource
{
    D3D12_CPU_DESCRIPTOR_HANDLE view;
    D3D12_CPU_DESCRIPTOR_HANDLE unorderedAccess;
    ID3D12Resource*             resource;
    D3D12SamplerState*          sampler;      // null for buffers
};

// Where bindings look textures and compute buffers up (the device's texture manager).
class D3D12BindableResources
{
public:
    virtual bool FindTexture(TextureID texture, D3D12BindableResource& found) = 0;
    virtual bool FindComputeBuffer(int buffer, D3D12BindableResource& found) = 0;
protected:
    ~D3D12BindableResources() = default;
};

// The descriptors empty slots hold.
struct D3D12NullDescriptors
{
    D3D12_CPU_DESCRIPTOR_HANDLE view;
    D3D12_CPU_DESCRIPTOR_HANDLE unorderedAccess;
    D3D12_CPU_DESCRIPTOR_HANDLE sampler;      // the default sampler
};

// One stage's program, its parameters and their values, as the engine sets them; the program
// writes its constant-buffer values only when both are given.
struct D3D12StageProgram
{
    D3D12GpuProgram*            program;
    const GpuProgramParameters* params;
    const uint8_t*              values;
};

struct D3D12TextureBinding
{
    int       textureSlot;
    int       samplerSlot;   // negative: none
    TextureID texture;
};

class D3D12ResourceBindingState
{
public:
    enum FlipFlags : uint32_t
    {
        kInvertCulling = 1,
        kOddNegativeScale = 2,
        kInvertProjection = 4,
        kWireframe = 8,
    };
    enum { kStageCount = kD3D12StageCount, kRandomWriteTargets = 8 };

    D3D12ResourceBindingState(D3D12BindableResources* resources, const D3D12NullDescriptors& nulls);

    void SetBlendState(const DeviceBlendState* state)         { m_Blend = state; }
    void SetRasterState(const DeviceRasterState* state)       { m_Raster = state; }
    void SetDepthState(const DeviceDepthState* state)         { m_Depth = state; }
    void SetStencilState(const DeviceStencilState* state, int reference);
    void SetGlobalDepthBias(float bias, float slopeBias)      { m_DepthBias = bias; m_SlopeDepthBias = slopeBias; }
    void SetFlipFlag(FlipFlags flag, bool on)                 { m_FlipFlags = on ? (m_FlipFlags | flag) : (m_FlipFlags & ~flag); }
    uint32_t GetFlipFlags() const                             { return m_FlipFlags; }

    // The rectangles as the engine gives them (bottom-up on the back buffer).
    void SetViewport(const RectInt& rect);
    void SetScissorRect(const RectInt& rect);
    void DisableScissor();
    const RectInt& GetViewport() const                        { return m_Viewport; }

    // The targets drawn into from now on; their textures are unbound everywhere.
    void SetRenderTargetsState(const D3D12RenderTargetSet& targets);

    void SetTextures(int stage, int count, const D3D12TextureBinding* bindings, GfxDeviceStats* stats);
    void BindTexture(int stage, int textureSlot, int samplerSlot, TextureID texture);
    // Every slot holding the texture becomes empty (before it is changed or deleted).
    void UnbindTexture(TextureID texture);
    void BindComputeBufferToStage(int stage, int slot, int buffer);
    void SetRandomWriteTargetTexture(int index, TextureID texture);
    void SetRandomWriteTargetBuffer(int index, int buffer);
    void ClearRandomWriteTargets();
    bool HasRandomWriteTargets() const                        { return m_HasRandomWriteTargets; }
    // A texture or compute buffer that goes away is written and read no more: its random-write
    // entries take the null view (the targets stay set), and a buffer's stage slots become empty.
    void ForgetRandomWriteTexture(TextureID texture);
    void ForgetComputeBuffer(int buffer);

    // Programs of the five stages (vertex, pixel, geometry, hull, domain). Without a vertex or a
    // pixel program nothing is applied and the layout key stays all zero.
    void SetShadersThreadable(const D3D12StageProgram (&programs)[kStageCount]);
    // Each stage's constant-buffer slots from the buffers its parameters declare.
    void ResolveConstantBuffers(const D3D12ConstantBufferManager& buffers);

    // Back to nothing set; the targets stay when asked.
    void ResetBindingState(bool keepRenderTargets);

    // The wanted state of the next draw, from what was set; the draw adds its vertex layout
    // and topology.
    D3D12DrawState&              GetDrawState();
    const D3D12ResourceBindings& GetBindings() const          { return m_Bindings; }
    TextureID GetBoundTexture(int stage, int slot) const      { return m_TextureIds[stage][slot]; }
    TextureID GetSamplerTexture(int stage, int slot) const    { return m_SamplerIds[stage][slot]; }

private:
    D3D12Rect ToTarget(const RectInt& rect) const;
    void      EmptyTextureSlot(int stage, int slot);
    void      EmptySamplerSlot(int stage, int slot);
    void      SetRandomWriteTarget(int index, bool found, const D3D12BindableResource& resource);
    static bool IsStageSlot(int stage, int slot, int slots);

    D3D12BindableResources*   m_Resources;
    D3D12NullDescriptors      m_Nulls;
    const DeviceBlendState*   m_Blend;
    const DeviceRasterState*  m_Raster;
    const DeviceDepthState*   m_Depth;
    const DeviceStencilState* m_Stencil;
    float                     m_DepthBias;
    float                     m_SlopeDepthBias;
    uint32_t                  m_FlipFlags;
    RectInt                   m_Viewport;
    RectInt                   m_Scissor;
    bool                      m_ScissorEnabled;
    TextureID                 m_TextureIds[kStageCount][D3D12ResourceBindings::kViewSlots];
    int                       m_ComputeBufferIds[kStageCount][D3D12ResourceBindings::kViewSlots];
    TextureID                 m_SamplerIds[kStageCount][D3D12ResourceBindings::kSamplerSlots];
    TextureID                 m_RandomWriteTextures[kRandomWriteTargets];
    int                       m_RandomWriteBuffers[kRandomWriteTargets];
    bool                      m_HasRandomWriteTargets;
    D3D12StageProgram         m_Programs[kStageCount];
    D3D12DrawState            m_Wanted;
    D3D12ResourceBindings     m_Bindings;
};
