/*
 * Turns render state descriptions into unique objects and sends GL what changes between the
 * current object and the next. The Create functions look a description up by its bytes, so equal
 * descriptions give the same pointer and the Set functions detect a repeat by comparing pointers.
 * Blend, depth and raster states may first be swapped for a substitute that suits the target, the
 * user biases or the forced cull mode; the result is recorded as current and compared with the one
 * before it. The current pointers have to mirror GL, so state changed behind this class needs
 * ResetDeviceState before the next Set call.
 */
#include "Runtime/GfxDevice/opengl/DeviceStateGLES.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/opengl/ApiGLES.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGLES.h"

#include <cstring>

namespace
{
// The identity of a description: its fields in order (no padding bytes).
template<typename... Fields>
std::vector<uint8_t> MakeStateKey(Fields... fields)
{
    std::vector<uint8_t> key;
    const auto append = [&key](auto value)
    {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
        key.insert(key.end(), bytes, bytes + sizeof(value));
    };
    (append(fields), ...);
    return key;
}

// A field that matters to a state must be listed in its KeyOf: two descriptions that differ only
// in an unlisted field would share the object made first.
std::vector<uint8_t> KeyOf(const GfxBlendState& s)
{
    return MakeStateKey(s.renderTargetWriteMask, s.srcBlend, s.dstBlend, s.srcBlendAlpha, s.dstBlendAlpha, s.blendOp, s.blendOpAlpha, s.alphaToMask);
}

std::vector<uint8_t> KeyOf(const GfxDepthState& s)
{
    return MakeStateKey(s.depthWrite, s.depthFunc);
}

std::vector<uint8_t> KeyOf(const GfxStencilState& s)
{
    return MakeStateKey(s.stencilEnable, s.readMask, s.writeMask, s.stencilFuncFront, s.stencilPassOpFront, s.stencilFailOpFront,
                        s.stencilZFailOpFront, s.stencilFuncBack, s.stencilPassOpBack, s.stencilFailOpBack, s.stencilZFailOpBack);
}

std::vector<uint8_t> KeyOf(const GfxRasterState& s)
{
    return MakeStateKey(s.cullMode, s.depthBias, s.slopeScaledDepthBias);
}

// The fill step runs once per distinct description, after sourceState is set, to add the GL
// translation. The map owns the object, and its address stays fixed as the map grows because the
// map holds pointers.
template<typename Object, typename Description, typename Fill>
const Object* FindOrInsert(std::map<std::vector<uint8_t>, Object*>& set, const Description& description, Fill fill)
{
    std::vector<uint8_t> key = KeyOf(description);
    auto found = set.find(key);
    if (found != set.end())
        return found->second;
    Object* object = TOLVA_NEW(Object, kMemGfxDevice)();
    object->sourceState = description;
    fill(*object);
    set.emplace(std::move(key), object);
    return object;
}

template<typename Object>
void DeleteStates(std::map<std::vector<uint8_t>, Object*>& set)
{
    for (auto& entry : set)
        TOLVA_DELETE(entry.second, kMemGfxDevice);
    set.clear();
}

bool NeedsBlending(const GLBlendStateRecord& gl)
{
    return !(gl.srcColor == GL_ONE && gl.dstColor == GL_ZERO && gl.srcAlpha == GL_ONE && gl.dstAlpha == GL_ZERO);
}
}

DeviceStateGLES::DeviceStateGLES(ApiGLES& api)
    : m_Api(api)
    , m_Blend(nullptr)
    , m_Depth(nullptr)
    , m_Stencil(nullptr)
    , m_Raster(nullptr)
    , m_RequestedRaster(nullptr)
    , m_AppliedRaster()
    , m_RasterKnown(false)
    , m_StencilReference(0)
    , m_UserDepthBias(0.0f)
    , m_UserSlopeDepthBias(0.0f)
    , m_ForceCullMode(-1)
    , m_TargetHasColor(true)
    , m_TargetHasDepth(true)
    , m_UserBackfaceMode(false)
    , m_OddNegativeScale(false)
{
    // Both substitutes come from the same maps as other states, so the destructor frees them with
    // the rest and a caller's equal description yields the same pointer.
    GfxDepthState noDepth;
    noDepth.depthWrite = false;
    noDepth.depthFunc = 0;
    m_NoDepthState = CreateDepthState(noDepth);
    GfxBlendState noColor;
    noColor.renderTargetWriteMask = 0;
    m_NoColorBlendState = CreateBlendState(noColor);
}

