/*
 * Collects the state for the next draw and keeps it in two results: the wanted draw state and the
 * bindings for descriptor tables. Setters store engine-side values and convert them at once where
 * they can; device-state pointers, depth bias and flip flags wait until GetDrawState merges them
 * into the pipeline key. Slots remember the texture or buffer id they were given, so a resource
 * can later be found and replaced by the null descriptors. Targets should be set before viewport,
 * scissor and textures, because those calls consult the current targets. Constant-buffer slots are
 * filled from the programs set last.
 */
#include "Runtime/GfxDevice/d3d12/D3D12ResourceBindingState.h"

#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/d3d12/D3D12ConstantBuffers.h"
#include "Runtime/GfxDevice/d3d12/D3D12Samplers.h"
#include "Runtime/GfxDevice/d3d12/GpuProgramsD3D12.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>

namespace
{
// Marks an empty texture or sampler slot. Compute-buffer ids and random-write entries use 0 for
// none instead.
const TextureID kNoTexture = -1;
}

D3D12ResourceBindingState::D3D12ResourceBindingState(D3D12BindableResources* resources, const D3D12NullDescriptors& nulls)
    : m_Resources(resources)
    , m_Nulls(nulls)
{
    // ResetBindingState copies the targets out of the wanted state before clearing it, so they
    // need defined contents first. It also leaves the flip flags alone, which is why they get
    // their start value here.
    std::memset(&m_Wanted, 0, sizeof(m_Wanted));
    std::memset(&m_Bindings, 0, sizeof(m_Bindings));
    m_FlipFlags = 0;
    ResetBindingState(false);
}

// Rejects a stage or slot outside the arrays and logs it, so callers return before indexing.
// Random-write setters pass stage 0 just to reuse the slot check.
bool D3D12ResourceBindingState::IsStageSlot(int stage, int slot, int slots)
{
    if (stage >= 0 && stage < kStageCount && slot >= 0 && slot < slots)
        return true;
    ErrorString(Format("d3d12: no binding slot %d in stage %d", slot, stage).c_str());
    return false;
}

void D3D12ResourceBindingState::SetStencilState(const DeviceStencilState* state, int reference)
{
    m_Stencil = state;
    // The reference goes straight into the wanted state, while the state pointer reaches the
    // pipeline key in GetDrawState.
    m_Wanted.stencilRef = static_cast<uint32_t>(reference);
}

// Turns a bottom-up rectangle into a top-down one when the first color target is the back buffer;
// other targets take it unchanged. With height 600, y 100 and height 200 become y 300 and height
// 200. A rectangle reaching past the top is cut: y 500 and height 200 give y 0 and height 100.
D3D12Rect D3D12ResourceBindingState::ToTarget(const RectInt& rect) const
{
    D3D12Rect converted = { rect.x, rect.y, rect.width, rect.height };
    const D3D12RenderSurface* color = m_Wanted.targets.count > 0 ? m_Wanted.targets.color[0] : nullptr;
    if (color != nullptr && color->backBuffer)
    {
        converted.y = std::max(color->height - rect.y - rect.height, 0);
        converted.height = std::max(color->height - rect.y - converted.y, 0);
    }
    return converted;
}

void D3D12ResourceBindingState::SetViewport(const RectInt& rect)
{
    // The engine's own rectangle is kept for GetViewport; the wanted state gets the converted one.
    m_Viewport = rect;
    m_Wanted.viewport = ToTarget(rect);
    // With scissoring off the scissor follows the viewport, so a draw is not clipped by a stale
    // rectangle.
    if (!m_ScissorEnabled)
        m_Wanted.scissor = m_Wanted.viewport;
}

void D3D12ResourceBindingState::SetScissorRect(const RectInt& rect)
{
    m_Scissor = rect;
    m_ScissorEnabled = true;
    m_Wanted.scissor = ToTarget(rect);
}

