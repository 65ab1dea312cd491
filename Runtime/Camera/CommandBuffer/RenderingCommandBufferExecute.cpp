// The replay of a command buffer's record stream (the format of RenderCommandTypes.h) on the
// graphics device, with the current camera's targets and the pass context's globals.

#include "Runtime/Camera/CommandBuffer/RenderingCommandBuffer.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Graphics/Drawing/DrawUtil.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/RenderTextures/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Graphics/Textures/TextureShaderBinding.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>

namespace
{
// Types 1 and 2 may stand for no render texture, that is the back buffer; Resolve then succeeds
// with null, while for types 3 to 14 a null is a failure.
const int kCommandBufferCurrentActive = 1;
const int kCommandBufferCameraTarget = 2;
const int kLastBuiltinType = 14;
// Start value of previous in Run: it shows in the error when the very first command is unknown.
const int kNoCommand = 16;

void WarnOnce(const TolvaStr& text)  { LogStringOnce(text, kLogModeWarning); }
void ErrorOnce(const TolvaStr& text) { LogStringOnce(text, kLogModeError); }

template <typename Block>
Block ReadBlock(const uint8_t* data)
{
    // Copies the block out instead of casting the pointer: records start at multiples of 4 only,
    // so one that holds an 8-byte pointer may be misaligned for direct access. Block must be
    // trivially copyable.
    Block block;
    std::memcpy(&block, data, sizeof(Block));
    return block;
}

Matrix4x4f MatrixOf(const float values[16])
{
    Matrix4x4f matrix;
    std::memcpy(matrix.m_Data, values, sizeof(float) * 16);
    return matrix;
}

// Next multiple of 4: 0 stays 0, 5 gives (5 + 3) & ~3 = 8, and 8 stays 8.
uint32_t RoundUp4(uint32_t value) { return (value + 3u) & ~3u; }

// The property values recorded after a draw command's block (bytes of them; 0 for none), viewed
// in place while the command draws.
class DrawProperties
{
public:
    // A size of 0 skips the sheet's set-up and leaves the object invalid, so Apply does nothing;
    // the same holds when InitFromBuffer fails. The sheet views the recorded bytes, so the command
    // data must stay in place while this object lives.
    DrawProperties(const uint8_t* bytes, uint32_t size) : m_Sheet(kMemTempAlloc), m_Valid(size != 0 && m_Sheet.InitFromBuffer(bytes, size)) {}

    // Lays the values over those of the pass just applied.
    void Apply(GfxDevice& device) const
    {
        if (m_Valid)
            device.SetShaderPropertiesCopied(m_Sheet);
    }

private:
    // Must be declared before m_Valid: members are built in order of declaration, and the
    // initialiser of m_Valid fills this sheet.
    ShaderPropertySheet m_Sheet;
    bool m_Valid;
};

// The bound targets, as they were when the buffer began.
struct SavedTargets
{
    int count = 0;
    RenderSurfaceHandle colors[kMaxColorRenderTargets];
    RenderSurfaceHandle depth;
    RenderTexture* textures[kMaxColorRenderTargets] = {};

    void Save(GfxDevice& device)
    {
        // At least one slot is saved even if the device reports none, and no more than the arrays
        // hold: a count of 0 becomes 1.
        count = std::min(std::max(device.GetActiveRenderTargetCount(), 1), int(kMaxColorRenderTargets));
        for (int i = 0; i < count; ++i)
        {
            colors[i] = device.GetActiveRenderColorSurface(i);
            textures[i] = RenderTexture::GetActive(i);
        }
        depth = device.GetActiveRenderDepthSurface();
    }
    void Restore() { RenderTexture::SetActive(count, colors, depth, textures, 0, kCubeFaceUnknown, 0); }
};

// The passes a draw runs: every pass for -1, else the one; false with the error for a bad one.
bool PassRange(int pass, int passCount, const char* kind, int& first, int& end)
{
    // For a material of 3 passes, -1 gives the range 0 to 3, 1 gives 1 to 2, and 3 or -2 is an
    // error; end is exclusive. With no passes, -1 gives an empty range and no error.
    if (pass == -1)
    {
        first = 0;
        end = passCount;
        return true;
    }
    if (pass < -1 || pass >= passCount)
    {
        ErrorOnce(Format("RenderingCommandBuffer: invalid pass index %i in %s", pass, kind));
        return false;
    }
    first = pass;
    end = pass + 1;
    return true;
}
}