DeviceStateGLES::~DeviceStateGLES()
{
    DeleteStates(m_BlendStates);
    DeleteStates(m_DepthStates);
    DeleteStates(m_StencilStates);
    DeleteStates(m_RasterStates);
}

const DeviceBlendStateGLES* DeviceStateGLES::CreateBlendState(const GfxBlendState& state)
{
    return FindOrInsert(m_BlendStates, state, [&](DeviceBlendStateGLES& object) { object.gl = gles::TranslateBlendState(state); });
}

const DeviceDepthStateGLES* DeviceStateGLES::CreateDepthState(const GfxDepthState& state)
{
    return FindOrInsert(m_DepthStates, state, [&](DeviceDepthStateGLES& object) { object.function = gles::GetCompareFunction(state.depthFunc); });
}

const DeviceStencilStateGLES* DeviceStateGLES::CreateStencilState(const GfxStencilState& state)
{
    return FindOrInsert(m_StencilStates, state, [](DeviceStencilStateGLES&) {});
}

const DeviceRasterStateGLES* DeviceStateGLES::CreateRasterState(const GfxRasterState& state)
{
    return FindOrInsert(m_RasterStates, state, [](DeviceRasterStateGLES&) {});
}

const DeviceBlendStateGLES* DeviceStateGLES::WithColorMask(const DeviceBlendStateGLES* state, int mask)
{
    GfxBlendState description = state->sourceState;
    description.renderTargetWriteMask = static_cast<uint8_t>(mask);
    return CreateBlendState(description);
}

void DeviceStateGLES::SetBlendState(const DeviceBlendStateGLES* state)
{
    // Without colour storage the state keeps its factors but gets mask 0. With colour storage,
    // mask-0 states collapse into one object whose default factors need no blending, so switching
    // among them sends nothing.
    if (!m_TargetHasColor)
        state = WithColorMask(state != nullptr ? state : m_Blend, 0);
    else if (state != nullptr && state->sourceState.renderTargetWriteMask == 0)
        state = m_NoColorBlendState;
    if (state == nullptr || state == m_Blend)
        return;
    const DeviceBlendStateGLES* previous = m_Blend;
    m_Blend = state;
    ApplyBlend(*state, previous);
}

void DeviceStateGLES::ApplyBlend(const DeviceBlendStateGLES& state, const DeviceBlendStateGLES* previous)
{
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    const GLBlendStateRecord& gl = state.gl;
    const int mask = state.sourceState.renderTargetWriteMask;
    // The highest of the four bits is red, then green, blue and alpha: a mask of 14 (binary 1110)
    // writes colour and leaves alpha alone.
    if (previous == nullptr || previous->sourceState.renderTargetWriteMask != mask)
        m_Api.gl.glColorMask((mask & 8) != 0, (mask & 4) != 0, (mask & 2) != 0, (mask & 1) != 0);
    // Factors and operations are not sent while blending is off, so GL may hold older ones. The
    // next blending state still gets its own: its factors differ from the one and zero of this
    // state, and switchedOn forces the operations.
    if (!NeedsBlending(gl))
    {
        m_Api.Disable(kGLBlend);
        return;
    }
    // Has to be read before Enable, which updates the cache it asks.
    const bool switchedOn = !m_Api.IsEnabledInCache(kGLBlend);
    m_Api.Enable(kGLBlend);
    const bool factorsDiffer = previous == nullptr || previous->gl.srcColor != gl.srcColor || previous->gl.dstColor != gl.dstColor
        || previous->gl.srcAlpha != gl.srcAlpha || previous->gl.dstAlpha != gl.dstAlpha;
    if (factorsDiffer)
        m_Api.gl.glBlendFuncSeparate(gl.srcColor, gl.dstColor, gl.srcAlpha, gl.dstAlpha);
    const bool equationsDiffer = previous == nullptr || previous->gl.colorOperation != gl.colorOperation
        || previous->gl.alphaOperation != gl.alphaOperation;
    if (!switchedOn && !equationsDiffer)
        return;
    // The equation GL already holds stays in force here, though the new factors were sent above.
    if ((gl.flags & kGLBlendUsesMinMax) != 0 && !gles.hasBlendMinMax)
        return;
    if ((gl.flags & kGLBlendUsesAdvanced) != 0)
    {
        if (gles.hasBlendAdvanced)
            m_Api.gl.glBlendEquation(gl.colorOperation);
        return;
    }
    m_Api.gl.glBlendEquationSeparate(gl.colorOperation, gl.alphaOperation);
}