void D3D12ResourceBindingState::DisableScissor()
{
    m_ScissorEnabled = false;
    m_Wanted.scissor = m_Wanted.viewport;
}

void D3D12ResourceBindingState::SetRenderTargetsState(const D3D12RenderTargetSet& targets)
{
    m_Wanted.targets = targets;
    for (int i = 0; i < targets.count && i < D3D12RenderTargetSet::kMaxColorTargets; ++i)
    {
        // The check against -1 matters: slots that are empty or hold a compute buffer also carry
        // that id, so unbinding -1 would clear the compute buffers from their slots.
        if (targets.color[i] != nullptr && targets.color[i]->texture != kNoTexture)
            UnbindTexture(targets.color[i]->texture);
    }
    if (targets.depth != nullptr && targets.depth->texture != kNoTexture)
        UnbindTexture(targets.depth->texture);
}

// Clears both ids, since a view slot holds either a texture or a compute buffer. The null view
// keeps a valid descriptor in the slot for building tables.
void D3D12ResourceBindingState::EmptyTextureSlot(int stage, int slot)
{
    m_TextureIds[stage][slot] = kNoTexture;
    m_ComputeBufferIds[stage][slot] = 0;
    m_Bindings.stages[stage].views[slot] = m_Nulls.view;
    m_Bindings.stages[stage].viewResources[slot] = nullptr;
}

void D3D12ResourceBindingState::EmptySamplerSlot(int stage, int slot)
{
    m_SamplerIds[stage][slot] = kNoTexture;
    m_Bindings.stages[stage].samplers[slot] = m_Nulls.sampler;
}

void D3D12ResourceBindingState::SetTextures(int stage, int count, const D3D12TextureBinding* bindings, GfxDeviceStats* stats)
{
    if (bindings == nullptr)
        count = 0;
    for (int i = 0; i < count; ++i)
    {
        // Counted before the slots are checked, so a binding that BindTexture rejects is still in
        // the statistics.
        if (stats != nullptr)
            stats->AddUsedTexture(bindings[i].texture);
        BindTexture(stage, bindings[i].textureSlot, bindings[i].samplerSlot, bindings[i].texture);
    }
}

// Both slots are checked before anything changes, so a bad sampler slot leaves the texture slot as
// it was. A negative sampler slot is allowed and leaves the samplers untouched.
void D3D12ResourceBindingState::BindTexture(int stage, int textureSlot, int samplerSlot, TextureID texture)
{
    if (!IsStageSlot(stage, textureSlot, D3D12ResourceBindings::kViewSlots)
        || (samplerSlot >= 0 && !IsStageSlot(stage, samplerSlot, D3D12ResourceBindings::kSamplerSlots)))
        return;
    // The target being written is never sampled.
    const D3D12RenderSurface* written = m_Wanted.targets.count > 0 ? m_Wanted.targets.color[0] : nullptr;
    // A texture equal to the first color target is treated as not found: its view slot becomes
    // empty and its sampler slot falls back to the default sampler.
    const bool isTarget = written != nullptr && texture != kNoTexture && written->texture == texture;
    D3D12BindableResource found = {};
    const bool exists = !isTarget && m_Resources != nullptr && m_Resources->FindTexture(texture, found);
    EmptyTextureSlot(stage, textureSlot);
    // The id is recorded even when the lookup fails; the slot then reports the texture while
    // holding the null view.
    if (!isTarget)
        m_TextureIds[stage][textureSlot] = texture;
    if (exists)
    {
        m_Bindings.stages[stage].views[textureSlot] = found.view;
        m_Bindings.stages[stage].viewResources[textureSlot] = found.resource;
    }
    if (samplerSlot < 0)
        return;
    EmptySamplerSlot(stage, samplerSlot);
    // The sampler slot remembers the texture its sampler came from, so UnbindTexture can reset it
    // too. A missing sampler or a zero descriptor leaves the default sampler in place.
    m_SamplerIds[stage][samplerSlot] = texture;
    const D3D12_CPU_DESCRIPTOR_HANDLE sampler = exists && found.sampler != nullptr ? found.sampler->GetDescriptor() : D3D12_CPU_DESCRIPTOR_HANDLE{ 0 };
    if (sampler.ptr != 0)
        m_Bindings.stages[stage].samplers[samplerSlot] = sampler;
}

