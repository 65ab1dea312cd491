/*
 * Implements a legacy OpenGL device: it turns engine state descriptions into GL calls and skips
 * those that would repeat what GL already holds. The Create*State methods intern descriptions in
 * maps, so the matching setters can compare pointers, then compare single values with m_State
 * before calling GL. Code that changes GL directly must therefore update m_State or drop the
 * matching m_Current* pointer, as Clear does. SetShaders selects the program, and BeforeDrawCall
 * adds the world matrices just before drawing. CreateGLGfxDevice prepares the context, entry
 * points and capabilities that the constructor relies on, and the destructor removes the context
 * last.
 */
#include "Runtime/GfxDevice/opengl/GLGfxDevice.h"

#include <GL/glew.h>

#include "External/Win32/GLContextSDL.h"
#include "PlatformDependent/Win/GLContextWin.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/DynamicVertexBuffer.h"
#include "Runtime/GfxDevice/GfxPropertyValues.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/PluginDeviceEvents.h"
#include "Runtime/GfxDevice/opengl/DebugOutputGL.h"
#include "Runtime/GfxDevice/opengl/DisplayWindowsGL.h"
#include "Runtime/GfxDevice/opengl/GLContextNotifications.h"
#include "Runtime/GfxDevice/opengl/GlslGpuProgramGL.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGL.h"
#include "Runtime/GfxDevice/opengl/TexturesGL.h"
#include "Runtime/GfxDevice/opengl/TimerQueriesGL.h"
#include "Runtime/Logging/LogAssert.h"

#include <SDL2/SDL.h>

#include <cstring>

namespace
{
// Indexed by the engine's blend factor, so the order is fixed: 5 gives GL_SRC_ALPHA and 10 gives
// GL_ONE_MINUS_SRC_ALPHA, the usual transparency pair.
const GLenum kBlendFactors[] = { GL_ZERO, GL_ONE, GL_DST_COLOR, GL_SRC_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA,
                                 GL_ONE_MINUS_SRC_COLOR, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE,
                                 GL_ONE_MINUS_SRC_ALPHA };
// Entries 0 and 1 both give GL_NEVER. For depth, 0 doesn't reach GL as a function, since
// SetDepthState turns the test off instead; 4 gives GL_LEQUAL.
const GLenum kCompareFunctions[] = { GL_NEVER, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS };
const GLenum kStencilOperations[] = { GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP };

// Engine values beyond a table take its first entry (a description never holds one).
template <size_t N>
GLenum FromTable(const GLenum (&table)[N], int value)
{
    // The sign is tested before the cast, because a negative value cast to size_t would become
    // huge. With the 9 compare functions, 8 gives GL_ALWAYS while 9 and -1 both give GL_NEVER.
    return value >= 0 && static_cast<size_t>(value) < N ? table[value] : table[0];
}

GLenum BlendOperation(int value)
{
    const GLenum kOperations[] = { GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX };
    return value >= 0 && value < 5 ? kOperations[value] : GL_FUNC_ADD;   // logical and advanced ones add
}

// Tells whether the context can take a blend equation. GL_FUNC_ADD needs no capability, so it
// passes by the final return.
bool OperationAvailable(GLenum operation)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (operation == GL_FUNC_SUBTRACT || operation == GL_FUNC_REVERSE_SUBTRACT)
        return caps.hasBlendSub;
    if (operation == GL_MIN || operation == GL_MAX)
        return caps.hasBlendMinMax;
    return true;
}

template <typename T>
bool BytesLess(const T& a, const T& b)
{
    // Orders by raw bytes, which is enough for a map key but has no numeric meaning. Every byte of
    // the struct counts, padding included, so a description should be zeroed before its fields are
    // filled in for equal states to share one entry.
    return std::memcmp(&a, &b, sizeof(T)) < 0;
}

void InitializeBackBufferSurface(RenderSurfaceGL& surface, bool color)
{
    // Zeroing wipes the whole struct, so it has to come before the fields that differ from zero
    // are set.
    std::memset(&surface, 0, sizeof(surface));
    surface.samples = 1;
    surface.depth = 1;
    surface.dim = kTexDim2D;
    surface.backBuffer = true;
    surface.colorSurface = color;
}
}

