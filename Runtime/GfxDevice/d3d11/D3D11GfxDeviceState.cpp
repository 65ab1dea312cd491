/*
 * Turns the engine's blend, depth, stencil, raster, matrix, viewport and shader settings into
 * Direct3D 11 context state. The Create methods return cached entries, which the Set methods
 * compare by pointer. Blend state, viewport and scissor rectangle go to the context at once, while
 * raster and depth-stencil settings are only recorded: a change nulls m_AppliedRasterizer or
 * m_AppliedDepthStencil. BeforeDrawCall then finds or builds the native objects for the combined
 * settings, binds changed shaders and commits constants, so it has to run before a draw.
 */
#include "Runtime/GfxDevice/d3d11/D3D11GfxDevice.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/d3d11/D3D11Context.h"
#include "Runtime/GfxDevice/d3d11/D3D11StateConversions.h"
#include "Runtime/GfxDevice/d3d11/D3D11Utils.h"
#include "Runtime/GfxDevice/d3d11/GpuProgramsD3D11.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>

namespace
{
// The casts are unchecked, so the shader must have been made for the stage passed with it.
// BeforeDrawCall takes both from the same m_Programs slot. A null shader turns the stage off.
void BindNativeShader(ID3D11DeviceContext* context, ShaderType stage, ID3D11DeviceChild* shader)
{
    switch (stage)
    {
        case kShaderVertex: context->VSSetShader(static_cast<ID3D11VertexShader*>(shader), nullptr, 0); break;
        case kShaderFragment: context->PSSetShader(static_cast<ID3D11PixelShader*>(shader), nullptr, 0); break;
        case kShaderGeometry: context->GSSetShader(static_cast<ID3D11GeometryShader*>(shader), nullptr, 0); break;
        case kShaderHull: context->HSSetShader(static_cast<ID3D11HullShader*>(shader), nullptr, 0); break;
        default: context->DSSetShader(static_cast<ID3D11DomainShader*>(shader), nullptr, 0); break;
    }
}
}

// Drops the cached view of the context, so that the next draw looks up and binds raster and
// depth-stencil objects again. m_Wireframe is not touched and carries over.
void D3D11GfxDevice::InvalidateState()
{
    GfxDevice::InvalidateState();
    m_InputSignature = nullptr;
    ResetInputAssemblerCache();
    m_World.SetIdentity();
    m_View.SetIdentity();
    m_Projection.SetIdentity();
    m_DeviceProjection.SetIdentity();
    m_ViewProjection.SetIdentity();
    m_WorldView.SetIdentity();
    m_MatrixDirty = 7;
    m_CurrentBlend = nullptr;
    m_CurrentRaster = nullptr;
    m_CurrentDepth = nullptr;
    m_CurrentStencil = nullptr;
    m_AppliedRasterizer = nullptr;
    m_AppliedDepthStencil = nullptr;
    m_AppliedStencilRef = -1;
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        m_Programs[stage] = nullptr;
        m_Params[stage] = nullptr;
        m_ParamsBuffers[stage] = nullptr;
        m_BoundShaders[stage] = nullptr;
    }
    m_ConstantBuffers.ResetBoundCache();
    m_Textures.InvalidateState();
    ForgetBoundTextures();
    // m_BoundShaders was just nulled, and BeforeDrawCall skips a stage whose shader equals that
    // entry. The context has to be emptied too, or a stage without a program would keep its old
    // shader.
    if (ID3D11DeviceContext* context = GetD3D11Context())
    {
        context->VSSetShader(nullptr, nullptr, 0);
        context->PSSetShader(nullptr, nullptr, 0);
        context->GSSetShader(nullptr, nullptr, 0);
        context->HSSetShader(nullptr, nullptr, 0);
        context->DSSetShader(nullptr, nullptr, 0);
    }
}