void DeviceStateGLES::SetDepthState(const DeviceDepthStateGLES* state)
{
    if (!m_TargetHasDepth)
        state = m_NoDepthState;
    if (state == nullptr || state == m_Depth)
        return;
    const DeviceDepthStateGLES* previous = m_Depth;
    m_Depth = state;
    ApplyDepth(*state, previous);
}

void DeviceStateGLES::ApplyDepth(const DeviceDepthStateGLES& state, const DeviceDepthStateGLES* previous)
{
    const int function = state.sourceState.depthFunc;
    if (previous == nullptr || previous->sourceState.depthFunc != function)
    {
        // Function 0 switches the test off without touching glDepthFunc. Going from 4 to 0 and
        // back to 4 sends the function again, since each step differs from the one before.
        if (function == 0)
        {
            m_Api.Disable(kGLDepthTest);
        }
        else
        {
            m_Api.Enable(kGLDepthTest);
            m_Api.gl.glDepthFunc(state.function);
        }
    }
    if (previous == nullptr || previous->sourceState.depthWrite != state.sourceState.depthWrite)
        m_Api.gl.glDepthMask(state.sourceState.depthWrite ? GL_TRUE : GL_FALSE);
}

void DeviceStateGLES::SetStencilState(const DeviceStencilStateGLES* state, int reference)
{
    // The reference is not part of the object, so the same object with another reference still has
    // to go through.
    if (state == nullptr || (state == m_Stencil && reference == m_StencilReference))
        return;
    m_Stencil = state;
    m_StencilReference = reference;
    m_Api.SetStencilState(state->sourceState, reference);
}

void DeviceStateGLES::SetRasterState(const DeviceRasterStateGLES* state)
{
    if (state == nullptr)
        return;
    // The requested object is kept apart from the derived one, so a later change of bias or cull
    // mode starts from it again and biases do not pile up: a requested bias of 1 gives 3 with a
    // user bias of 2, and 6, not 8, when the user bias becomes 5.
    m_RequestedRaster = state;
    GfxRasterState effective = state->sourceState;
    if (m_UserDepthBias != 0.0f || m_UserSlopeDepthBias != 0.0f)
    {
        // The conversion drops the fraction: a user bias of 1.7 adds 1, and 0.5 adds nothing.
        effective.depthBias += static_cast<int>(m_UserDepthBias);
        effective.slopeScaledDepthBias += m_UserSlopeDepthBias;
    }
    if (m_ForceCullMode >= 0)
        effective.cullMode = m_ForceCullMode;
    // The effective state becomes a stored object too, so the pointer comparison also catches a
    // different request that ends in the same result.
    const DeviceRasterStateGLES* derived = CreateRasterState(effective);
    if (derived == m_Raster)
        return;
    m_Raster = derived;
    ApplyRaster(effective, m_RasterKnown ? &m_AppliedRaster : nullptr);
    m_AppliedRaster = effective;
    m_RasterKnown = true;
}

