/*
 * Implements the unified OpenGL device for ES and core contexts, mostly by handing calls to its
 * members: m_State for render state, m_Framebuffers for targets, clears and viewport, and others
 * for textures, programs, skinning and queries. Init creates the master context and loads the GL
 * functions, and has to succeed before the device is used. Framebuffer tables are kept per
 * context, so making another context current goes together with SwitchContextTable.
 * InvalidateState drops what the device believes about GL state and applies it again, and
 * HandleInvalidState rebuilds the device's objects first when the context had to be recreated.
 */
#include "Runtime/GfxDevice/opengl/GfxDeviceGLES.h"

#include "External/Win32/GLContextSDL.h"
#include "PlatformDependent/Win/GLContextLevels.h"
#include "PlatformDependent/Win/GLContextWin.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/DynamicVertexBuffer.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsCapsChecks.h"
#include "Runtime/GfxDevice/PluginDeviceEvents.h"
#include "Runtime/GfxDevice/opengl/BufferGLES.h"
#include "Runtime/GfxDevice/opengl/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengl/GLContextNotifications.h"
#include "Runtime/GfxDevice/opengl/GLNames.h"
#include "Runtime/GfxDevice/opengl/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengl/GpuProgramsGLES.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengl/ProgramBinaryCacheGLES.h"
#include "Runtime/Logging/LogConsole.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <iterator>

namespace
{
// Activation flags of the device's own switches: it re-establishes all its state itself.
const int kGLActivateKeepAll = kGLActivateKeepDeviceState | kGLActivateKeepBufferBindings;
// The half-float render-texture format, the HDR default where the context renders into it.
const int kRenderTextureFormatARGBHalf = 2;

// ES 2.0 is a kind of its own, the other ES levels share one, and whatever is not ES counts as
// core.
GfxDeviceRenderer GetRendererOfLevel(int level)
{
    if (level == kGLContextLevelES20)
        return kGfxRendererOpenGLES20;
    return IsGfxLevelES(level, kGLContextLevelES20) ? kGfxRendererOpenGLES3x : kGfxRendererOpenGLCore;
}

// Describes the back buffer as an ordinary single-sample 2D surface, so that it can stand wherever
// a render surface is expected. The backBuffer flag tells it apart.
void InitializeDefaultSurface(RenderSurfaceGLES& surface, bool colorSurface)
{
    surface = RenderSurfaceGLES();
    surface.samples = 1;
    surface.depth = 1;
    surface.dim = kTexDim2D;
    surface.backBuffer = true;
    surface.colorSurface = colorSurface;
}
}

// Prepares the device's own records; the context and the GL function table come with Init. In
// m_TransformDirty, 1 stands for world, 2 for view and 4 for projection, so 7 marks all three as
// changed.
GfxDeviceGLES::GfxDeviceGLES()
    : m_State(m_Api)
    , m_TransformDirty(7)
    , m_Viewport(0, 0, 0, 0)
    , m_ScissorRect(0, 0, 0, 0)
    , m_AppliedScissor(0, 0, 0, 0)
    , m_ScissorEnabled(false)
    , m_SRGBWriteRequested(false)
    , m_SRGBWriteApplied(false)
{
    // Provisional: Init replaces it with the kind of the context it obtained.
    m_Renderer = kGfxRendererOpenGLCore;
    m_IsThreadable = true;
    InitializeDefaultSurface(m_DefaultColor, true);
    InitializeDefaultSurface(m_DefaultDepth, false);
    m_BackBufferColor = &m_DefaultColor;
    m_BackBufferDepth = &m_DefaultDepth;
    m_Transform.ResetViewAndProjection(GetBuiltinParamValues());
}

// Also runs after a failed Init, possibly with no context at all, hence the checks. GL objects are
// released while the master context still exists, and that context is destroyed after them.
GfxDeviceGLES::~GfxDeviceGLES()
{
    if (GLContextExists())
        ActivateGLContext(GetMasterGLContext(), true, kGLActivateKeepAll);
    // Plug-ins release what they made on the device while its context is still current.
    if (GetMasterGLContext() != nullptr)
        SendPluginDeviceEvent(kGfxRendererOpenGLCore, kTolvaGfxDeviceEventShutdown);
    ReleaseSharedResources();
    m_Skinning.ReleasePrograms();
    m_Contexts.DestroyAll();
    // Pointed into the tables that DestroyAll has just removed.
    m_Framebuffers = nullptr;
    m_Textures.DeleteAll();
    m_TimerQueries.Clear();
    m_ConstantBuffers.Clear();
    m_Compute.ReleaseAll();
    ReleaseBufferManagerGLES();
    RemoveGLContextDeviceListener();
    DestroyMasterGLContext();
    // Clears the global pointer only if it still refers to this device's function table.
    if (gGL == &m_Api)
        gGL = nullptr;
}