// Inversion reaches the device projection, the view-projection product made from it, and
// FrontCounterClockwise in the rasterizer object. They must change together, because mirroring the
// image vertically also reverses the winding of its triangles.
void D3D11GfxDevice::SetInvertProjectionMatrix(bool invert)
{
    if (invert == m_InvertProjectionMatrix)
        return;
    GfxDevice::SetInvertProjectionMatrix(invert);
    // Starts again from the unconverted matrix; converting m_DeviceProjection a second time would
    // apply the depth range change twice.
    m_DeviceProjection = m_Projection;
    CalculateDeviceProjectionMatrix(m_DeviceProjection, false, m_InvertProjectionMatrix);
    MultiplyMatrices4x4(&m_DeviceProjection, &m_View, &m_ViewProjection);
    m_MatrixDirty |= 4;
    m_AppliedRasterizer = nullptr;
}

const DeviceBlendState* D3D11GfxDevice::CreateBlendState(const GfxBlendState& state)
{
    const auto found = m_BlendStates.find(state);
    if (found != m_BlendStates.end())
        return &found->second;

    D3D11DeviceBlendState& made = m_BlendStates[state];
    made.sourceState = state;
    made.native = nullptr;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const BOOL alphaToCoverage = state.alphaToMask && caps.d3d11FeatureLevelIndex >= 3;
    const uint8_t writeMask = ConvertColorWriteMask(state.renderTargetWriteMask);
    int sourceFactor = 0, destinationFactor = 0;
    // A logical operation needs both the capability and the 11.1 device interface. Without them
    // the description takes the ordinary branch below; the state tests expect an invert operation
    // to end up as add there.
    if (IsLogicBlendOp(state.blendOp) && caps.hasBlendLogicOps && GetD3D11Device1() != nullptr)
    {
        D3D11_BLEND_DESC1 desc = {};
        desc.AlphaToCoverageEnable = alphaToCoverage;
        D3D11_RENDER_TARGET_BLEND_DESC1& target = desc.RenderTarget[0];
        // Direct3D 11.1 does not allow blending and a logical operation on the same target, hence
        // BlendEnable FALSE beside LogicOpEnable TRUE.
        target = {FALSE, TRUE, D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_BLEND_OP_ADD, D3D11_BLEND_ONE, D3D11_BLEND_ZERO,
                  D3D11_BLEND_OP_ADD, ConvertLogicOp(state.blendOp), writeMask};
        ID3D11BlendState1* native = nullptr;
        GetD3D11Device1()->CreateBlendState1(&desc, &native);
        made.native = native;
    }
    else if (ID3D11Device* device = GetD3D11Device())
    {
        D3D11_BLEND_DESC desc = {};
        desc.AlphaToCoverageEnable = alphaToCoverage;
        D3D11_RENDER_TARGET_BLEND_DESC& target = desc.RenderTarget[0];
        // Off only if the factors are one and zero for both colour and alpha. Source alpha with
        // inverse source alpha fails the first comparison and turns blending on.
        target.BlendEnable = !(state.srcBlend == kBlendOne && state.srcBlendAlpha == kBlendOne && state.dstBlend == kBlendZero &&
                               state.dstBlendAlpha == kBlendZero);
        target.SrcBlend = ConvertColorBlend(state.srcBlend);
        target.DestBlend = ConvertColorBlend(state.dstBlend);
        target.SrcBlendAlpha = ConvertAlphaBlend(state.srcBlendAlpha);
        target.DestBlendAlpha = ConvertAlphaBlend(state.dstBlendAlpha);
        target.BlendOp = ConvertBlendOp(state.blendOp);
        target.BlendOpAlpha = ConvertBlendOp(state.blendOpAlpha);
        target.RenderTargetWriteMask = writeMask;
        device->CreateBlendState(&desc, &made.native);
        sourceFactor = target.SrcBlend;
        destinationFactor = target.DestBlend;
    }
    SetD3D11DebugName(made.native, Format("BlendState-%d-%d", sourceFactor, destinationFactor).c_str());
    return &made;
}