// The state of one replay: the buffer's name for messages, the targets it changed and the
// shadow map whose sampling it changed last.
class CommandBufferReplay
{
public:
    // Takes the buffer's own list of temporaries by reference, so that what the replay adds or
    // removes still holds after it.
    CommandBufferReplay(RenderingCommandBuffer& buffer, dynamic_array<RenderingCommandBuffer::TemporaryRT>& temporaries,
                        ShaderPassContext& context)
        : m_Buffer(buffer), m_Temporaries(temporaries), m_Context(context), m_Device(GetGfxDevice())
    {
    }

    void Run(const uint8_t* data, uint32_t size);

private:
    // The texture a reference names; false (with the warning) when it cannot be found.
    bool Resolve(const RenderTargetRecord& target, const char* label, RenderTexture*& texture, Object*& object);
    void DrawRenderer(const RenderCommandDrawRenderer& block);
    void DrawMesh(const RenderCommandDrawMesh& block, const DrawProperties& properties);
    // Applies the recorded pass (-1: each pass in turn) of the material at the matrix, lays the
    // properties over it and runs draw after each pass applied; label names the command in the
    // pass error.
    template <class Draw>
    void DrawProceduralPasses(const float (&matrix)[16], int materialInstanceID, int shaderPass, const DrawProperties& properties,
                              const char* label, Draw draw);
    void SetRenderTarget(const RenderCommandSetRenderTarget& block);
    void SetRenderTargets(const RenderCommandSetRenderTargetMulti& block);
    void Blit(const RenderCommandBlit& block);
    void GetTemporary(const RenderCommandGetTemporaryRT& block);
    void ReleaseTemporary(int nameID);
    void SetGlobalTexture(const RenderCommandSetGlobalTexture& block);
    void SetShadowSamplingMode(const RenderCommandSetShadowSamplingMode& block);

public:
    // Set by the commands that bind other targets, Blit included; Execute rebinds the saved ones
    // only when it is true.
    bool targetsChanged = false;
    RenderTexture* shadowMap = nullptr;
    // Filter mode to give back to shadowMap; without meaning while that is null.
    int shadowMapFilter = 0;

private:
    RenderingCommandBuffer& m_Buffer;
    dynamic_array<RenderingCommandBuffer::TemporaryRT>& m_Temporaries;
    ShaderPassContext& m_Context;
    GfxDevice& m_Device;
};

// Tries three kinds in turn: a built-in type of 1 to 14, an instance ID when the name ID is -1,
// else a temporary by name. A true result may still leave both outputs null, so callers must be
// ready for that.
bool CommandBufferReplay::Resolve(const RenderTargetRecord& target, const char* label, RenderTexture*& texture, Object*& object)
{
    texture = nullptr;
    object = nullptr;
    if (target.builtinType >= 1 && target.builtinType <= kLastBuiltinType)
    {
        Camera* camera = GetRenderManager().GetCurrentCamera();
        // Reads slot 0 of what is bound now, so the answer depends on the commands replayed before
        // this one.
        if (target.builtinType == kCommandBufferCurrentActive)
            texture = RenderTexture::GetActive(0);
        else if (camera != nullptr)
            texture = target.builtinType == kCommandBufferCameraTarget ? camera->GetTargetTexture() : camera->GetBuiltinRenderTexture(target.builtinType);
        if (texture != nullptr || target.builtinType == kCommandBufferCurrentActive || target.builtinType == kCommandBufferCameraTarget)
        {
            object = texture;
            return true;
        }
        WarnOnce(Format("CommandBuffer: built-in render texture type %i not found while executing %s (%s)", target.builtinType,
                        m_Buffer.GetName().c_str(), label));
        return false;
    }
    if (target.nameID == -1)
    {
        // There is no warning for an object that is gone or is no render texture: texture stays
        // null and the caller decides what to do with object, as Blit and SetGlobalTexture do for
        // plain textures.
        object = PPtr<Object>(target.instanceID);
        if (object != nullptr && object->IsDerivedFrom(RenderTexture::GetClassIDStatic()))
            texture = static_cast<RenderTexture*>(object);
        return true;
    }
    // The list is searched from the front, so with two entries of one name the earlier one in the
    // list is found.
    for (const RenderingCommandBuffer::TemporaryRT& entry : m_Temporaries)
    {
        if (entry.nameID == target.nameID)
        {
            texture = entry.texture;
            object = texture;
            return true;
        }
    }
    Tintforge::FastPropertyName name;
    name.index = target.nameID;
    WarnOnce(Format("CommandBuffer: temporary render texture %s not found while executing %s (%s)", name.GetName(),
                    m_Buffer.GetName().c_str(), label));
    return false;
}