// On false the device is left partly set up, and CreateGfxDeviceGLES deletes it. Steps after
// context creation follow the achieved level, which need not be the requested one.
bool GfxDeviceGLES::Init(int level)
{
    SetGLContextClassName("WindowGLClassName");
    const int achieved = CreateMasterGLContext(level, 0);
    GLContext* master = GetMasterGLContext();
    if (achieved == 0 || master == nullptr)
        return false;
    SetMainGLContext(master);
    ActivateGLContext(master, true, kGLActivateKeepAll);
    m_Renderer = GetRendererOfLevel(achieved);
    m_Api.SetDefaultFramebuffer(GetBackBufferGLFramebuffer());
    // The function pointers are looked up with the master context current, and nothing before this
    // may call GL through m_Api.
    m_Api.Init(achieved, GetGLProcAddress);
    // Core contexts draw only with a vertex array bound: the table makes each context its own.
    SwitchContextTable(master);
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    m_Api.debugOutput.InsertMessage(m_Api, "OPENGL LOG: GfxDeviceGLES::Init - CreateMasterGraphicsContext\n");
    printf_console("OPENGL LOG: Creating OpenGL%s%d.%d graphics device\n", IsGfxLevelES(gles.level, kGLContextLevelES20) ? " ES " : " ",
                   gles.majorVersion, gles.minorVersion);
    // A context below what the kind needs (a core device on GL 2.1) cannot run the device: device
    // selection goes on to the next kind.
    GraphicsCaps& caps = GetGraphicsCaps();
    ReadContextVersionCaps(caps, m_Renderer);
    const TolvaStr unsupported = CheckMinimumRequirements(caps, m_Renderer);
    if (!unsupported.empty())
    {
        printf_console("OPENGL LOG: %s\n", unsupported.c_str());
        return false;
    }
    UpdateBackBufferSize();
    FillRandomWriteFormats();
    InstallGLContextDeviceListener();
    // Applies the initial state through the framebuffer table, which SwitchContextTable set up
    // above. Plug-ins are told afterwards, when the device is ready for use.
    InvalidateState();
    // Plug-ins hear of the core kind whatever the context's level.
    SendPluginDeviceEvent(kGfxRendererOpenGLCore, kTolvaGfxDeviceEventInitialize);
    return true;
}

// A render-texture format allows random writes when compute shaders exist and its GL internal
// format is one that image units accept.
void GfxDeviceGLES::FillRandomWriteFormats()
{
    // The formats GL image units take (the sized formats of image load and store).
    static const GLenum kImageFormats[] =
    {
        GL_RGBA32F, GL_RGBA16F, GL_RG32F, GL_RG16F, GL_R11F_G11F_B10F, GL_R32F, GL_R16F, GL_RGBA32UI, GL_RGBA16UI, GL_RGB10_A2UI,
        GL_RGBA8UI, GL_RG32UI, GL_RG16UI, GL_RG8UI, GL_R32UI, GL_R16UI, GL_R8UI, GL_RGBA32I, GL_RGBA16I, GL_RGBA8I, GL_RG32I,
        GL_RG16I, GL_RG8I, GL_R32I, GL_R16I, GL_R8I, GL_RGBA16, GL_RGB10_A2, GL_RGBA8, GL_RG16, GL_RG8, GL_R16, GL_R8,
    };
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool compute = GetGraphicsCapsGLES().hasComputeShader;
    for (int format = 0; format < GraphicsCaps::kRenderTextureFormatCount; ++format)
    {
        const int row = m_Api.formats.GetRenderTextureFormatRow(format, false);
        // A format without a GL row gets 0, which is not in the list, and so ends up unsupported.
        const GLenum internal = row > 0 ? m_Api.formats.GetRow(row).internalFormat : 0;
        caps.supportsRandomWriteFormat[format] =
            compute && std::find(std::begin(kImageFormats), std::end(kImageFormats), internal) != std::end(kImageFormats);
    }
}