// The entry is made on first use and found again afterwards, when the assignment only repeats the
// same value. No native object is made yet, because depth and stencil share one Direct3D object
// that ApplyDepthStencilState builds from both halves.
const DeviceDepthState* D3D11GfxDevice::CreateDepthState(const GfxDepthState& state)
{
    DeviceDepthState& entry = m_DepthStates[state];
    entry.sourceState = state;
    return &entry;
}

const DeviceStencilState* D3D11GfxDevice::CreateStencilState(const GfxStencilState& state)
{
    DeviceStencilState& entry = m_StencilStates[state];
    entry.sourceState = state;
    return &entry;
}

const DeviceRasterState* D3D11GfxDevice::CreateRasterState(const GfxRasterState& state)
{
    DeviceRasterState& entry = m_RasterStates[state];
    entry.sourceState = state;
    return &entry;
}

// Unlike the raster and depth setters this one binds at once, so the pointer comparison is what
// saves redundant calls. SetRenderTargets nulls m_CurrentBlend after a rebind, which lets the same
// state through again.
void D3D11GfxDevice::SetBlendState(const DeviceBlendState* state)
{
    if (state == m_CurrentBlend)
        return;
    m_CurrentBlend = state;
    if (ID3D11DeviceContext* context = GetD3D11Context())
        context->OMSetBlendState(state != nullptr ? static_cast<const D3D11DeviceBlendState*>(state)->native : nullptr, nullptr, 0xFFFFFFFFu);
}

void D3D11GfxDevice::SetRasterState(const DeviceRasterState* state)
{
    if (state != m_CurrentRaster)
        m_AppliedRasterizer = nullptr;
    m_CurrentRaster = state;
}

void D3D11GfxDevice::SetDepthState(const DeviceDepthState* state)
{
    if (state != m_CurrentDepth)
        m_AppliedDepthStencil = nullptr;
    m_CurrentDepth = state;
}

// The reference is not part of the native object. Changing it alone keeps m_AppliedDepthStencil,
// and ApplyDepthStencilState then sees that it differs from m_AppliedStencilRef.
void D3D11GfxDevice::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    if (state != m_CurrentStencil)
        m_AppliedDepthStencil = nullptr;
    m_CurrentStencil = state;
    m_StencilRef = stencilRef;
}

// The mode enters both the cull flip and the swap of stencil faces, so both native objects go
// stale. SetOddNegativeScale does the same, as the flip is on when exactly one of the two is set.
void D3D11GfxDevice::SetUserBackfaceMode(bool enable)
{
    if (enable == m_UserBackfaceMode)
        return;
    m_UserBackfaceMode = enable;
    m_AppliedRasterizer = nullptr;
    m_AppliedDepthStencil = nullptr;
}

void D3D11GfxDevice::SetOddNegativeScale(bool oddNegativeScale)
{
    if (oddNegativeScale == m_OddNegativeScale)
        return;
    m_OddNegativeScale = oddNegativeScale;
    m_AppliedRasterizer = nullptr;
    m_AppliedDepthStencil = nullptr;
}

// -1 means no forcing; other values, 0 included, replace the raster state's own cull mode in
// ApplyRasterState.
void D3D11GfxDevice::SetForceCullMode(int mode)
{
    if (mode != m_ForceCullMode)
        m_AppliedRasterizer = nullptr;
    m_ForceCullMode = mode;
}

void D3D11GfxDevice::SetWireframe(bool wire)
{
    if (wire != m_Wireframe)
        m_AppliedRasterizer = nullptr;
    m_Wireframe = wire;
}

void D3D11GfxDevice::SetGlobalDepthBias(float bias, float slopeBias)
{
    GfxDevice::SetGlobalDepthBias(bias, slopeBias);
    m_AppliedRasterizer = nullptr;
}

void D3D11GfxDevice::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_World = matrix;
    m_MatrixDirty |= 1;
}