void CommandBufferReplay::DrawRenderer(const RenderCommandDrawRenderer& block)
{
    // The IDs were recorded earlier; an object destroyed since then comes back null and the draw
    // is dropped without a message.
    Tolva::Material* material = PPtr<Tolva::Material>(block.materialInstanceID);
    BaseRenderer* renderer = dynamic_cast<BaseRenderer*>(static_cast<Object*>(PPtr<Object>(block.rendererInstanceID)));
    if (material == nullptr || renderer == nullptr || material->GetShader() == nullptr)
        return;
    const TransformInfo& info = renderer->GetTransformInfo();
    m_Device.SetWorldMatrixAndType(info.worldMatrix, info.transformType);
    int first = 0, end = 0;
    if (!PassRange(UnpackPass(block.subMeshAndPass), material->GetPassCount(), "DrawRenderer", first, end))
        return;
    // The script's sub-mesh index must name one of the renderer's material slots.
    const int subMesh = UnpackSubMesh(block.subMeshAndPass);
    if (subMesh < 0 || subMesh >= renderer->GetMaterialCount())
        return;
    const int subShader = material->GetShader()->GetActiveSubShaderIndex();
    // The recorded index counts the renderer's material slots, so it is checked against these
    // first and then turned into the renderer's own subset index.
    const int subset = renderer->GetSubsetIndex(subMesh);
    // A null from SetPassSlow leaves out just that pass; the loop goes on with the next.
    for (int pass = first; pass < end; ++pass)
        if (const ChannelAssigns* channels = material->SetPassSlow(pass, m_Context, subShader, true))
            renderer->Render(subset, *channels);
}

void CommandBufferReplay::DrawMesh(const RenderCommandDrawMesh& block, const DrawProperties& properties)
{
    Tolva::Material* material = PPtr<Tolva::Material>(block.materialInstanceID);
    Mesh* mesh = PPtr<Mesh>(block.meshInstanceID);
    if (material == nullptr || mesh == nullptr || material->GetShader() == nullptr)
        return;
    m_Device.SetWorldMatrixAndType(MatrixOf(block.matrix), 1);
    int first = 0, end = 0;
    if (!PassRange(UnpackPass(block.subMeshAndPass), material->GetPassCount(), "DrawMesh", first, end))
        return;
    const int subShader = material->GetShader()->GetActiveSubShaderIndex();
    const int subMesh = UnpackSubMesh(block.subMeshAndPass);
    if (subMesh < 0 || size_t(subMesh) >= mesh->GetSubMeshCount())
        return;
    for (int pass = first; pass < end; ++pass)
        if (const ChannelAssigns* channels = material->SetPassSlow(pass, m_Context, subShader, true))
        {
            // Must follow SetPassSlow and be repeated for each pass, as the values lie over those
            // the pass has just set.
            properties.Apply(m_Device);
            DrawUtil::DrawMeshRaw(*channels, *mesh, subMesh, mesh->GetInstanceID());
        }
}

// Shared by the direct and the indirect draw, which differ only in the functor and the label. The
// functor is called within the loop, once per applied pass, so it may hold references to the
// caller's locals. The world matrix is set only once the checks have passed, so a rejected draw
// leaves it alone.
template <class Draw>
void CommandBufferReplay::DrawProceduralPasses(const float (&matrix)[16], int materialInstanceID, int shaderPass, const DrawProperties& properties,
                                               const char* label, Draw draw)
{
    Tolva::Material* material = PPtr<Tolva::Material>(materialInstanceID);
    int first = 0, end = 0;
    if (material == nullptr || material->GetShader() == nullptr || !PassRange(shaderPass, material->GetPassCount(), label, first, end))
        return;
    m_Device.SetWorldMatrixAndType(MatrixOf(matrix), 1);
    const int subShader = material->GetShader()->GetActiveSubShaderIndex();
    for (int pass = first; pass < end; ++pass)
        if (material->SetPassSlow(pass, m_Context, subShader, true) != nullptr)
        {
            properties.Apply(m_Device);
            draw();
        }
}