// Brings the default framebuffer name and size up to date. BeginFrame calls it each frame, so a
// resized window is noticed there. With no main context the size stays 0x0.
void GfxDeviceGLES::UpdateBackBufferSize()
{
    GLContext* main = GetMainGLContext();
    int width = 0, height = 0;
    // An offscreen back buffer (down-scaling, anti-aliasing) has its own size, the window's
    // framebuffer the drawable's.
    if (main != nullptr && !GetBackBufferGLFramebufferSize(width, height))
        SDL_GL_GetDrawableSize(main->window, &width, &height);
    const GLuint backBuffer = GetBackBufferGLFramebuffer();
    m_Api.SetDefaultFramebuffer(backBuffer);
    if (m_Framebuffers != nullptr)
        m_Framebuffers->UpdateDefaultFramebuffer(backBuffer, width, height);
}

// GL framebuffer objects are not shared between contexts, so each context has its own table, found
// by the address of its record. The context itself must already be current.
void GfxDeviceGLES::SwitchContextTable(const void* key)
{
    // The null test matters after OnContextRecreated, which clears the pointer so that the same
    // key is set up again.
    if (m_Framebuffers != nullptr && m_Contexts.GetCurrentKey() == key)
        return;
    m_Framebuffers = &m_Contexts.SetContext(key);
    // Hands the table a plain function plus this device as its argument, so the table can clear
    // through m_State.
    m_Framebuffers->SetClear(ClearWithFullMasks, this);
    // A table used for the first time has no requested colour target yet and starts on the back
    // buffer. One used before keeps its targets.
    if (m_Framebuffers->GetRequestedSetup().color[0].object == nullptr)
        m_Framebuffers->SetupDefaultSurfaces(&m_DefaultColor, &m_DefaultDepth, GetBackBufferGLFramebuffer(), m_DefaultColor.width,
                                             m_DefaultColor.height);
    UpdateBackBufferSize();
}

// For use after a context change, or after other code may have changed GL state behind the
// device's caches. Cached values are dropped before anything is applied, because the setters skip
// values they believe to be set.
void GfxDeviceGLES::InvalidateState()
{
    GfxDevice::InvalidateState();
    m_TransformDirty = 7;
    m_Transform.dirtyFlags |= TransformState::kWorldDirty | TransformState::kViewDirty;
    m_Api.SetDefaultFramebuffer(GetBackBufferGLFramebuffer());
    m_State.ResetDeviceState(true);
    // Lets the next SetRasterState through even if it passes the same object.
    m_LastRasterState = nullptr;
    m_State.ApplyFrontFace();
    // Forgotten before ApplyScissor runs below, which would otherwise find the rectangle unchanged
    // and not send it to the new context.
    m_AppliedScissor = RectInt(0, 0, 0, 0);
    m_SRGBWriteApplied = false;
    if (m_ScissorEnabled)
        ApplyScissor();
    m_Framebuffers->ForgetAppliedState();
    m_Framebuffers->Prepare();
}

int GfxDeviceGLES::GetContextLevel() const
{
    return GetGraphicsCapsGLES().level;
}

void GfxDeviceGLES::Clear(uint32_t clearFlags, const float color[4], float depth, int stencil)
{
    m_Framebuffers->Clear(clearFlags, color, depth, stencil);
}

// The callback given to each framebuffer table, with the device as its first argument. Clears pass
// through m_State because GL's write masks limit glClear as well as draws.
void GfxDeviceGLES::ClearWithFullMasks(void* device, uint32_t clearFlags, const float color[4], float depth, int stencil)
{
    static_cast<GfxDeviceGLES*>(device)->m_State.ClearWithStateObjects(clearFlags, color, depth, stencil);
}

// Advanced blend modes read the framebuffer. Without the coherent variant, overlapping draws need
// this barrier between them; in other cases the call does nothing.
void GfxDeviceGLES::BlendBarrier()
{
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    if (gles.hasBlendAdvanced && !gles.hasBlendAdvancedCoherent && m_Api.gl.glBlendBarrier != nullptr)
        m_Api.gl.glBlendBarrier();
}