bool GfxBlendStateLess::operator()(const GfxBlendState& a, const GfxBlendState& b) const { return BytesLess(a, b); }
bool GfxDepthStateLess::operator()(const GfxDepthState& a, const GfxDepthState& b) const
{
    // Write flag first, function second. Both fields that SetDepthState reads are part of the key,
    // so states that differ in either one get separate objects.
    return a.depthWrite != b.depthWrite ? a.depthWrite < b.depthWrite : a.depthFunc < b.depthFunc;
}
bool GfxStencilStateLess::operator()(const GfxStencilState& a, const GfxStencilState& b) const { return BytesLess(a, b); }
bool GfxRasterStateLess::operator()(const GfxRasterState& a, const GfxRasterState& b) const
{
    // Compares field by field, with later fields deciding only when the earlier ones are equal. A
    // new field that affects rasterising has to be added here, or two different states would share
    // one object.
    if (a.cullMode != b.cullMode)
        return a.cullMode < b.cullMode;
    if (a.depthBias != b.depthBias)
        return a.depthBias < b.depthBias;
    return a.slopeScaledDepthBias < b.slopeScaledDepthBias;
}

void DeviceStateGL::Forget()
{
    context = nullptr;
    colorWriteMask = blending = srcBlend = dstBlend = srcBlendAlpha = dstBlendAlpha = blendOp = blendOpAlpha = -1;
    depthFunc = depthWrite = cullMode = scissor = activeTextureUnit = -1;
    // The offsets use -1000 for unknown, since -1 is an ordinary depth bias and could be mistaken
    // for a value already set.
    offsetFactor = offsetUnits = -1000.0f;
    for (int& texture : textures)
        texture = -1;
    program = arrayBuffer = elementBuffer = -1;
}

VertexDeclaration* VertexDeclarationCacheGL::CreateVertexDeclaration(const VertexChannelsLayout& layout)
{
    // Allocated under kMemGfxDevice, the label DestroyVertexDeclaration frees it with; the two
    // have to stay matched.
    VertexDeclarationGL* declaration = TOLVA_NEW(VertexDeclarationGL, kMemGfxDevice)();
    declaration->layout = layout;
    return declaration;
}

void VertexDeclarationCacheGL::DestroyVertexDeclaration(VertexDeclaration* declaration)
{
    TOLVA_DELETE(static_cast<VertexDeclarationGL*>(declaration), kMemGfxDevice);
}

GLGfxDevice::GLGfxDevice()
    : m_World(Matrix4x4f::identity)
    , m_View(Matrix4x4f::identity)
    , m_Projection(Matrix4x4f::identity)
    , m_Viewport(0, 0, 0, 0)
    , m_ScissorRect(0, 0, 0, 0)
{
    // Has to be set before InvalidateState, which ends in ApplyFrontFace and reads this flag to
    // choose the winding.
    m_UserBackfaceMode = false;
    m_TimerQueries = TOLVA_NEW(GLTimerQueries, kMemGfxDevice)();
    // Issues GL calls, so a context must already be current when the device is constructed.
    InvalidateState();
    m_Renderer = kGfxRendererOpenGL;
    m_GlobalDepthBias = m_GlobalSlopeDepthBias = 0.0f;
    m_IsThreadable = true;
    m_FramebufferDepthFormat = kDepthFormat24;
    m_MaxBufferedFrames = -1;
    InitializeBackBufferSurface(m_BackBufferColorGL, true);
    InitializeBackBufferSurface(m_BackBufferDepthGL, false);
    m_BackBufferColor = &m_BackBufferColorGL;
    m_BackBufferDepth = &m_BackBufferDepthGL;
    SendPluginDeviceEvent(kGfxRendererOpenGL, kTolvaGfxDeviceEventInitialize);
    if (const GLDisplayWindowOperations* windows = GetGLDisplayWindowOperations())
        windows->sizeTable();
}

GLGfxDevice::~GLGfxDevice()
{
    // The display windows go first, the main context current again so that the device's own
    // objects are deleted where they live.
    if (const GLDisplayWindowOperations* windows = GetGLDisplayWindowOperations())
    {
        SetDisplayTarget(0);
        windows->closeAll();
    }
    SendPluginDeviceEvent(kGfxRendererOpenGL, kTolvaGfxDeviceEventShutdown);
    if (m_Framebuffers[0] != 0 || m_Framebuffers[1] != 0)
    {
        for (GLuint& framebuffer : m_Framebuffers)
            if (framebuffer != 0)
                glDeleteFramebuffersEXT(1, &framebuffer);
    }
    DeleteDynamicVBO();
    ReleaseSharedResources();
    m_Declarations.Clear();
    DeleteAllTexturesGL();
    ResetActiveRenderTargetsGL();
    // Frame timing runs only with this capability, so it is ended under the same condition, and
    // before the object behind it is deleted.
    if (GetGraphicsCaps().hasTimerQuery)
        EndTimerQueries();
    TOLVA_DELETE(m_TimerQueries, kMemGfxDevice);
    RemoveGLContextDeviceListener();
    // Comes last because the GL deletions above need a living context.
    DestroyMasterGLContext();
}

