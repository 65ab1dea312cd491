#include "Runtime/GfxDevice/d3d11/D3D11GfxDevice.h"

#include "Runtime/GfxDevice/d3d11/CreateD3D11GfxDevice.h"

#include "PlatformDependent/Win/Displays.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/PluginDeviceEvents.h"
#include "Runtime/GfxDevice/d3d11/D3D11Context.h"
#include "Runtime/GfxDevice/d3d11/D3D11Utils.h"
#include "Runtime/GfxDevice/d3d11/GpuProgramsD3D11.h"
#include "Runtime/GfxDevice/d3d11/GraphicsCapsD3D11.h"
#include "Runtime/GfxDevice/d3d11/RenderSurfaceD3D11.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/UnicodeConversion.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
// The back buffer until the swap chain sizes it.
RenderSurfaceD3D11 MakeBackBufferSurface(bool color)
{
    RenderSurfaceD3D11 surface = {};
    surface.samples = 1;
    surface.depth = 1;
    surface.dim = kTexDim2D;
    surface.colorSurface = color;
    surface.backBuffer = true;
    return surface;
}
}

D3D11GfxDevice::D3D11GfxDevice()
    : m_MatrixDirty(7)
    , m_Compute(m_Textures)
    , m_InputSignature(nullptr)
    , m_Programs{}
    , m_Params{}
    , m_ParamsBuffers{}
    , m_BoundShaders{}
    , m_CurrentBlend(nullptr)
    , m_CurrentRaster(nullptr)
    , m_CurrentDepth(nullptr)
    , m_CurrentStencil(nullptr)
    , m_AppliedRasterizer(nullptr)
    , m_AppliedDepthStencil(nullptr)
    , m_StencilRef(0)
    , m_AppliedStencilRef(-1)
    , m_OddNegativeScale(false)
    , m_Wireframe(false)
    , m_ScissorEnabled(false)
    , m_SRGBWrite(false)
    , m_AppliedSRGBWrite(false)
    , m_Viewport(0, 0, 0, 0)
    , m_Scissor(0, 0, 0, 0)
    , m_ActiveColorCount(1)
    , m_ActiveMip(0)
    , m_ActiveFace(-1)
    , m_ActiveSRGBWrite(false)
    , m_BoundViews{}
    , m_BoundDepthView(nullptr)
    , m_ResolveTextures{}
    , m_ResolveUseCounter(0)
    , m_MultiGPUCount(1)
    , m_CurrentGPUIndex(0)
{
    m_IsThreadable = true;
    InvalidateState();
    ResetFrameStats();
    m_Renderer = kGfxRendererD3D11;
    SetMaxBufferedFrames(2);
    m_UserBackfaceMode = false;

    if (HasARGV("force-multigpu"))
        m_MultiGPUCount = std::min(std::max(std::atoi(GetFirstValueForARGV("force-multigpu").c_str()), 1), 4);

    RenderSurfaceD3D11 color = MakeBackBufferSurface(true);
    RenderSurfaceD3D11 depth = MakeBackBufferSurface(false);
    m_BackBufferColor = AllocRenderSurface(true);
    m_BackBufferDepth = AllocRenderSurface(false);
    SetBackBufferColorDepthSurface(&color, &depth);
    SendPluginDeviceEvent(kGfxRendererD3D11, kTolvaGfxDeviceEventInitialize);
    m_Displays.resize(static_cast<size_t>(std::max(GetDisplayCount(), 0)), DisplayEntry());
}