const DeviceBlendState* GfxDeviceGLES::CreateBlendState(const GfxBlendState& state) { return m_State.CreateBlendState(state); }
const DeviceDepthState* GfxDeviceGLES::CreateDepthState(const GfxDepthState& state) { return m_State.CreateDepthState(state); }
const DeviceStencilState* GfxDeviceGLES::CreateStencilState(const GfxStencilState& state) { return m_State.CreateStencilState(state); }
const DeviceRasterState* GfxDeviceGLES::CreateRasterState(const GfxRasterState& state) { return m_State.CreateRasterState(state); }

// The state objects of this device are all its own (made by the Create calls above).
void GfxDeviceGLES::SetBlendState(const DeviceBlendState* state) { m_State.SetBlendState(static_cast<const DeviceBlendStateGLES*>(state)); }
void GfxDeviceGLES::SetRasterState(const DeviceRasterState* state)
{
    // The same object under the same bias and forced culling derives the same state again.
    if (state == m_LastRasterState)
        return;
    // Whatever changes the forced culling or the bias has to reset this pointer, as
    // SetForceCullMode and SetGlobalDepthBias do. Otherwise the early return above would keep the
    // state derived from the old values.
    m_LastRasterState = state;
    m_State.SetRasterState(static_cast<const DeviceRasterStateGLES*>(state));
}
void GfxDeviceGLES::SetDepthState(const DeviceDepthState* state) { m_State.SetDepthState(static_cast<const DeviceDepthStateGLES*>(state)); }

void GfxDeviceGLES::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    m_State.SetStencilState(static_cast<const DeviceStencilStateGLES*>(state), stencilRef);
}

// Records the request even where it cannot be carried out. The applied value is kept apart, so
// repeated calls cost no GL call.
void GfxDeviceGLES::SetSRGBWrite(bool enable)
{
    m_SRGBWriteRequested = enable;
    if (!GetGraphicsCaps().hasSRGBReadWrite || m_SRGBWriteApplied == enable)
        return;
    // Some contexts convert to sRGB without offering a switch for it; there only the bookkeeping
    // changes.
    if (GetGraphicsCapsGLES().hasFramebufferSRGBEnable)
    {
        if (enable)
            m_Api.Enable(kGLFramebufferSRGB);
        else
            m_Api.Disable(kGLFramebufferSRGB);
    }
    m_SRGBWriteApplied = enable;
}

// False where the context has no such switch, whatever was requested.
bool GfxDeviceGLES::GetSRGBWrite() const
{
    return GetGraphicsCaps().hasSRGBReadWrite && GetGraphicsCapsGLES().hasFramebufferSRGBEnable && m_SRGBWriteRequested;
}

void GfxDeviceGLES::SetUserBackfaceMode(bool enable)
{
    m_UserBackfaceMode = enable;
    m_State.SetUserBackfaceMode(enable);
}

void GfxDeviceGLES::SetOddNegativeScale(bool oddNegativeScale)
{
    m_State.SetOddNegativeScale(oddNegativeScale);
}

void GfxDeviceGLES::SetForceCullMode(int mode)
{
    m_ForceCullMode = mode;
    m_LastRasterState = nullptr;
    m_State.SetForceCullMode(mode);
}

void GfxDeviceGLES::SetGlobalDepthBias(float bias, float slopeBias)
{
    GfxDevice::SetGlobalDepthBias(bias, slopeBias);
    m_LastRasterState = nullptr;
    m_State.SetUserDepthBias(bias, slopeBias);
}

void GfxDeviceGLES::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_Transform.SetWorldMatrix(matrix);
    m_TransformDirty |= 1;
}

void GfxDeviceGLES::SetWorldMatrices(const Matrix4x4f& world, const Matrix4x4f& worldToObject, int transformType)
{
    m_Transform.SetWorldMatrices(world, worldToObject);
    m_TransformDirty |= 1;
    // Bit 4 of transformType marks a mirroring world matrix, which reverses the winding of
    // triangles: type 5 turns the correction on, type 3 turns it off.
    SetOddNegativeScale((transformType & 4) != 0);
}

void GfxDeviceGLES::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_Transform.SetViewMatrix(matrix, GetBuiltinParamValues());
    // 3 marks world and view together, because the world-view product depends on both.
    m_TransformDirty |= 3;
}

void GfxDeviceGLES::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    // GL takes the projection in its own convention: the device form is the matrix unchanged.
    m_Transform.SetProjectionMatrix(matrix, matrix, GetBuiltinParamValues());
    m_TransformDirty |= 4;
}