void DeviceStateGLES::ApplyRaster(const GfxRasterState& state, const GfxRasterState* previous)
{
    m_Api.SetCullMode(state.cullMode);
    if (previous != nullptr && previous->depthBias == state.depthBias && previous->slopeScaledDepthBias == state.slopeScaledDepthBias)
        return;
    m_Api.gl.glPolygonOffset(state.slopeScaledDepthBias, static_cast<float>(state.depthBias));
    if (state.depthBias != 0 || state.slopeScaledDepthBias != 0.0f)
        m_Api.Enable(kGLPolygonOffsetFill);
    else
        m_Api.Disable(kGLPolygonOffsetFill);
}

void DeviceStateGLES::SetUserDepthBias(float bias, float slopeBias)
{
    m_UserDepthBias = bias;
    m_UserSlopeDepthBias = slopeBias;
    if (m_RequestedRaster != nullptr)
        SetRasterState(m_RequestedRaster);
}

void DeviceStateGLES::SetForceCullMode(int mode)
{
    m_ForceCullMode = mode;
    if (m_RequestedRaster != nullptr)
        SetRasterState(m_RequestedRaster);
}

// Only records the flags: the next SetBlendState or SetDepthState acts on them, and no GL call is
// made here.
void DeviceStateGLES::SetTargetStorage(bool hasColor, bool hasDepth)
{
    m_TargetHasColor = hasColor;
    m_TargetHasDepth = hasDepth;
}

// The states set for the clear stay current afterwards, so a caller that wants its own back has to
// set them again. A kind with no current object yet is left out of the mask.
void DeviceStateGLES::ClearWithStateObjects(uint32_t clearFlags, const float color[4], float depth, int stencil)
{
    GLbitfield mask = 0;
    if ((clearFlags & kGfxClearColor) != 0 && m_Blend != nullptr)
    {
        SetBlendState(WithColorMask(m_Blend, 15));
        mask |= GL_COLOR_BUFFER_BIT;
        if (GetGraphicsCapsGLES().hasNVCoverageSample)
            mask |= 0x8000;
    }
    if ((clearFlags & kGfxClearDepth) != 0 && m_Depth != nullptr)
    {
        GfxDepthState writing = m_Depth->sourceState;
        writing.depthWrite = true;
        SetDepthState(CreateDepthState(writing));
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if ((clearFlags & kGfxClearStencil) != 0 && m_Stencil != nullptr)
    {
        GfxStencilState writing = m_Stencil->sourceState;
        writing.writeMask = 255;
        SetStencilState(CreateStencilState(writing), m_StencilReference);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    m_Api.Clear(mask, color, depth, stencil);
}

void DeviceStateGLES::SetUserBackfaceMode(bool enable)
{
    if (m_UserBackfaceMode == enable)
        return;
    m_UserBackfaceMode = enable;
    ApplyFrontFace();
}

void DeviceStateGLES::SetOddNegativeScale(bool odd)
{
    if (m_OddNegativeScale == odd)
        return;
    m_OddNegativeScale = odd;
    ApplyFrontFace();
}

// Each flag flips the winding, so two together cancel: both off gives GL_CW, one on gives GL_CCW,
// both on gives GL_CW again. The setters call this only on a change, and ResetDeviceState does not
// call it.
void DeviceStateGLES::ApplyFrontFace()
{
    m_Api.gl.glFrontFace(m_UserBackfaceMode == m_OddNegativeScale ? GL_CW : GL_CCW);
}

// The pointers are assigned without the Apply functions, so nothing is sent to GL for them. User
// biases, forced cull mode, target flags and winding flags keep their values. With the requested
// raster state cleared, a new bias or cull mode waits for the next SetRasterState.
void DeviceStateGLES::ResetDeviceState(bool resetApi)
{
    if (resetApi)
        m_Api.Reset();
    m_Depth = m_NoDepthState;
    m_Blend = CreateBlendState(GfxBlendState());
    GfxStencilState stencil;
    m_Stencil = CreateStencilState(stencil);
    m_StencilReference = 0;
    GfxRasterState raster;
    m_Raster = CreateRasterState(raster);
    m_AppliedRaster = raster;
    m_RasterKnown = true;
    m_RequestedRaster = nullptr;
}