// World goes back to identity with each new view, so the world matrix has to be set after the
// view. The 3 marks both as changed.
void D3D11GfxDevice::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_View = matrix;
    MultiplyMatrices4x4(&m_DeviceProjection, &m_View, &m_ViewProjection);
    m_World.SetIdentity();
    m_MatrixDirty |= 3;
}

void D3D11GfxDevice::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_Projection = matrix;
    m_DeviceProjection = matrix;
    CalculateDeviceProjectionMatrix(m_DeviceProjection, false, m_InvertProjectionMatrix);
    MultiplyMatrices4x4(&m_DeviceProjection, &m_View, &m_ViewProjection);
    m_MatrixDirty |= 4;
}

// Computes view times world only when one of them changed. It is const but writes m_WorldView and
// the dirty bits; bit 4, the projection, is left set because this product does not depend on it.
const Matrix4x4f& D3D11GfxDevice::GetWorldViewMatrix() const
{
    if ((m_MatrixDirty & 3) != 0)
    {
        MultiplyMatrices4x4(&m_View, &m_World, &m_WorldView);
        m_MatrixDirty &= ~3u;
    }
    return m_WorldView;
}

// Callers count y from the bottom and Direct3D from the top, so rectangles on a back buffer are
// turned over. With a surface height of 600, y 0 and height 100 become y 500 and height 100. For y
// 550 and height 100 the top would be -50: y is clamped to 0 and the height shrinks to 50. x and
// width are not clamped.
RectInt D3D11GfxDevice::FlipForTarget(const RectInt& rect) const
{
    const RenderSurfaceHandle color = GetActiveRenderColorSurface(0);
    if (!color.IsValid() || !color.object->backBuffer)
        return rect;
    const int height = color.object->height;
    RectInt flipped = rect;
    flipped.y = std::max(height - rect.y - rect.height, 0);
    flipped.height = std::max((height - rect.y) - flipped.y, 0);
    return flipped;
}

// m_Viewport keeps the caller's rectangle; the turned one goes only to the context. The turning
// depends on the colour surface active during this call, so render targets need to be set first.
void D3D11GfxDevice::SetViewport(const RectInt& rect)
{
    m_Viewport = rect;
    const RectInt target = FlipForTarget(rect);
    if (ID3D11DeviceContext* context = GetD3D11Context())
    {
        const D3D11_VIEWPORT viewport = {static_cast<float>(target.x), static_cast<float>(target.y), static_cast<float>(target.width),
                                         static_cast<float>(target.height), 0.0f, 1.0f};
        context->RSSetViewports(1, &viewport);
    }
}

void D3D11GfxDevice::SetScissorRect(const RectInt& rect)
{
    if (!m_ScissorEnabled)
    {
        // ScissorEnable belongs to the rasterizer object, so turning it on makes the applied
        // object stale. The rectangle itself is separate context state.
        m_ScissorEnabled = true;
        m_AppliedRasterizer = nullptr;
    }
    m_Scissor = rect;
    const RectInt target = FlipForTarget(rect);
    if (ID3D11DeviceContext* context = GetD3D11Context())
    {
        const D3D11_RECT scissor = {target.x, target.y, target.x + target.width, target.y + target.height};
        context->RSSetScissorRects(1, &scissor);
    }
}

void D3D11GfxDevice::DisableScissor()
{
    if (!m_ScissorEnabled)
        return;
    m_ScissorEnabled = false;
    m_AppliedRasterizer = nullptr;
}

void D3D11GfxDevice::ApplySRGBWrite()
{
    // Rebinding the targets with their sRGB or linear views belongs to the render surfaces.
    m_AppliedSRGBWrite = m_SRGBWrite;
}