const Matrix4x4f& GfxDeviceGLES::GetWorldViewMatrix() const
{
    return m_Transform.GetWorldViewMatrix(GetBuiltinParamValues());
}

// The test is enabled on each call, but the rectangle is sent only when it differs from the last
// one sent.
void GfxDeviceGLES::ApplyScissor()
{
    m_Api.Enable(kGLScissorTest);
    if (m_ScissorRect == m_AppliedScissor)
        return;
    m_AppliedScissor = m_ScissorRect;
    m_Api.gl.glScissor(m_ScissorRect.x, m_ScissorRect.y, m_ScissorRect.width, m_ScissorRect.height);
}

void GfxDeviceGLES::SetViewport(const RectInt& rect)
{
    m_Viewport = rect;
    m_Framebuffers->SetViewport(rect);
}

void GfxDeviceGLES::SetScissorRect(const RectInt& rect)
{
    m_ScissorEnabled = true;
    m_ScissorRect = rect;
    ApplyScissor();
}

// The rectangle last sent stays in GL and in m_AppliedScissor, so enabling the same one again
// needs no glScissor.
void GfxDeviceGLES::DisableScissor()
{
    m_ScissorEnabled = false;
    m_Api.Disable(kGLScissorTest);
}

// The buffer is linked into the device's list here and taken off it by DeleteBuffer, so it should
// be destroyed through that call.
IndexBuffer* GfxDeviceGLES::CreateIndexBuffer()
{
    IndexBufferGLES* buffer = TOLVA_NEW(IndexBufferGLES, kMemGfxDevice)();
    LinkBufferToList(buffer);
    return buffer;
}

VertexBuffer* GfxDeviceGLES::CreateVertexBuffer()
{
    VertexBufferGLES* buffer = TOLVA_NEW(VertexBufferGLES, kMemGfxDevice)();
    LinkBufferToList(buffer);
    return buffer;
}

// Stores mode and size in the buffer because BeginBufferWrite reads them later. A size of 0 is
// accepted; a negative one is ignored.
void GfxDeviceGLES::UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, int usage, int size, const void* data, uint32_t)
{
    if (buffer == nullptr || size < 0)
        return;
    buffer->mode = mode;
    buffer->usage = usage;
    buffer->size = size;
    GetBufferGLES(*buffer).Update(mode, size, data);
}

// Gives memory to write to, or null for a null buffer. EndBufferWrite finishes the write and is
// told how many bytes were really written.
void* GfxDeviceGLES::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    if (buffer == nullptr)
        return nullptr;
    return GetBufferGLES(*buffer).BeginWrite(buffer->mode, buffer->size, static_cast<int>(offset), static_cast<int>(size));
}

void GfxDeviceGLES::EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten)
{
    if (buffer != nullptr)
        GetBufferGLES(*buffer).EndWrite(static_cast<int>(bytesWritten));
}

void GfxDeviceGLES::DeleteBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    UnlinkBufferFromList(buffer);
    // The buffer has to be deleted as the type it was created as, and its target tells which of
    // the two that is.
    if (buffer->target == kGfxBufferTargetIndex)
        TOLVA_DELETE(static_cast<IndexBufferGLES*>(buffer), kMemGfxDevice);
    else
        TOLVA_DELETE(static_cast<VertexBufferGLES*>(buffer), kMemGfxDevice);
}

// Besides the code, the new program is given the device's binary cache, constant buffers, compute
// state and program sharing, so programs of one device work on common data.
GpuProgram* GfxDeviceGLES::CreateGpuProgram(int type, const uint8_t* code, size_t codeSize, CreateGpuProgramOutput& output)
{
    return CreateGpuProgramGLES(m_Api, &GetProgramBinaryCacheGLES(), &m_ConstantBuffers, GetGpuProgramDeviceTraits(*this), type, code,
                                codeSize, output, &m_Compute, &m_ProgramSharing);
}

void GfxDeviceGLES::DestroyGpuProgram(GpuProgram* program)
{
    // The active program goes with it: no later draw or value write may reach the deleted one.
    if (program != nullptr && program == m_ActiveProgram)
    {
        m_ActiveProgram = nullptr;
        m_ActiveParams = nullptr;
        m_PropertyOverride.PassApplied(nullptr, 0);
    }
    GfxDevice::DestroyGpuProgram(program);
}