void GLGfxDevice::InvalidateState()
{
    GfxDevice::InvalidateState();
    m_State.Forget();
    // Forget has just cleared the context, so the current one is recorded after it.
    m_State.context = SDL_GL_GetCurrentContext();
    // Forget leaves the vertex slots alone, so they are handled here: a mask of 0 names no slot as
    // used, and each record then returns to its defaults.
    DisableUnusedVertexSlots(0);
    for (VertexSlotGL& slot : m_State.slots)
        slot = VertexSlotGL();
    // GL now has no program bound while m_State.program stays at -1, so the next SetShaders call
    // reaches GL whether it binds a program or none.
    glUseProgramObjectARB(0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    m_World = Matrix4x4f::identity;
    BuiltinShaderParamValues& values = GetBuiltinParamValues();
    // The built-in shader matrices are reset along with the GL stack, so that shaders and
    // fixed-function drawing start from the same identity transforms.
    for (int matrix = 0; matrix < kShaderMatCount; ++matrix)
        values.SetMatrixParam(matrix, Matrix4x4f::identity);
    glActiveTextureARB(GL_TEXTURE0);
    glBindBufferARB(GL_ARRAY_BUFFER, 0);
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER, 0);
    if (GetGraphicsCapsGL().hasSeamlessCubeMap)
        glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    // Makes GL rescale normals to unit length after the model-view transform, so that a scaled
    // world matrix does not change fixed-function lighting.
    glEnable(GL_NORMALIZE);
    ApplyFrontFace();
}

void GLGfxDevice::ApplyFrontFace()
{
    // Equal flags give clockwise fronts, differing flags counter-clockwise ones. With both false
    // the result is GL_CW; a mirrored world matrix alone flips it to GL_CCW, and user backface
    // mode on top flips it back to GL_CW.
    glFrontFace(m_UserBackfaceMode == m_OddNegativeScale ? GL_CW : GL_CCW);
    if (m_State.cullMode > 0 && m_CurrentRaster != nullptr)
        ApplyRasterState(m_CurrentRaster);
}

