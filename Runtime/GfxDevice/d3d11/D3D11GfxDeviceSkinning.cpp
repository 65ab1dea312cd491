// The device's GPU-skinning operations over the stream-out skinning state.

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/d3d11/BuffersD3D11.h"
#include "Runtime/GfxDevice/d3d11/D3D11Context.h"
#include "Runtime/GfxDevice/d3d11/D3D11GfxDevice.h"
#include "Runtime/Logging/LogAssert.h"

GPUSkinningInstance* D3D11GfxDevice::CreateGPUSkinningInstance()
{
    // Gives null when there is no device, when the feature level is below 10_0, the first with
    // stream output, or when the skinning state cannot be prepared. Prepare is tested last, so it
    // does not run on a device that fails the earlier checks.
    ID3D11Device* device = GetD3D11Device();
    if (device == nullptr || device->GetFeatureLevel() < D3D_FEATURE_LEVEL_10_0 || !m_Skinning.Prepare())
        return nullptr;
    return TOLVA_NEW(GPUSkinningInfoD3D11, kMemGfxDevice)();
}

void D3D11GfxDevice::DeleteGPUSkinningInstance(GPUSkinningInstance* instance)
{
    if (instance != nullptr)
        TOLVA_DELETE(instance, kMemGfxDevice);
}

void D3D11GfxDevice::UpdateSkinSourceData(GPUSkinningInstance* instance, const Matrix4x4f* bones, int boneCount)
{
    if (GPUSkinningInfoD3D11* info = dynamic_cast<GPUSkinningInfoD3D11*>(instance))
        StreamOutSkinningD3D11::UpdateBonePoses(*info, boneCount, bones);
}

void D3D11GfxDevice::SkinOnGPU(GfxBuffer* source, int, GfxBuffer* skin, GPUSkinningInstance* instance, int vertexCount,
                               GfxBuffer* destination, int bonesPerVertex, uint32_t channels, bool runNow)
{
    // The cast yields null for a null instance and for one of another type, so the check below
    // covers both.
    const GPUSkinningInfoD3D11* info = dynamic_cast<const GPUSkinningInfoD3D11*>(instance);
    if (info == nullptr || source == nullptr || skin == nullptr || destination == nullptr)
    {
        // runNow closes a batch, so a rejected call still has to end it; otherwise earlier calls
        // would be left in an open batch.
        if (runNow)
            m_Skinning.EndBatch();
        return;
    }
    if (GetD3D11BufferStorage(*destination).mode != 3)
    {
        ErrorString("d3d11: GPU skinning needs a stream-output vertex buffer as destination");
        if (runNow)
            m_Skinning.EndBatch();
        return;
    }
    // A source vertex takes at least 12 bytes, 12 more with a normal and 16 more with a tangent:
    // 24 with the normal alone, 40 with both.
    const UINT stride = 12u + ((channels & kGPUSkinningNormal) != 0 ? 12u : 0u) + ((channels & kGPUSkinningTangent) != 0 ? 16u : 0u);
    m_Skinning.Skin(GetD3D11BufferStorage(*source).buffer, stride, GetD3D11BufferStorage(*skin).buffer, *info,
                    GetD3D11BufferStorage(*destination).buffer, vertexCount, bonesPerVertex, channels, runNow);
}