void GfxDeviceGLES::SetGpuProgramName(GpuProgram* program, const char* name)
{
    // The cast below holds for implementation type 6 only; other programs are left unnamed.
    if (program == nullptr || name == nullptr || program->GetImplType() != 6)
        return;
    const GLuint glProgram = static_cast<GlslGpuProgramGLES*>(program)->GetProgram();
    // Both 0 and -1 mean that there is no GL program. The length of -1 tells GL that the name ends
    // at its null character.
    if (glProgram != 0 && glProgram != static_cast<GLuint>(-1))
        m_Api.ObjectLabel(kGLLabelProgram, glProgram, -1, name);
}

int GfxDeviceGLES::GetDefaultHDRRTFormat() const
{
    return GetGraphicsCaps().supportsRenderTextureFormat[kRenderTextureFormatARGBHalf] ? kRenderTextureFormatARGBHalf : GetDefaultRTFormat();
}

// Streaming mode is chosen where the context can map buffer ranges for it, and dynamic mode
// elsewhere.
DynamicVBO* GfxDeviceGLES::CreateDynamicVBO()
{
    if (GetGraphicsCapsGLES().hasMapBufferRangeForStreaming)
        return TOLVA_NEW(DynamicVertexBuffer, kMemGfxDevice)(*this, kGfxBufferModeStreaming, 1048576, 65536);
    return TOLVA_NEW(DynamicVertexBuffer, kMemGfxDevice)(*this, kGfxBufferModeDynamic, 0, 0);
}

// Gives null without GPU skinning support; the skinning methods below accept a null instance.
GPUSkinningInstance* GfxDeviceGLES::CreateGPUSkinningInstance()
{
    return GetGraphicsCapsGLES().hasGPUSkinning ? new GPUSkinningGLES() : nullptr;
}

void GfxDeviceGLES::DeleteGPUSkinningInstance(GPUSkinningInstance* instance)
{
    if (instance == nullptr)
        return;
    // Queued jobs may still refer to the instance, so they are dropped before it is deleted.
    m_Skinning.DropJobsOf(*static_cast<GPUSkinningGLES*>(instance));
    delete instance;
}

void GfxDeviceGLES::UpdateSkinSourceData(GPUSkinningInstance* instance, const Matrix4x4f* bones, int boneCount)
{
    if (instance != nullptr)
        m_Skinning.UpdateSourceData(*static_cast<GPUSkinningGLES*>(instance), bones, boneCount);
}

// With an instance, hands the work to m_Skinning. A null instance with runNow set adds nothing and
// runs the jobs already queued, which lets a caller queue a batch and start it with a last call.
void GfxDeviceGLES::SkinOnGPU(GfxBuffer* source, int sourceOffset, GfxBuffer* skin, GPUSkinningInstance* instance, int vertexCount,
                              GfxBuffer* destination, int bonesPerVertex, uint32_t channels, bool runNow)
{
    if (instance != nullptr)
        m_Skinning.Skin(source, sourceOffset, skin, *static_cast<GPUSkinningGLES*>(instance), vertexCount, destination, bonesPerVertex,
                        channels, runNow);
    else if (runNow)
        m_Skinning.RunJobs();
}

void GfxDeviceGLES::BeginFrame()
{
    m_InsideFrame = true;
    // Comes before StartFrame, so the frame starts with the current back buffer and size.
    UpdateBackBufferSize();
    // A frame starts on the back buffer, whose last contents are not needed.
    m_Framebuffers->StartFrame();
    // Read back because StartFrame chooses the viewport itself.
    m_Viewport = m_Framebuffers->GetViewport();
}

void GfxDeviceGLES::SetStereoTarget(int eye)
{
    // Only the window's own framebuffer has left and right back buffers.
    if (m_Framebuffers->GetDefaultFramebuffer() != 0)
        return;
    // Eye 0 is the left one; other values select the right.
    const GLenum buffer = eye == 0 ? GL_BACK_LEFT : GL_BACK_RIGHT;
    m_Api.DrawBuffers(0, 1, &buffer);
}

void GfxDeviceGLES::EndFrame()
{
    if (GetGraphicsCapsGLES().hasInvalidateFramebuffer)
        m_Framebuffers->InvalidateDefaultFramebuffer();
    m_InsideFrame = false;
}

void GfxDeviceGLES::PresentFrame()
{
    PresentMainGLContext();
}