void GLGfxDevice::Clear(uint32_t clearFlags, const float color[4], float depth, int stencil)
{
    // With a depth-format render texture as the first colour target there is no colour to clear,
    // so that bit is dropped while depth and stencil are still cleared.
    if (!IsColorWriteAllowed())
        clearFlags &= ~kGfxClearColor;
    GLbitfield bits = 0;
    if (clearFlags & kGfxClearColor)
    {
        // glClear obeys the colour mask, so all four channels are opened first. Dropping
        // m_CurrentBlend makes the next SetBlendState restore the mask, even when it is given the
        // same state object as before.
        if (m_State.colorWriteMask != 15)
        {
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            m_State.colorWriteMask = 15;
            m_CurrentBlend = nullptr;
        }
        glClearColor(color[0], color[1], color[2], color[3]);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (clearFlags & kGfxClearDepth)
    {
        // A depth clear writes nothing while depth writes are off. As with colour, the record is
        // updated and the current state dropped, so a state without depth writes is applied again
        // by its next SetDepthState.
        glDepthMask(GL_TRUE);
        m_State.depthWrite = 1;
        m_CurrentDepth = nullptr;
        glClearDepth(depth);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (clearFlags & kGfxClearStencil)
    {
        // A stencil state with a write mask of 0 would make the clear write nothing.
        glStencilMask(0xFF);
        m_CurrentStencil = nullptr;
        glClearStencil(stencil);
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    // The scissor test applies to clears too: while it is enabled, only the scissor rectangle is
    // cleared.
    glClear(bits);
}

const DeviceBlendState* GLGfxDevice::CreateBlendState(const GfxBlendState& state)
{
    // Finds the entry or creates it. Map nodes do not move when others are inserted, so the
    // returned pointer stays valid as long as the device does, and equal descriptions yield the
    // same pointer.
    DeviceBlendStateGL& object = m_BlendStates[state];
    object.sourceState = state;
    return &object;
}

const DeviceDepthState* GLGfxDevice::CreateDepthState(const GfxDepthState& state)
{
    DeviceDepthStateGL& object = m_DepthStates[state];
    object.sourceState = state;
    // The GL function is translated once here, so SetDepthState needs no table lookup.
    object.glFunc = FromTable(kCompareFunctions, state.depthFunc);
    return &object;
}

const DeviceStencilState* GLGfxDevice::CreateStencilState(const GfxStencilState& state)
{
    // Front and back faces are translated separately, because SetStencilState sets each side with
    // its own calls.
    DeviceStencilStateGL& object = m_StencilStates[state];
    object.sourceState = state;
    object.funcFront = FromTable(kCompareFunctions, state.stencilFuncFront);
    object.failFront = FromTable(kStencilOperations, state.stencilFailOpFront);
    object.zFailFront = FromTable(kStencilOperations, state.stencilZFailOpFront);
    object.passFront = FromTable(kStencilOperations, state.stencilPassOpFront);
    object.funcBack = FromTable(kCompareFunctions, state.stencilFuncBack);
    object.failBack = FromTable(kStencilOperations, state.stencilFailOpBack);
    object.zFailBack = FromTable(kStencilOperations, state.stencilZFailOpBack);
    object.passBack = FromTable(kStencilOperations, state.stencilPassOpBack);
    return &object;
}

const DeviceRasterState* GLGfxDevice::CreateRasterState(const GfxRasterState& state)
{
    DeviceRasterStateGL& object = m_RasterStates[state];
    object.sourceState = state;
    return &object;
}

void GLGfxDevice::SetBlendState(const DeviceBlendState* state)
{
    const DeviceBlendStateGL* blend = static_cast<const DeviceBlendStateGL*>(state);
    // Null leaves the current state in force. The pointer test is sufficient because
    // CreateBlendState returns one object per description, and Clear nulls m_CurrentBlend when it
    // changes the mask.
    if (blend == nullptr || blend == m_CurrentBlend)
        return;
    m_CurrentBlend = blend;
    const GfxBlendState& desc = blend->sourceState;
    const int mask = IsColorWriteAllowed() ? desc.renderTargetWriteMask : 0;
    if (mask != m_State.colorWriteMask)
    {
        // Red is the highest bit: a mask of 9 (8 + 1) writes red and alpha only.
        glColorMask((mask & 8) != 0, (mask & 4) != 0, (mask & 2) != 0, (mask & 1) != 0);
        m_State.colorWriteMask = mask;
    }
    const int src = static_cast<int>(FromTable(kBlendFactors, desc.srcBlend));
    const int dst = static_cast<int>(FromTable(kBlendFactors, desc.dstBlend));
    const int srcAlpha = static_cast<int>(FromTable(kBlendFactors, desc.srcBlendAlpha));
    const int dstAlpha = static_cast<int>(FromTable(kBlendFactors, desc.dstBlendAlpha));
    const int op = static_cast<int>(BlendOperation(desc.blendOp));
    const int opAlpha = static_cast<int>(BlendOperation(desc.blendOpAlpha));
    // Source times one plus destination times zero is an opaque write, so blending is switched
    // off. The factors and equation stay recorded, since GL keeps them while blending is disabled,
    // and a later state that uses them again needs only glEnable.
    if (src == GL_ONE && dst == GL_ZERO && srcAlpha == GL_ONE && dstAlpha == GL_ZERO)
    {
        if (m_State.blending != 0)
        {
            glDisable(GL_BLEND);
            m_State.blending = 0;
        }
        return;
    }
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (src != m_State.srcBlend || dst != m_State.dstBlend || srcAlpha != m_State.srcBlendAlpha || dstAlpha != m_State.dstBlendAlpha)
    {
        // Without separate alpha blending, alpha follows the colour factors. The requested alpha
        // factors are recorded all the same, so repeating the state does not call GL again.
        if (caps.hasSeparateAlphaBlend)
            glBlendFuncSeparateEXT(src, dst, srcAlpha, dstAlpha);
        else
            glBlendFunc(src, dst);
        m_State.srcBlend = src;
        m_State.dstBlend = dst;
        m_State.srcBlendAlpha = srcAlpha;
        m_State.dstBlendAlpha = dstAlpha;
    }
    // Both operations must be available, or neither is set. The equation last set then stays in
    // force, and as the record is unchanged, the next state is compared with what GL really holds.
    if ((op != m_State.blendOp || opAlpha != m_State.blendOpAlpha) && OperationAvailable(op) && OperationAvailable(opAlpha))
    {
        if (caps.hasSeparateAlphaBlend)
            glBlendEquationSeparateEXT(op, opAlpha);
        else
            glBlendEquation(op);
        m_State.blendOp = op;
        m_State.blendOpAlpha = opAlpha;
    }
    if (m_State.blending != 1)
    {
        glEnable(GL_BLEND);
        m_State.blending = 1;
    }
}

void GLGfxDevice::SetRasterState(const DeviceRasterState* state)
{
    // There is no early return for an unchanged pointer: the result also depends on the forced
    // cull mode and the global biases, which can change while the state object stays the same.
    m_CurrentRaster = static_cast<const DeviceRasterStateGL*>(state);
    if (m_CurrentRaster != nullptr)
        ApplyRasterState(m_CurrentRaster);
}

void GLGfxDevice::ApplyRasterState(const DeviceRasterStateGL* state)
{
    const GfxRasterState& desc = state->sourceState;
    // A forced mode of -1 means no override. Otherwise it replaces the state's own mode, with 0
    // drawing both faces, 1 culling front faces and other values culling back faces.
    const int cull = m_ForceCullMode != -1 ? m_ForceCullMode : desc.cullMode;
    if (cull != m_State.cullMode)
    {
        if (cull == 0)
            glDisable(GL_CULL_FACE);
        else
        {
            glCullFace(cull == 1 ? GL_FRONT : GL_BACK);
            glEnable(GL_CULL_FACE);
        }
        m_State.cullMode = cull;
    }
    // Global and per-state biases add up: a state with depth bias -1 and slope bias -1 under zero
    // global biases gives glPolygonOffset(-1, -1) and enables the offset. After Forget, even a sum
    // of 0 differs from -1000, so the disable reaches GL.
    const float factor = m_GlobalSlopeDepthBias + desc.slopeScaledDepthBias;
    const float units = static_cast<float>(desc.depthBias) + m_GlobalDepthBias;
    if (factor != m_State.offsetFactor || units != m_State.offsetUnits)
    {
        glPolygonOffset(factor, units);
        if (factor != 0.0f || units != 0.0f)
            glEnable(GL_POLYGON_OFFSET_FILL);
        else
            glDisable(GL_POLYGON_OFFSET_FILL);
        m_State.offsetFactor = factor;
        m_State.offsetUnits = units;
    }
}

void GLGfxDevice::SetDepthState(const DeviceDepthState* state)
{
    const DeviceDepthStateGL* depth = static_cast<const DeviceDepthStateGL*>(state);
    if (depth == nullptr || depth == m_CurrentDepth)
        return;
    m_CurrentDepth = depth;
    const int func = depth->sourceState.depthFunc;
    if (func != m_State.depthFunc)
    {
        // Function 0 turns the test off, and GL then writes no depth either, whatever the write
        // flag says. To write depth without rejecting any fragment, a state needs function 8,
        // GL_ALWAYS.
        if (func == 0)
            glDisable(GL_DEPTH_TEST);
        else
        {
            glDepthFunc(depth->glFunc);
            glEnable(GL_DEPTH_TEST);
        }
        m_State.depthFunc = func;
    }
    const int write = depth->sourceState.depthWrite ? 1 : 0;
    if (write != m_State.depthWrite)
    {
        glDepthMask(write != 0);
        m_State.depthWrite = write;
    }
}

void GLGfxDevice::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    const DeviceStencilStateGL* stencil = static_cast<const DeviceStencilStateGL*>(state);
    // The reference value takes part in the test because GL receives it together with the compare
    // function, so the same state with a new reference has to be sent again.
    if (stencil == m_CurrentStencil && stencilRef == m_CurrentStencilRef)
        return;
    m_CurrentStencil = stencil;
    // Null leaves GL's stencil settings as they are but forgets the current object, so the next
    // real state is sent in full.
    if (stencil == nullptr)
        return;
    const GfxStencilState& desc = stencil->sourceState;
    if (desc.stencilEnable)
        glEnable(GL_STENCIL_TEST);
    else
        glDisable(GL_STENCIL_TEST);
    glStencilFuncSeparate(GL_FRONT, stencil->funcFront, stencilRef, desc.readMask);
    glStencilOpSeparate(GL_FRONT, stencil->failFront, stencil->zFailFront, stencil->passFront);
    glStencilFuncSeparate(GL_BACK, stencil->funcBack, stencilRef, desc.readMask);
    glStencilOpSeparate(GL_BACK, stencil->failBack, stencil->zFailBack, stencil->passBack);
    // This mask covers both faces. Clear overwrites it with 0xFF and drops m_CurrentStencil, which
    // brings the next state back through here.
    glStencilMask(desc.writeMask);
    m_CurrentStencilRef = stencilRef;
}

void GLGfxDevice::SetSRGBWrite(bool enable)
{
    // The request is stored even without the capability; GetSRGBWrite then still reports false.
    m_SRGBWriteRequested = enable;
    if (!GetGraphicsCaps().hasSRGBReadWrite || enable == m_SRGBWriteApplied)
        return;
    if (enable)
        glEnable(GL_FRAMEBUFFER_SRGB_EXT);
    else
        glDisable(GL_FRAMEBUFFER_SRGB_EXT);
    m_SRGBWriteApplied = enable;
}

bool GLGfxDevice::GetSRGBWrite() const { return GetGraphicsCaps().hasSRGBReadWrite && m_SRGBWriteRequested; }

void GLGfxDevice::SetUserBackfaceMode(bool enable)
{
    if (m_UserBackfaceMode == enable)
        return;
    m_UserBackfaceMode = enable;
    ApplyFrontFace();
}

void GLGfxDevice::SetOddNegativeScale(bool oddNegativeScale)
{
    if (m_OddNegativeScale == oddNegativeScale)
        return;
    m_OddNegativeScale = oddNegativeScale;
    ApplyFrontFace();
}

void GLGfxDevice::SetForceCullMode(int mode)
{
    if (m_ForceCullMode == mode)
        return;
    m_ForceCullMode = mode;
    // The override takes effect at once on the bound raster state. With none bound, it waits for
    // the next SetRasterState.
    if (m_CurrentRaster != nullptr)
        ApplyRasterState(m_CurrentRaster);
}

void GLGfxDevice::SetWireframe(bool wire)
{
    if (wire)
    {
        // GL has a separate offset switch for polygons drawn as lines, so the fill offset that
        // ApplyRasterState enables would have no effect in wireframe.
        glEnable(GL_POLYGON_OFFSET_LINE);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    }
    else
    {
        glDisable(GL_POLYGON_OFFSET_LINE);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    }
    m_Wireframe = wire;
}

void GLGfxDevice::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_Projection = matrix;
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(matrix.GetPtr());
    // The model-view stack is selected again, so the projection stack is current only inside this
    // method.
    glMatrixMode(GL_MODELVIEW);
}

void GLGfxDevice::SetViewMatrix(const Matrix4x4f& matrix)
{
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(matrix.GetPtr());
    m_View = matrix;
    // Built from the projection stored at this moment, so the projection has to be set before the
    // view. A projection set afterwards reaches the shader's view-projection matrix only with the
    // next SetViewMatrix.
    Matrix4x4f viewProjection = m_Projection;
    viewProjection *= m_View;
    GetBuiltinParamValues().SetMatrixParam(kShaderMatViewProj, viewProjection);
    // The GL stack now holds the view alone, which corresponds to an identity world matrix.
    m_World = Matrix4x4f::identity;
}

void GLGfxDevice::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_World = matrix;
    glMatrixMode(GL_MODELVIEW);
    // The view is reloaded on each call so that world matrices replace one another instead of
    // accumulating. The stack ends up holding view times world.
    glLoadMatrixf(m_View.GetPtr());
    glMultMatrixf(matrix.GetPtr());
}