// Looks for an object only after a setter has nulled m_AppliedRasterizer. The inputs are gathered
// into a key with one native object per key, so going back to earlier settings reuses their
// object.
void D3D11GfxDevice::ApplyRasterState()
{
    ID3D11Device* device = GetD3D11Device();
    ID3D11DeviceContext* context = GetD3D11Context();
    if (m_CurrentRaster == nullptr || device == nullptr || context == nullptr)
        return;
    if (m_AppliedRasterizer == nullptr)
    {
        const GfxRasterState& state = m_CurrentRaster->sourceState;
        RasterKey key = {};
        key.cullMode = m_ForceCullMode != -1 ? m_ForceCullMode : state.cullMode;
        // The sum is cut toward zero: a state bias of 2 with a global bias of 3.7 gives 5.
        key.depthBias = static_cast<int>(static_cast<float>(state.depthBias) + m_GlobalDepthBias);
        key.slopeBias = state.slopeScaledDepthBias + m_GlobalSlopeDepthBias;
        // Two reversals cancel, so just one of them gives a flip. Cull mode 0 has no side to swap,
        // and leaving flip false there avoids a second key for the same object.
        key.flip = key.cullMode != 0 && m_OddNegativeScale != m_UserBackfaceMode;
        key.invertProjection = m_InvertProjectionMatrix;
        key.wireframe = m_Wireframe;
        key.scissor = m_ScissorEnabled;
        ID3D11RasterizerState*& native = m_RasterizerObjects[key];
        if (native == nullptr)
        {
            D3D11_RASTERIZER_DESC desc = {};
            desc.FillMode = key.wireframe ? D3D11_FILL_WIREFRAME : D3D11_FILL_SOLID;
            switch (key.cullMode)
            {
                case 0: desc.CullMode = D3D11_CULL_NONE; break;
                case 1: desc.CullMode = key.flip ? D3D11_CULL_BACK : D3D11_CULL_FRONT; break;
                case 2: desc.CullMode = key.flip ? D3D11_CULL_FRONT : D3D11_CULL_BACK; break;
                default:
                    DebugStringToFile("Unsupported cull mode!", 0, "Runtime/GfxDevice/d3d11/D3D11GfxDeviceState", 286, kLogModeError);
                    desc.CullMode = D3D11_CULL_NONE;
                    break;
            }
            // The reversed winding of an inverted projection is handled by redefining the front
            // side, not through key.flip. Stencil faces follow this setting as well, which is why
            // the depth-stencil key does not contain the inversion.
            desc.FrontCounterClockwise = key.invertProjection;
            desc.DepthBias = key.depthBias;
            desc.SlopeScaledDepthBias = key.slopeBias;
            desc.DepthBiasClamp = 0.0f;
            desc.DepthClipEnable = TRUE;
            desc.ScissorEnable = key.scissor;
            desc.MultisampleEnable = TRUE;
            desc.AntialiasedLineEnable = FALSE;
            device->CreateRasterizerState(&desc, &native);
            SetD3D11DebugName(native, Format("RasterizerState-%d-%d", desc.FrontCounterClockwise, desc.FillMode).c_str());
        }
        // m_AppliedRasterizer is null here, so the comparison fails only if no object could be
        // made; the previous rasterizer state then stays bound.
        if (native != m_AppliedRasterizer)
        {
            context->RSSetState(native);
            m_AppliedRasterizer = native;
        }
    }
}