void D3D12ResourceBindingState::UnbindTexture(TextureID texture)
{
    for (int stage = 0; stage < kStageCount; ++stage)
    {
        for (int slot = 0; slot < D3D12ResourceBindings::kViewSlots; ++slot)
        {
            if (m_TextureIds[stage][slot] == texture)
                EmptyTextureSlot(stage, slot);
        }
        for (int slot = 0; slot < D3D12ResourceBindings::kSamplerSlots; ++slot)
        {
            if (m_SamplerIds[stage][slot] == texture)
                EmptySamplerSlot(stage, slot);
        }
    }
}

void D3D12ResourceBindingState::BindComputeBufferToStage(int stage, int slot, int buffer)
{
    if (!IsStageSlot(stage, slot, D3D12ResourceBindings::kViewSlots))
        return;
    D3D12BindableResource found = {};
    const bool exists = m_Resources != nullptr && m_Resources->FindComputeBuffer(buffer, found);
    // Emptying comes first because it resets the buffer id to 0; recording the id earlier would
    // lose it, and ForgetComputeBuffer could no longer find the slot.
    EmptyTextureSlot(stage, slot);
    m_ComputeBufferIds[stage][slot] = buffer;
    if (exists)
    {
        m_Bindings.stages[stage].views[slot] = found.view;
        m_Bindings.stages[stage].viewResources[slot] = found.resource;
    }
}

void D3D12ResourceBindingState::SetRandomWriteTarget(int index, bool found, const D3D12BindableResource& resource)
{
    // Set even when the entry ends up with the null view: it tells that targets were set, not that
    // they can be written. ClearRandomWriteTargets turns it off.
    m_HasRandomWriteTargets = true;
    // An object made without a random-write view is written as nothing is.
    const bool writable = found && resource.unorderedAccess.ptr != 0;
    m_Bindings.unorderedAccess[index] = writable ? resource.unorderedAccess : m_Nulls.unorderedAccess;
    m_Bindings.unorderedAccessResources[index] = writable ? resource.resource : nullptr;
}

void D3D12ResourceBindingState::SetRandomWriteTargetTexture(int index, TextureID texture)
{
    if (!IsStageSlot(0, index, kRandomWriteTargets))
        return;
    m_RandomWriteTextures[index] = texture;
    // An entry is a texture or a buffer, so setting one clears the other id; otherwise forgetting
    // the old resource would wipe the new one's view.
    m_RandomWriteBuffers[index] = 0;
    D3D12BindableResource found = {};
    const bool exists = m_Resources != nullptr && m_Resources->FindTexture(texture, found);
    if (exists && found.unorderedAccess.ptr == 0)
        ErrorString(Format("d3d12: texture %d is set as random-write target without being made for random writes", texture).c_str());
    SetRandomWriteTarget(index, exists, found);
}

void D3D12ResourceBindingState::SetRandomWriteTargetBuffer(int index, int buffer)
{
    if (!IsStageSlot(0, index, kRandomWriteTargets))
        return;
    m_RandomWriteTextures[index] = 0;
    m_RandomWriteBuffers[index] = buffer;
    D3D12BindableResource found = {};
    // The last argument is passed by reference, so the callee sees what the lookup wrote into it
    // whatever the order of evaluation.
    SetRandomWriteTarget(index, m_Resources != nullptr && m_Resources->FindComputeBuffer(buffer, found), found);
}

void D3D12ResourceBindingState::ForgetRandomWriteTexture(TextureID texture)
{
    for (int index = 0; index < kRandomWriteTargets; ++index)
    {
        // Id 0 marks an entry without a texture, so it must not match. The stored id stays, as the
        // target still counts as set.
        if (texture != 0 && m_RandomWriteTextures[index] == texture)
            SetRandomWriteTarget(index, false, D3D12BindableResource{});
    }
}