void CommandBufferReplay::SetRenderTarget(const RenderCommandSetRenderTarget& block)
{
    RenderTexture* texture = nullptr;
    Object* object = nullptr;
    if (!Resolve(block.target, "SetRenderTarget", texture, object))
        return;
    // A null texture is passed on as it is: a camera without a target texture resolves to null.
    RenderTexture::SetActive(texture, block.mipLevel, CubemapFace(block.cubeFace), 0);
    targetsChanged = true;
}

void CommandBufferReplay::SetRenderTargets(const RenderCommandSetRenderTargetMulti& block)
{
    const int count = block.colorCount;
    // The count indexes the fixed arrays here, so a record outside 1 to kMaxColorRenderTargets is
    // ignored.
    if (count < 1 || count > kMaxColorRenderTargets)
        return;
    RenderSurfaceHandle colors[kMaxColorRenderTargets];
    RenderTexture* textures[kMaxColorRenderTargets] = {};
    bool resolved = true;
    for (int i = 0; i < count; ++i)
    {
        Object* object = nullptr;
        const RenderTargetRecord record = {block.colorInstanceIDs[i], block.colorBuiltinTypes[i], block.colorNameIDs[i]};
        // Resolve stands on the left of && so that it runs for each target even after a failure:
        // each missing one gets its warning, and resolved stays false once it was.
        resolved = Resolve(record, "SetRenderTarget color buffer", textures[i], object) && resolved;
        // The surface handles are read directly below, so the texture must have been created
        // first. One that cannot be created counts as none, and its slot takes the back buffer.
        if (textures[i] != nullptr && !textures[i]->Create())
            textures[i] = nullptr;
        colors[i] = textures[i] != nullptr ? textures[i]->GetColorSurfaceHandle() : m_Device.GetBackBufferColorSurface();
    }
    RenderTexture* depthTexture = nullptr;
    Object* depthObject = nullptr;
    resolved = Resolve(block.depth, "SetRenderTarget depth buffer", depthTexture, depthObject) && resolved;
    if (depthTexture != nullptr && !depthTexture->Create())
        depthTexture = nullptr;
    // Tested only after all the references were looked up; with one missing, none of the targets
    // is changed.
    if (!resolved)
        return;
    const RenderSurfaceHandle depth = depthTexture != nullptr ? depthTexture->GetDepthSurfaceHandle() : m_Device.GetBackBufferDepthSurface();
    RenderTexture::SetActive(count, colors, depth, textures, block.mipLevel, CubemapFace(block.cubeFace), 0);
    targetsChanged = true;
}

void CommandBufferReplay::Blit(const RenderCommandBlit& block)
{
    RenderTexture* source = nullptr;
    Object* sourceObject = nullptr;
    RenderTexture* destination = nullptr;
    Object* destinationObject = nullptr;
    if (!Resolve(block.source, "Blit source", source, sourceObject) || !Resolve(block.destination, "Blit destination", destination, destinationObject))
        return;
    // The source may be a plain texture too, so an object found by instance ID is accepted after a
    // class check. Anything else leaves a null source, which is still passed on.
    Texture* sourceTexture = source;
    if (sourceTexture == nullptr && sourceObject != nullptr && sourceObject->IsDerivedFrom(Texture::GetClassIDStatic()))
        sourceTexture = static_cast<Texture*>(sourceObject);
    Tolva::Material* material = PPtr<Tolva::Material>(block.materialInstanceID);
    // A material that was not given, or is gone by now, turns the blit into a plain copy.
    if (material != nullptr)
        ImageFiltersBlit::Blit(sourceTexture, destination, material, block.shaderPass, true);
    else
        ImageFiltersBlit::CopyToTarget(sourceTexture, destination);
    // Both ways go to the destination, so Execute has to rebind the saved targets.
    targetsChanged = true;
}