void D3D11GfxDevice::ApplyDepthStencilState()
{
    ID3D11Device* device = GetD3D11Device();
    ID3D11DeviceContext* context = GetD3D11Context();
    if (device == nullptr || context == nullptr)
        return;
    ID3D11DepthStencilState* native = m_AppliedDepthStencil;
    if (native == nullptr)
    {
        DepthStencilKey key = {};
        if (m_CurrentDepth != nullptr)
            std::memcpy(key.depth, &m_CurrentDepth->sourceState, sizeof(GfxDepthState));
        if (m_CurrentStencil != nullptr)
            std::memcpy(key.stencil, &m_CurrentStencil->sourceState, sizeof(GfxStencilState));
        // The same condition as the cull flip in ApplyRasterState. With reversed winding the
        // hardware's front faces are the model's back faces, so the two stencil descriptions trade
        // places below.
        key.flip[0] = m_OddNegativeScale != m_UserBackfaceMode;
        ID3D11DepthStencilState*& cached = m_DepthStencilObjects[key];
        if (cached == nullptr)
        {
            D3D11_DEPTH_STENCIL_DESC desc = {};
            if (m_CurrentDepth != nullptr)
            {
                desc.DepthEnable = TRUE;
                desc.DepthWriteMask = m_CurrentDepth->sourceState.depthWrite ? D3D11_DEPTH_WRITE_MASK_ALL : D3D11_DEPTH_WRITE_MASK_ZERO;
                desc.DepthFunc = ConvertCompareFunction(m_CurrentDepth->sourceState.depthFunc);
            }
            else
            {
                desc.DepthEnable = FALSE;
                desc.DepthFunc = D3D11_COMPARISON_ALWAYS;
            }
            if (m_CurrentStencil != nullptr)
            {
                const GfxStencilState& stencil = m_CurrentStencil->sourceState;
                desc.StencilEnable = stencil.stencilEnable;
                desc.StencilReadMask = stencil.readMask;
                desc.StencilWriteMask = stencil.writeMask;
                const D3D11_DEPTH_STENCILOP_DESC front = {ConvertStencilOp(stencil.stencilFailOpFront), ConvertStencilOp(stencil.stencilZFailOpFront),
                                                          ConvertStencilOp(stencil.stencilPassOpFront), ConvertCompareFunction(stencil.stencilFuncFront)};
                const D3D11_DEPTH_STENCILOP_DESC back = {ConvertStencilOp(stencil.stencilFailOpBack), ConvertStencilOp(stencil.stencilZFailOpBack),
                                                         ConvertStencilOp(stencil.stencilPassOpBack), ConvertCompareFunction(stencil.stencilFuncBack)};
                desc.FrontFace = key.flip[0] ? back : front;
                desc.BackFace = key.flip[0] ? front : back;
            }
            else
            {
                const D3D11_DEPTH_STENCILOP_DESC keep = {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP, D3D11_COMPARISON_ALWAYS};
                desc.FrontFace = desc.BackFace = keep;
            }
            device->CreateDepthStencilState(&desc, &cached);
            SetD3D11DebugName(cached, Format("DepthStencilState-%d-%d", desc.DepthWriteMask, desc.DepthFunc).c_str());
        }
        native = cached;
    }
    // Direct3D takes object and reference in one call, so a change of the reference alone, say
    // from 7 to 9, binds the same object again.
    if (native != m_AppliedDepthStencil || m_StencilRef != m_AppliedStencilRef)
    {
        context->OMSetDepthStencilState(native, static_cast<UINT>(m_StencilRef));
        m_AppliedDepthStencil = native;
        m_AppliedStencilRef = m_StencilRef;
    }
}

void D3D11GfxDevice::BeforeDrawCall()
{
    ApplySRGBWrite();
    ApplyDepthStencilState();
    ApplyRasterState();
    GetWorldViewMatrix();
    if (ID3D11DeviceContext* context = GetD3D11Context())
    {
        for (int stage = kShaderVertex; stage <= kShaderDomain; ++stage)
        {
            // A stage without a program resolves to null, which is then bound; otherwise a
            // geometry or tessellation shader from an earlier draw would stay active.
            ID3D11DeviceChild* shader = m_Programs[stage] != nullptr ? static_cast<D3D11GpuProgram*>(m_Programs[stage])->GetNativeShader() : nullptr;
            if (shader == m_BoundShaders[stage])
                continue;
            BindNativeShader(context, static_cast<ShaderType>(stage), shader);
            m_BoundShaders[stage] = shader;
        }
    }
    ApplyBuiltinMatrices();
    m_ConstantBuffers.CommitConstantBuffers();
}