const Matrix4x4f& GLGfxDevice::GetWorldViewMatrix() const
{
    // One process-wide matrix, as the callers expect a reference.
    static Matrix4x4f sWorldView;
    // Each call overwrites the matrix behind the returned reference, so a caller that needs the
    // value for longer has to copy it. Reading it back needs the context to be current.
    glGetFloatv(GL_MODELVIEW_MATRIX, sWorldView.GetPtr());
    return sWorldView;
}

void GLGfxDevice::SetViewport(const RectInt& rect)
{
    m_Viewport = rect;
    glViewport(rect.x, rect.y, rect.width, rect.height);
}

void GLGfxDevice::SetScissorRect(const RectInt& rect)
{
    if (m_State.scissor != 1)
    {
        glEnable(GL_SCISSOR_TEST);
        m_State.scissor = 1;
    }
    m_ScissorRect = rect;
    glScissor(rect.x, rect.y, rect.width, rect.height);
}

void GLGfxDevice::DisableScissor()
{
    if (m_State.scissor != 0)
    {
        glDisable(GL_SCISSOR_TEST);
        m_State.scissor = 0;
    }
}

GpuProgram* GLGfxDevice::CreateGpuProgram(int type, const uint8_t* code, size_t codeSize, CreateGpuProgramOutput& output)
{
    // A text sub-program (type 0) is the GLSL the shader kept for the "opengl" platform.
    if (type != kShaderGpuProgramUnknown && (!CheckGpuProgramCreation(type, GetGpuProgramDeviceTraits(*this)) ||
                                             type != kShaderGpuProgramGLLegacy))
        return nullptr;
    // The length is passed along with the pointer, so the code need not end in a zero; null code
    // counts as length 0.
    const TolvaStr source(reinterpret_cast<const char*>(code), code != nullptr ? codeSize : 0);
    return new GlslGpuProgramGL(*this, source, output.CreateParams(), output.CreateChannelAssigns(), output.GetUsedPropertyIds());
}