D3D11GfxDevice::~D3D11GfxDevice()
{
    SendPluginDeviceEvent(kGfxRendererD3D11, kTolvaGfxDeviceEventShutdown);
    ReleaseSwapChainObjects();
    for (auto& entry : m_BlendStates)
        SafeRelease(entry.second.native);
    for (auto& entry : m_RasterizerObjects)
        SafeRelease(entry.second);
    for (auto& entry : m_DepthStencilObjects)
        SafeRelease(entry.second);
    ReleaseSharedResources();
    ReleaseResolveTextures();
    m_Compute.ReleaseAll();
    m_Skinning.Shutdown();
    m_Textures.ClearResources();
    ResetInputAssemblerCache();
    m_VertexDeclarations.Clear();
    m_ConstantBuffers.DestroyAllConstantBuffers();
    DeallocRenderSurface(m_BackBufferColor);
    DeallocRenderSurface(m_BackBufferDepth);
    m_BackBufferColor = m_BackBufferDepth = nullptr;
    ShutdownD3D11();
}

void D3D11GfxDevice::FinishRendering()
{
    if (GetD3D11Context() != nullptr)
        GetD3D11Context()->Flush();
}

void* D3D11GfxDevice::GetNativeGfxDevice()
{
    return GetD3D11Device();
}

void D3D11GfxDevice::BeginProfileEvent(const char* name)
{
    D3DPerfBeginEventFunc begin = GetD3DPerfBeginEvent();
    if (begin == nullptr || name == nullptr)
        return;
    // At most 100 characters; a name cut inside a character is passed empty.
    char16_t wide[101];
    size_t count = 0;
    if (!ConvertUTF8toUTF16(name, std::min<size_t>(std::strlen(name), 100), wide, count))
        count = 0;
    wide[count] = 0;
    begin(0, wide);
}

void D3D11GfxDevice::EndProfileEvent()
{
    if (D3DPerfEndEventFunc end = GetD3DPerfEndEvent())
        end();
}

VertexDeclaration* D3D11GfxDevice::GetVertexDeclaration(const VertexChannelsLayout& layout)
{
    return m_VertexDeclarations.GetVertexDecl(layout);
}

GpuProgram* D3D11GfxDevice::CreateGpuProgram(int type, const uint8_t* code, size_t codeSize, CreateGpuProgramOutput&)
{
    if (!CheckGpuProgramCreation(type, GetGpuProgramDeviceTraits(*this)))
        return nullptr;
    return CreateD3D11GpuProgram(*this, type, code, codeSize);
}

void D3D11GfxDevice::DestroyGpuProgram(GpuProgram* program)
{
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        if (program != nullptr && m_Programs[stage] == program)
        {
            m_Programs[stage] = nullptr;
            m_Params[stage] = nullptr;
        }
    }
    GfxDevice::DestroyGpuProgram(program);
}

bool D3D11GfxDevice::IsShaderActive(int stage) const
{
    return stage >= 0 && stage < kShaderStageCount && m_Programs[stage] != nullptr;
}

void D3D11GfxDevice::SetShaders(GpuProgram* const programs[kShaderStageCount], const GpuProgramParameters* const params[kShaderStageCount],
                                const uint8_t* const paramsBuffers[kShaderStageCount])
{
    SetShadersThreadable(programs, params, paramsBuffers);
}

void D3D11GfxDevice::SetShadersThreadable(GpuProgram* const programs[kShaderStageCount],
                                          const GpuProgramParameters* const params[kShaderStageCount],
                                          const uint8_t* const paramsBuffers[kShaderStageCount])
{
    for (int stage = kShaderVertex; stage <= kShaderDomain; ++stage)
    {
        m_Programs[stage] = programs[stage];
        m_Params[stage] = params[stage];
        m_ParamsBuffers[stage] = paramsBuffers[stage];
        if (programs[stage] != nullptr && params[stage] != nullptr)
            programs[stage]->ApplyGpuProgram(*params[stage], paramsBuffers[stage]);
    }
}

GfxDevice* CreateD3D11GfxDeviceImpl()
{
    if (!InitializeD3D11())
        return nullptr;
    InitD3D11GraphicsCaps(GetGraphicsCaps());
    return TOLVA_NEW_AS_ROOT(D3D11GfxDevice, kMemGfxDevice, "D3D11GfxDevice", "D3D11GfxDevice");
}