bool GfxDeviceGLES::IsValidState()
{
    // Off the thread that owns the device no context is current: the context records answer there.
    if (!IsRealGfxDeviceThread())
        return GLContextExists();
    return IsGLContextValid();
}

// False means the context is still unusable and nothing was restored. If the context survived,
// only the state is applied again; if it was recreated, the GL objects are rebuilt as well.
bool GfxDeviceGLES::HandleInvalidState()
{
    bool recreated = false;
    if (!GLContextHandleInvalidState(recreated))
        return false;
    if (recreated)
        OnContextRecreated();
    InvalidateState();
    return true;
}

// The old GL names mean nothing in the new context, where the same numbers may come to denote
// other objects. They are therefore forgotten rather than deleted.
void GfxDeviceGLES::OnContextRecreated()
{
    // The dynamic geometry starts over in buffers of the new context (taken on its next use).
    DeleteDynamicVBO();
    if (IsBufferManagerGLES())
        GetBufferManagerGLES().InvalidateAll();
    ReleaseAllBuffers();
    m_Contexts.InvalidateAll();
    m_Textures.ForgetAll();
    m_Compute.ForgetAll();
    // Cleared so that SwitchContextTable does its full setup even if the record has the same
    // address as before.
    m_Framebuffers = nullptr;
    SwitchContextTable(GetMainGLContext());
    // The textures upload again into the new context; render textures are made again on use.
    ReloadGfxResources(7);
    InvalidateState();
}

void GfxDeviceGLES::FinishRendering()
{
    m_Api.Submit(1);
}

void GfxDeviceGLES::AcquireThreadOwnership()
{
    AcquireGLContextForThreading();
    // The owner draws to and presents the window's context where there is one, as the main
    // thread does: a window can only be presented with its own context current.
    GLContext* main = GetMainGLContext();
    if (main != nullptr && main != GetMasterGLContext())
    {
        MakeGLContextCurrent(main->window, main->context);
        SwitchContextTable(main);
    }
    // From here on IsValidState checks the context itself on this thread, so the contexts are made
    // current first.
    SetRealGfxDeviceThreadOwnership();
}

void GfxDeviceGLES::ReleaseThreadOwnership()
{
    ReleaseGLContextForThreading();
}

// Takes a GLContext record. With null or a failed switch it returns false and keeps the old table,
// which still matches the current context; back buffer size and state are refreshed either way.
bool GfxDeviceGLES::SetActiveContext(void* context)
{
    GLContext* record = static_cast<GLContext*>(context);
    const bool current = record != nullptr && MakeGLContextCurrent(record->window, record->context);
    if (current)
        SwitchContextTable(record);
    UpdateBackBufferSize();
    InvalidateState();
    return current;
}

GfxTimerQuery* GfxDeviceGLES::CreateTimerQuery()
{
    // Callers have to expect null where the context has no timer queries.
    return GetGraphicsCaps().hasTimerQuery ? m_TimerQueries.CreateQuery() : nullptr;
}

void GfxDeviceGLES::DeleteTimerQuery(GfxTimerQuery* query)
{
    m_TimerQueries.DeleteQuery(static_cast<TimerQueryGLES*>(query));
}

void GfxDeviceGLES::BeginTimerQueries()
{
    if (GetGraphicsCaps().hasTimerQuery)
        m_TimerQueries.BeginFrame();
}

void GfxDeviceGLES::EndTimerQueries()
{
    m_TimerQueries.EndFrame();
}

void GfxDeviceGLES::SetAntiAliasedLines(bool enable)
{
    // Contexts without line smoothing would answer the switch with a GL error.
    if (!GetGraphicsCapsGLES().hasAntiAliasedLines)
        return;
    if (enable)
        m_Api.Enable(kGLLineSmooth);
    else
        m_Api.Disable(kGLLineSmooth);
}

// Returns a device that is ready for use, or null. A device whose Init failed is deleted here, and
// its destructor copes with a context that was never made.
GfxDevice* CreateGfxDeviceGLES(int level)
{
    GfxDeviceGLES* device = TOLVA_NEW_AS_ROOT(GfxDeviceGLES, kMemGfxDevice, "GfxDeviceGLES", "GfxDeviceGLES");
    if (device->Init(level))
        return device;
    TOLVA_DELETE(device, kMemGfxDevice);
    return nullptr;
}