void CommandBufferReplay::GetTemporary(const RenderCommandGetTemporaryRT& block)
{
    // Sizes of 0 or below follow the current camera's pixel size: -n is its n-th part.
    int width = block.width, height = block.height;
    if (width <= 0 || height <= 0)
    {
        Camera* camera = GetRenderManager().GetCurrentCamera();
        // Without a camera the pixel size is 0 by 0, so a relative size becomes 0.
        const RectInt pixels = camera != nullptr ? camera->GetScreenViewportRectInt() : RectInt(0, 0, 0, 0);
        // With a view 1920 wide, 0 gives 1920 and -2 gives 1920 / 2 = 960. Width and height are
        // worked out separately, so one may be fixed and the other relative.
        if (width <= 0)
            width = pixels.width / (width < 0 ? -width : 1);
        if (height <= 0)
            height = pixels.height / (height < 0 ? -height : 1);
    }
    RenderTexture* texture = GetRenderBufferManager().GetTempBuffer(width, height, DepthBufferFormat(block.depthFormat),
                                                                    RenderTextureFormat(block.colorFormat), 0, block.readWrite,
                                                                    block.antiAliasing);
    if (texture == nullptr)
        return;
    texture->SetFilterMode(block.filterMode);
    const ShaderTextureObject bound = GetShaderTextureObject(*texture, true);
    // Binds the texture in the context under the same name, so later passes can sample it without
    // a SetGlobalTexture command.
    m_Context.properties.SetTexture(block.nameID, &bound);
    // The entry lets later commands find the texture by name. It outlives the replay and stays
    // until ReleaseTemporary or ReleaseTemporaries gives the texture back.
    m_Temporaries.push_back({block.nameID, texture});
}

void CommandBufferReplay::ReleaseTemporary(int nameID)
{
    for (size_t i = 0; i < m_Temporaries.size(); ++i)
    {
        if (m_Temporaries[i].nameID != nameID)
            continue;
        GetRenderBufferManager().ReleaseTempBuffer(m_Temporaries[i].texture);
        // Fills the gap with the last entry, so the order may change: releasing the first of A, B,
        // C leaves C, B. The return follows at once, so one command releases one entry even when a
        // name is listed twice.
        m_Temporaries[i] = m_Temporaries.back();
        m_Temporaries.pop_back();
        return;
    }
}

void CommandBufferReplay::SetGlobalTexture(const RenderCommandSetGlobalTexture& block)
{
    RenderTexture* texture = nullptr;
    Object* object = nullptr;
    if (!Resolve(block.target, "SetGlobalTexture", texture, object))
        return;
    Texture* bound = texture;
    if (bound == nullptr && object != nullptr && object->IsDerivedFrom(Texture::GetClassIDStatic()))
        bound = static_cast<Texture*>(object);
    // A reference that resolves to no texture clears the property, while one that does not resolve
    // at all has returned above and leaves the old value.
    if (bound == nullptr)
    {
        m_Context.properties.SetTexture(block.nameID, nullptr);
        return;
    }
    const ShaderTextureObject value = GetShaderTextureObject(*bound, true);
    m_Context.properties.SetTexture(block.nameID, &value);
}

void CommandBufferReplay::SetShadowSamplingMode(const RenderCommandSetShadowSamplingMode& block)
{
    RenderTexture* texture = nullptr;
    Object* object = nullptr;
    if (!Resolve(block.target, "Shadowmap", texture, object) || texture == nullptr || texture->GetColorFormat() != kRTFormatShadowMap)
        return;
    // Only the last shadow map changed is remembered, and only it is set back afterwards.
    shadowMap = texture;
    // Read before the change below, since mode 1 overwrites the filter and Execute gives this
    // value back.
    shadowMapFilter = texture->GetSettings().m_FilterMode;
    texture->SetShadowSamplingMode(ShadowSamplingMode(block.mode));
    if (block.mode == 1)
        texture->SetFilterMode(0);
}