void GLGfxDevice::DestroyGpuProgram(GpuProgram* program)
{
    if (program != nullptr && program == m_CurrentProgram)
    {
        // GL may give a deleted program's name to a new one. If the record kept the old name,
        // SetShaders would take the new program for already bound and skip binding it.
        if (m_CurrentProgram->GetProgram() == static_cast<unsigned>(m_State.program))
            m_State.program = -1;
        m_CurrentProgram = nullptr;
        m_CurrentParams = nullptr;
    }
    GfxDevice::DestroyGpuProgram(program);
}

void GLGfxDevice::ForgetCurrentProgram()
{
    m_CurrentProgram = nullptr;
    m_CurrentParams = nullptr;
    m_State.program = -1;
}

void GLGfxDevice::SetShaders(GpuProgram* const programs[kShaderStageCount], const GpuProgramParameters* const params[kShaderStageCount],
                             const uint8_t* const paramsBuffers[kShaderStageCount])
{
    // The one GLSL program holds both stages: the vertex slot carries it.
    GlslGpuProgramGL* program = dynamic_cast<GlslGpuProgramGL*>(programs[kShaderVertex]);
    if (program == nullptr)
        program = dynamic_cast<GlslGpuProgramGL*>(programs[kShaderFragment]);
    // Chooses whose parameters and buffer to use: the fragment slot's only when the vertex slot is
    // empty, otherwise the vertex slot's.
    const int stage = program != nullptr && program == programs[kShaderFragment] && programs[kShaderVertex] == nullptr ? kShaderFragment
                                                                                                                        : kShaderVertex;
    m_CurrentProgram = program;
    m_CurrentParams = program != nullptr ? params[stage] : nullptr;
    m_PropertyOverride.PassApplied(nullptr, 0);
    // A program object whose GL name is 0 is treated like no program for binding, but it stays
    // current and still receives its parameters below. An unknown record (-1) differs from 0, so
    // the unbind reaches GL.
    if (program == nullptr || program->GetProgram() == 0)
    {
        if (m_State.program != 0)
        {
            glUseProgramObjectARB(0);
            m_State.program = 0;
        }
        if (program == nullptr)
            return;
    }
    else if (static_cast<int>(program->GetProgram()) != m_State.program)
    {
        glUseProgramObjectARB(program->GetProgram());
        m_State.program = static_cast<int>(program->GetProgram());
    }
    if (m_CurrentParams != nullptr)
        program->ApplyGpuProgram(*m_CurrentParams, paramsBuffers[stage]);
}

