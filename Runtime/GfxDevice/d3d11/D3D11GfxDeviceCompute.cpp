// The device's side of compute: render targets give way to textures a dispatch reads, compute
// buffers bound to the graphics stages, and the pixel stage's random-write targets.

#include "Runtime/GfxDevice/d3d11/D3D11Context.h"
#include "Runtime/GfxDevice/d3d11/D3D11GfxDevice.h"
#include "Runtime/GfxDevice/d3d11/RenderSurfaceD3D11.h"

// Compute work is handed to m_Compute, while these methods keep the graphics bindings in step with
// it. A dispatch's textures are checked against the active surfaces before the set is passed on.
// Setting a random-write slot only records it and raises m_RandomWritesChanged for a later target
// binding, whereas clearing the slots rebinds at once.
void D3D11GfxDevice::UpdateComputeResources(const ComputeDispatchResources& resources)
{
    for (int i = 0; i < resources.textureCount; ++i)
    {
        const TextureID id = resources.textureIDs[i];
        // Id 0 never matches, so a surface whose textureID is 0 cannot trigger the switch.
        bool target = id != 0 && m_ActiveDepth.IsValid() && static_cast<RenderSurfaceD3D11*>(m_ActiveDepth.object)->textureID == id;
        for (int j = 0; j < m_ActiveColorCount && !target; ++j)
            target = id != 0 && m_ActiveColor[j].IsValid() && static_cast<RenderSurfaceD3D11*>(m_ActiveColor[j].object)->textureID == id;
        if (target)
        {
            RenderSurfaceBase* color = m_BackBufferColor;
            // This must come before UpdateResources: Direct3D 11 binds null in place of a shader
            // view whose resource is still bound for output.
            BindRenderTargets(1, &color, m_BackBufferDepth, 0, -1, true);
            // One rebind replaces the whole target set, so if the second of three textures
            // matches, the third needs no check.
            break;
        }
    }
    m_Compute.UpdateResources(resources);
}

void D3D11GfxDevice::BindComputeBufferToStage(ShaderType stage, int slot, ComputeBufferID buffer)
{
    const D3D11ComputeBuffer* record = m_Compute.FindBuffer(buffer);
    ID3D11DeviceContext* context = GetD3D11Context();
    // Slots 0 to 127 pass; on a refusal the slot keeps its earlier view.
    if (record == nullptr || context == nullptr || slot < 0 || slot >= static_cast<int>(D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT))
        return;
    ID3D11ShaderResourceView* view = record->srv;
    switch (stage)
    {
        case kShaderVertex: context->VSSetShaderResources(static_cast<UINT>(slot), 1, &view); break;
        case kShaderFragment: context->PSSetShaderResources(static_cast<UINT>(slot), 1, &view); break;
        case kShaderGeometry: context->GSSetShaderResources(static_cast<UINT>(slot), 1, &view); break;
        case kShaderHull: context->HSSetShaderResources(static_cast<UINT>(slot), 1, &view); break;
        case kShaderDomain: context->DSSetShaderResources(static_cast<UINT>(slot), 1, &view); break;
        default: break;
    }
}

void D3D11GfxDevice::SetRandomWriteTargetTexture(int index, TextureID textureID)
{
    m_Compute.SetRandomWriteTexture(index, textureID);
    m_RandomWritesChanged = true;
}

void D3D11GfxDevice::SetRandomWriteTargetBuffer(int index, ComputeBufferID bufferID)
{
    m_Compute.SetRandomWriteBuffer(index, bufferID);
    m_RandomWritesChanged = true;
}

void D3D11GfxDevice::ClearRandomWriteTargets()
{
    if (!m_Compute.HasRandomWriteTargets())
        return;
    // The slots are emptied first so that the rebinding below no longer finds them.
    m_Compute.ClearRandomWriteTargets();
    RenderSurfaceBase* colors[GfxRenderTargetSetup::kMaxColorTargets] = {};
    for (int i = 0; i < m_ActiveColorCount; ++i)
        colors[i] = m_ActiveColor[i].object;
    // Surfaces, mip and face are unchanged here, so without force the call would count as no
    // change and be skipped.
    BindRenderTargets(m_ActiveColorCount, colors, m_ActiveDepth.object, m_ActiveMip, m_ActiveFace, true);
}