// Each record is a 4-byte kind, its block and, for the draws with properties, the property bytes
// padded to a multiple of 4. A case must set blockSize to what its record takes up, or the next
// kind is read from the wrong place. With a block of 100 bytes and 10 property bytes, the offset
// moves by 4 + 100 + 12 = 116.
void CommandBufferReplay::Run(const uint8_t* data, uint32_t size)
{
    uint32_t offset = 0;
    uint32_t previous = kNoCommand;
    // Fewer than 4 bytes left cannot hold a kind, so the loop ends.
    while (offset + 4 <= size)
    {
        // Records start at multiples of 4; after a block of another length this steps over the
        // gap.
        offset = RoundUp4(offset);
        uint32_t kind;
        std::memcpy(&kind, data + offset, 4);
        const uint8_t* block = data + offset + 4;
        uint32_t blockSize = 0;
        switch (kind)
        {
            case kRenderCommandDrawRenderer:
                DrawRenderer(ReadBlock<RenderCommandDrawRenderer>(block));
                blockSize = sizeof(RenderCommandDrawRenderer);
                break;
            case kRenderCommandDrawMesh:
            {
                const RenderCommandDrawMesh draw = ReadBlock<RenderCommandDrawMesh>(block);
                // The temporary DrawProperties lives until the call returns, which covers the
                // whole draw.
                DrawMesh(draw, DrawProperties(block + sizeof(draw), draw.propertyBytes));
                blockSize = sizeof(draw) + RoundUp4(draw.propertyBytes);
                break;
            }
            case kRenderCommandDrawProcedural:
            {
                const RenderCommandDrawProcedural draw = ReadBlock<RenderCommandDrawProcedural>(block);
                DrawProceduralPasses(draw.matrix, draw.materialInstanceID, draw.shaderPass, DrawProperties(block + sizeof(draw), draw.propertyBytes),
                                     "DrawProcedural", [&draw] {
                    DrawUtil::DrawProcedural(GfxPrimitiveType(draw.topology), draw.vertexCount, draw.instanceCount);
                });
                blockSize = sizeof(draw) + RoundUp4(draw.propertyBytes);
                break;
            }
            case kRenderCommandDrawProceduralIndirect:
            {
                const RenderCommandDrawProceduralIndirect draw = ReadBlock<RenderCommandDrawProceduralIndirect>(block);
                DrawProceduralPasses(draw.matrix, draw.materialInstanceID, draw.shaderPass, DrawProperties(block + sizeof(draw), draw.propertyBytes),
                                     "DrawProceduralIndirect", [&draw] {
                    DrawUtil::DrawProceduralIndirect(GfxPrimitiveType(draw.topology), ComputeBufferID(draw.argumentBuffer), draw.argumentOffset);
                });
                blockSize = sizeof(draw) + RoundUp4(draw.propertyBytes);
                break;
            }
            case kRenderCommandSetRenderTarget:
                SetRenderTarget(ReadBlock<RenderCommandSetRenderTarget>(block));
                blockSize = sizeof(RenderCommandSetRenderTarget);
                break;
            case kRenderCommandSetRenderTargetMulti:
                SetRenderTargets(ReadBlock<RenderCommandSetRenderTargetMulti>(block));
                blockSize = sizeof(RenderCommandSetRenderTargetMulti);
                break;
            case kRenderCommandBlit:
                Blit(ReadBlock<RenderCommandBlit>(block));
                blockSize = sizeof(RenderCommandBlit);
                break;
            case kRenderCommandClearRenderTarget:
            {
                const RenderCommandClearRenderTarget clear = ReadBlock<RenderCommandClearRenderTarget>(block);
                const float color[4] = {clear.color.r, clear.color.g, clear.color.b, clear.color.a};
                // Goes straight to the device, so it clears the targets that the commands before
                // it left bound; it binds none itself.
                m_Device.Clear(clear.clearFlags, color, clear.depth, int(clear.stencil));
                blockSize = sizeof(clear);
                break;
            }
            case kRenderCommandGetTemporaryRT:
                GetTemporary(ReadBlock<RenderCommandGetTemporaryRT>(block));
                blockSize = sizeof(RenderCommandGetTemporaryRT);
                break;
            case kRenderCommandReleaseTemporaryRT:
                ReleaseTemporary(ReadBlock<RenderCommandReleaseTemporaryRT>(block).nameID);
                blockSize = sizeof(RenderCommandReleaseTemporaryRT);
                break;
            case kRenderCommandSetGlobalFloat:
            {
                const RenderCommandSetGlobalFloat value = ReadBlock<RenderCommandSetGlobalFloat>(block);
                // The value goes into the caller's pass context and is not undone when the buffer
                // ends; the same holds for the other global commands.
                m_Context.properties.SetFloat(value.nameID, value.value);
                blockSize = sizeof(value);
                break;
            }
            case kRenderCommandSetGlobalVector:
            {
                const RenderCommandSetGlobalVector value = ReadBlock<RenderCommandSetGlobalVector>(block);
                m_Context.properties.SetVector(value.nameID, Vector4f(value.value[0], value.value[1], value.value[2], value.value[3]), false);
                blockSize = sizeof(value);
                break;
            }
            case kRenderCommandSetGlobalMatrix:
            {
                const RenderCommandSetGlobalMatrix value = ReadBlock<RenderCommandSetGlobalMatrix>(block);
                m_Context.properties.SetMatrix(value.nameID, MatrixOf(value.matrix));
                blockSize = sizeof(value);
                break;
            }
            case kRenderCommandSetGlobalTexture:
                SetGlobalTexture(ReadBlock<RenderCommandSetGlobalTexture>(block));
                blockSize = sizeof(RenderCommandSetGlobalTexture);
                break;
            case kRenderCommandSetShadowSamplingMode:
                SetShadowSamplingMode(ReadBlock<RenderCommandSetShadowSamplingMode>(block));
                blockSize = sizeof(RenderCommandSetShadowSamplingMode);
                break;
            case kRenderCommandIssuePluginEvent:
            {
                // The callback renders: it runs where the device's commands run (on the render
                // thread, when there is one), between the device's forgetting of its state.
                const RenderCommandIssuePluginEvent event = ReadBlock<RenderCommandIssuePluginEvent>(block);
                if (event.callback != nullptr)
                    m_Device.InsertCustomMarkerCallback(event.callback, event.eventID);
                blockSize = sizeof(event);
                break;
            }
            default:
                // The length of an unknown block cannot be told, so there is no way to find the
                // next record: the rest of the buffer is dropped. Execute still restores its state
                // afterwards.
                ErrorOnce(Format("Unknown RenderingCommandBuffer command: %d (previous command: %d) in %s", int(kind), int(previous),
                                 m_Buffer.GetName().c_str()));
                return;
        }
        previous = kind;
        offset += 4 + blockSize;
    }
}