void GLGfxDevice::SetShadersWithSizes(GpuProgram* const programs[kShaderStageCount], const GpuProgramParameters* const params[kShaderStageCount],
                                      const uint8_t* const paramsBuffers[kShaderStageCount], const uint32_t paramsSizes[kShaderStageCount],
                                      const ShaderStagePatches* const[kShaderStageCount])
{
    // Has to run first: it selects the current program and parameters used on the next line, and
    // its own PassApplied call would otherwise overwrite what is recorded there.
    SetShaders(programs, params, paramsBuffers);
    m_PropertyOverride.PassAppliedFromStages(m_CurrentProgram, m_CurrentParams, programs, params, paramsBuffers, paramsSizes, kShaderStageCount);
}

void GLGfxDevice::SetMaterialPropertyValues(const GfxPropertyValues& values)
{
    if (m_CurrentProgram != nullptr && m_CurrentParams != nullptr)
        m_PropertyOverride.ApplyTo(*m_CurrentProgram, *m_CurrentParams, values);
}

void GLGfxDevice::UnbindObjects()
{
    GpuProgram* const programs[kShaderStageCount] = {};
    const GpuProgramParameters* const params[kShaderStageCount] = {};
    const uint8_t* const buffers[kShaderStageCount] = {};
    // The empty arrays take SetShaders through its path without a program, which also clears the
    // current program and parameters.
    SetShaders(programs, params, buffers);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    InvalidateBufferBindings();
}

void GLGfxDevice::SetStereoTarget(int eye)
{
    glDrawBuffer(eye == 0 ? GL_BACK_LEFT : GL_BACK_RIGHT);
}

bool GLGfxDevice::IsShaderActive(int stage) const
{
    if (stage == kShaderGeometry || stage == kShaderHull || stage == kShaderDomain)
        return false;
    // Vertex and fragment get the same answer, since one GLSL program serves both.
    return m_CurrentProgram != nullptr;
}

void GLGfxDevice::UploadBuiltinMatrix(int location, const Matrix4x4f& matrix)
{
    if (m_CurrentProgram == nullptr)
        return;
    // When CacheValues returns false for these 16 floats, the upload is skipped. With the uniform
    // cache disabled it is not even asked, and each call uploads.
    if (!GetGraphicsCapsGL().disableUniformCache && !m_CurrentProgram->CacheValues(location, matrix.GetPtr(), 16))
        return;
    glUniformMatrix4fvARB(location, 1, GL_FALSE, matrix.GetPtr());
}