void D3D12ResourceBindingState::ForgetComputeBuffer(int buffer)
{
    if (buffer == 0)
        return;
    for (int stage = 0; stage < kStageCount; ++stage)
    {
        for (int slot = 0; slot < D3D12ResourceBindings::kViewSlots; ++slot)
        {
            if (m_ComputeBufferIds[stage][slot] == buffer)
                EmptyTextureSlot(stage, slot);
        }
    }
    for (int index = 0; index < kRandomWriteTargets; ++index)
    {
        if (m_RandomWriteBuffers[index] == buffer)
            SetRandomWriteTarget(index, false, D3D12BindableResource{});
    }
}

void D3D12ResourceBindingState::ClearRandomWriteTargets()
{
    std::fill(m_RandomWriteTextures, m_RandomWriteTextures + kRandomWriteTargets, 0);
    std::fill(m_RandomWriteBuffers, m_RandomWriteBuffers + kRandomWriteTargets, 0);
    m_HasRandomWriteTargets = false;
    std::fill(m_Bindings.unorderedAccess, m_Bindings.unorderedAccess + D3D12ResourceBindings::kUnorderedAccessSlots, m_Nulls.unorderedAccess);
    std::fill(m_Bindings.unorderedAccessResources, m_Bindings.unorderedAccessResources + D3D12ResourceBindings::kUnorderedAccessSlots, nullptr);
}

void D3D12ResourceBindingState::SetShadersThreadable(const D3D12StageProgram (&programs)[kStageCount])
{
    // Copied before the early return, so ResolveConstantBuffers works from these programs in
    // either case. The copy holds plain pointers: the parameters must live until that call.
    std::copy(programs, programs + kStageCount, m_Programs);
    D3D12RootSignatureKey& layout = m_Wanted.layoutKey;
    std::memset(&layout, 0, sizeof(layout));
    if (programs[kD3D12StageVertex].program == nullptr || programs[kD3D12StagePixel].program == nullptr)
        return;
    for (int stage = 0; stage < kStageCount; ++stage)
    {
        D3D12GpuProgram* program = programs[stage].program;
        if (program == nullptr)
        {
            // A stage without a program loses its textures, compute buffers and samplers, so
            // whatever a later program there needs must be bound again.
            m_Wanted.pipelineKey.programs[stage] = nullptr;
            for (int slot = 0; slot < D3D12ResourceBindings::kViewSlots; ++slot)
                EmptyTextureSlot(stage, slot);
            for (int slot = 0; slot < D3D12ResourceBindings::kSamplerSlots; ++slot)
                EmptySamplerSlot(stage, slot);
            continue;
        }
        if (programs[stage].params != nullptr && programs[stage].values != nullptr)
            program->ApplyGpuProgram(*programs[stage].params, programs[stage].values);
        // The key stores the address of the program's bytecode, so the program must outlive the
        // use of the key.
        m_Wanted.pipelineKey.programs[stage] = &program->GetBytecode();
        layout.resourceViews[stage] = program->GetCount(D3D12GpuProgram::kResourceViews);
        layout.constantBuffers[stage] = program->GetCount(D3D12GpuProgram::kConstantBuffers);
        layout.samplers[stage] = program->GetCount(D3D12GpuProgram::kSamplers);
        // Unordered-access views share one count across stages, so it is summed: 2 from one stage
        // and 1 from a later one give 3. The sum is masked to its field, and the all-stages bit
        // beside it is preserved.
        const int views = layout.GetUnorderedAccessCount() + program->GetCount(D3D12GpuProgram::kUnorderedAccess);
        layout.unorderedAccess = static_cast<uint8_t>((layout.unorderedAccess & D3D12RootSignatureKey::kAllStagesBit)
                                                      | (views & D3D12RootSignatureKey::kUnorderedAccessMask));
    }
}