void RenderingCommandBuffer::Execute(ShaderPassContext& context)
{
    const uint32_t size = m_Commands.GetUsedSize();
    // Returns before the profile event is opened, so its begin and end stay paired.
    if (size == 0)
        return;
    ProfilerAutoSample sample(profiler_get_dynamic_information(m_Name.c_str(), kProfilerRender));
    GfxDevice& device = GetGfxDevice();
    device.BeginProfileEvent(m_Name.c_str());
    // The draws set the world matrix and a target change may touch the others, so all three are
    // saved here and set back at the end.
    const Matrix4x4f view = device.GetViewMatrix();
    const Matrix4x4f projection = device.GetProjectionMatrix();
    const Matrix4x4f world = device.GetWorldMatrix();
    SavedTargets targets;
    targets.Save(device);
    const bool stencil = context.m_ApplyPassStencil;
    // On for the replay and set back afterwards to the caller's value, which may be either.
    context.m_ApplyPassStencil = true;

    CommandBufferReplay replay(*this, m_TemporaryRTs, context);
    replay.Run(static_cast<const uint8_t*>(m_Commands.GetData()), size);

    if (replay.shadowMap != nullptr)
    {
        // The mode goes back to 0, a fixed value, while the filter goes back to the one read
        // before the change.
        replay.shadowMap->SetShadowSamplingMode(ShadowSamplingMode(0));
        replay.shadowMap->SetFilterMode(replay.shadowMapFilter);
    }
    if (replay.targetsChanged)
        targets.Restore();
    context.m_ApplyPassStencil = stencil;
    // Set after the targets are bound again, so the saved matrices are the ones in force whatever
    // happened before.
    device.SetViewMatrix(view);
    device.SetProjectionMatrix(projection);
    device.SetWorldMatrix(world);
    device.EndProfileEvent();
}

void RenderingCommandBuffer::ReleaseTemporaries()
{
    // Gives back what the replays left unreleased. ReleaseTemporary takes its entry off the list,
    // so a texture it has returned is not met here again, and the clearing below makes a second
    // call do nothing.
    for (const TemporaryRT& entry : m_TemporaryRTs)
        GetRenderBufferManager().ReleaseTempBuffer(entry.texture);
    m_TemporaryRTs.clear();
}