void GLGfxDevice::BeforeDrawCall()
{
    // World matrices can change between draws without a new SetShaders call, so they are uploaded
    // here. A negative index means that the program has no such uniform, and the inverse is
    // computed only for programs that use it.
    if (m_CurrentParams == nullptr)
        return;
    const BuiltinShaderParamIndices& builtins = m_CurrentParams->GetBuiltinParams();
    const int objectToWorld = builtins.GetParam(2).gpuIndex;
    const int worldToObject = builtins.GetParam(3).gpuIndex;
    if (objectToWorld >= 0)
        UploadBuiltinMatrix(objectToWorld, m_World);
    if (worldToObject >= 0)
    {
        Matrix4x4f inverse;
        Matrix4x4f::Invert_General3D(m_World, inverse);
        UploadBuiltinMatrix(worldToObject, inverse);
    }
}

void GLGfxDevice::PresentFrame()
{
    if (const GLDisplayWindowOperations* windows = GetGLDisplayWindowOperations())
    {
        // The further displays are presented with the main context as target, so the device is not
        // left drawing to one of them after the frame.
        SetDisplayTarget(0);
        windows->presentAll();
    }
    PresentMainGLContext();
}

bool GLGfxDevice::ActivateDisplay(int index)
{
    const GLDisplayWindowOperations* windows = GetGLDisplayWindowOperations();
    return windows != nullptr && windows->open(index);
}

bool GLGfxDevice::SetDisplayTarget(int index)
{
    if (index == 0)
    {
        if (m_DisplayTarget == 0)
            return true;
        // Display 0 is recorded even if activation fails; only the return value reports the
        // failure.
        m_DisplayTarget = 0;
        const bool current = ActivateMainGLContext();
        BindContextBackBuffer(GetBackBufferGLFramebuffer());
        return current;
    }
    const GLDisplayWindowOperations* windows = GetGLDisplayWindowOperations();
    // On failure the method returns before changing m_DisplayTarget, so the previous display stays
    // recorded as the target.
    if (windows == nullptr || !windows->makeCurrent(*this, index))
        return false;
    // Set only once the window's context is current, because the back buffer bound next belongs to
    // that context.
    m_DisplayTarget = index;
    BindContextBackBuffer(0);   // the display window's own back buffer
    return true;
}

void GLGfxDevice::FinishRendering()
{
    glFinish();
}

void GLGfxDevice::AttachToThread(bool)
{
    ActivateGLContext(GetMainGLContext(), true, 0);
}

void GLGfxDevice::AcquireThreadOwnership()
{
    AcquireGLContextForThreading();
    GLContext* main = GetMainGLContext();
    // A main context that differs from the master is made current here as well, so the thread goes
    // on with the context the device draws to.
    if (main != nullptr && main != GetMasterGLContext())
        MakeGLContextCurrent(main->window, main->context);
    SetRealGfxDeviceThreadOwnership();
}

void GLGfxDevice::ReleaseThreadOwnership()
{
    ReleaseGLContextForThreading();
}

bool GLGfxDevice::SetActiveContext(void* context)
{
    // The pointer must be null or a GLContext record, since the cast cannot check it. Null returns
    // false and leaves the current context alone.
    GLContext* record = static_cast<GLContext*>(context);
    return record != nullptr && MakeGLContextCurrent(record->window, record->context);
}

DynamicVBO* GLGfxDevice::CreateDynamicVBO()
{
    // The chunks live in system memory and are drawn from there.
    return TOLVA_NEW(DynamicVertexBuffer, kMemGfxDevice)(*this, kGfxBufferModeSystemMemory, 0, 0);
}

GfxDevice* CreateGLGfxDevice()
{
    SetGLContextClassName("WindowGLClassName");
    if (CreateMasterGLContext(5, 0) == 0)
        return nullptr;
    GLContext* master = GetMasterGLContext();
    if (master == nullptr)
        return nullptr;
    // The master also serves as the main context at first. It has to be current before glewInit,
    // which loads entry points through the current context.
    SetMainGLContext(master);
    ActivateGLContext(master, true, 0);
    // Every entry point is loaded even where GLEW reports no window-system display (EGL), so the
    // result is not checked: capabilities come from the extension string.
    glewExperimental = GL_TRUE;
    glewInit();
    // Capabilities are read once the entry points are loaded and before the device is built,
    // because its constructor already consults them in InvalidateState.
    InitGLCaps(GetGraphicsCaps());
    EnableGLDebugOutput();
    GLGfxDevice* device = TOLVA_NEW_AS_ROOT(GLGfxDevice, kMemGfxDevice, "GLGfxDevice", "GLGfxDevice");
    if (device == nullptr)
    {
        // With no device there is no destructor to release the master context, so it is destroyed
        // here.
        DestroyMasterGLContext();
        return nullptr;
    }
    printf_console("OPENGL LOG: Creating legacy OpenGL graphics device, %s\n", GetGraphicsCaps().fixedVersionString.c_str());
    // Installed once the device exists; the destructor removes it just before the context is
    // destroyed.
    InstallGLContextDeviceListener();
    return device;
}