void D3D12ResourceBindingState::ResolveConstantBuffers(const D3D12ConstantBufferManager& buffers)
{
    for (int stage = 0; stage < kStageCount; ++stage)
    {
        D3D12ConstantBuffer** slots = m_Bindings.stages[stage].constantBuffers;
        // Cleared first, so buffers of the previous program do not linger in slots the new one
        // does not declare.
        std::fill(slots, slots + D3D12ResourceBindings::kConstantBufferSlots, nullptr);
        if (m_Programs[stage].params == nullptr)
            continue;
        for (const GpuProgramParameters::ConstantBuffer& buffer : m_Programs[stage].params->GetConstantBuffers())
        {
            // Buffers are matched by name and size; a bind index outside the slots, such as a
            // negative one, is skipped.
            if (buffer.m_BindIndex >= 0 && buffer.m_BindIndex < D3D12ResourceBindings::kConstantBufferSlots)
                slots[buffer.m_BindIndex] = buffers.FindConstantBuffer(buffer.m_Name, buffer.m_Size);
        }
    }
}

void D3D12ResourceBindingState::ResetBindingState(bool keepRenderTargets)
{
    std::memset(m_Programs, 0, sizeof(m_Programs));
    m_Blend = nullptr;
    m_Raster = nullptr;
    m_Depth = nullptr;
    m_Stencil = nullptr;
    m_DepthBias = 0.0f;
    m_SlopeDepthBias = 0.0f;
    for (int stage = 0; stage < kStageCount; ++stage)
    {
        for (int slot = 0; slot < D3D12ResourceBindings::kViewSlots; ++slot)
            EmptyTextureSlot(stage, slot);
        for (int slot = 0; slot < D3D12ResourceBindings::kSamplerSlots; ++slot)
            EmptySamplerSlot(stage, slot);
        std::fill(m_Bindings.stages[stage].constantBuffers, m_Bindings.stages[stage].constantBuffers + D3D12ResourceBindings::kConstantBufferSlots,
                  nullptr);
    }
    m_Viewport = m_Scissor = RectInt(0, 0, 0, 0);
    m_ScissorEnabled = false;
    ClearRandomWriteTargets();
    // Saved before the memset wipes the whole wanted state, then put back on request. Viewport and
    // scissor end up empty even when the targets stay, so they must be set again before drawing.
    const D3D12RenderTargetSet targets = m_Wanted.targets;
    std::memset(&m_Wanted, 0, sizeof(m_Wanted));
    // Has to follow the memset, which would otherwise erase the key's starting values.
    m_Wanted.pipelineKey = MakeD3D12GraphicsPipelineKey();
    if (keepRenderTargets)
        m_Wanted.targets = targets;
}

// Returns the stored state itself, not a copy, so what the draw adds stays in it until overwritten
// or reset. Call it after the last setter: device states, depth bias and flip flags set later are
// missing from the key until the next call.
D3D12DrawState& D3D12ResourceBindingState::GetDrawState()
{
    D3D12GraphicsPipelineKey& key = m_Wanted.pipelineKey;
    key.blendState = m_Blend;
    key.rasterState = m_Raster;
    key.depthState = m_Depth;
    key.stencilState = m_Stencil;
    key.depthBias = m_DepthBias;
    key.slopeScaledDepthBias = m_SlopeDepthBias;
    // The flip flags are copied without translation, so their bit values must agree with those of
    // the key. Clearing the masked bits first lets a flag that was switched off disappear, while
    // the key's other flags survive.
    key.flags = (key.flags & ~(D3D12GraphicsPipelineKey::kFlipWindingMask | D3D12GraphicsPipelineKey::kWireframe))
                | (m_FlipFlags & (D3D12GraphicsPipelineKey::kFlipWindingMask | D3D12GraphicsPipelineKey::kWireframe));
    return m_Wanted;
}
