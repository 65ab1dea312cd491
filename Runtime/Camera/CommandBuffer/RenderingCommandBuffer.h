#pragma once

// A reference-counted, named list of rendering commands that a camera or a light runs at one of
// its rendering events. The recording operations append one record each to the command bytes in
// the format of RenderCommandTypes.h; they store values only: objects by instance ID (0 for
// none; the caller reads it from the object), targets by reference, properties by name
// identifier and a draw's property sheet by a copy of its flat bytes. Main thread only.

#include "Runtime/Camera/CommandBuffer/RenderCommandTypes.h"
#include "Runtime/Containers/GrowableBuffer.h"
#include "Runtime/Utilities/TolvaString.h"
#include "Runtime/Utilities/dynamic_array.h"

class Matrix4x4f;
class RenderTexture;
class ShaderPropertySheet;
struct ShaderPassContext;

class RenderingCommandBuffer
{
public:
    static constexpr uint32_t kInitialCapacity = 256;
    static constexpr uint32_t kGrowStep = 8192;

    // A temporary render texture obtained while executing, by name identifier.
    struct TemporaryRT
    {
        int32_t nameID;
        RenderTexture* texture;
    };

    // A new buffer under kMemRenderer with one reference; Release destroys it.
    static RenderingCommandBuffer* Create();
    RenderingCommandBuffer();                                       // one reference, no commands
    ~RenderingCommandBuffer() = default;
    RenderingCommandBuffer(const RenderingCommandBuffer& other);    // copies commands, list and name
    RenderingCommandBuffer& operator=(const RenderingCommandBuffer&) = delete;

    void        Retain()                        { m_RefCount++; }
    // Drops one reference; the last one destroys a buffer made by Create.
    void        Release();
    int         GetRefCount() const             { return m_RefCount; }
    const TolvaStr& GetName() const             { return m_Name; }
    void        SetName(const TolvaStr& name)   { m_Name = name; }
    const GrowableBuffer& GetCommandBytes() const { return m_Commands; }
    uint32_t    GetSizeInBytes() const          { return m_Commands.GetUsedSize(); }

    // --- recording; each appends exactly one record ---
    void        DrawRenderer(int rendererInstanceID, int materialInstanceID, int subMeshIndex, int shaderPass);
    void        DrawMesh(const Matrix4x4f& matrix, int meshInstanceID, int materialInstanceID, int subMeshIndex,
                         int shaderPass, const ShaderPropertySheet* properties);
    void        DrawProcedural(const Matrix4x4f& matrix, int materialInstanceID, int shaderPass, int topology,
                               int vertexCount, int instanceCount, const ShaderPropertySheet* properties);
    void        DrawProceduralIndirect(const Matrix4x4f& matrix, int materialInstanceID, int shaderPass, int topology,
                                       uint32_t argumentBuffer, uint32_t argumentOffset,
                                       const ShaderPropertySheet* properties);
    void        SetRenderTarget(const RenderTargetRef& target, int mipLevel, int cubeFace);
    // colorCount must be 1 to 8 (callers refuse other counts); nothing is recorded otherwise.
    void        SetRenderTarget(int colorCount, const RenderTargetRef* colors, const RenderTargetRef& depth,
                                int mipLevel, int cubeFace);
    void        Blit(const RenderTargetRef& source, const RenderTargetRef& destination, int materialInstanceID,
                     int shaderPass);
    void        ClearRenderTarget(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil);
    void        GetTemporaryRT(int nameID, int width, int height, int colorFormat, int depthFormat, int filterMode,
                               int readWrite, int antiAliasing);
    void        ReleaseTemporaryRT(int nameID);
    void        SetGlobalFloat(int nameID, float value);
    void        SetGlobalVector(int nameID, const float value[4]);
    void        SetGlobalMatrix(int nameID, const Matrix4x4f& matrix);
    void        SetGlobalTexture(int nameID, const RenderTargetRef& target);
    void        SetShadowSamplingMode(const RenderTargetRef& target, int mode);
    // Only a function of a loaded native plug-in is recorded; any other address (null included)
    // is refused with an error and false.
    bool        IssuePluginEvent(RenderPluginEventCallback callback, int eventID);
    // Empties the stream; the storage stays and the next record starts at offset 0.
    void        Clear()                         { m_Commands.ResetUsedSize(); }

    // --- replay ---
    // Runs the commands in order with the pass context's globals, then restores the device
    // matrices, the bound targets (when a command changed them) and the shadow-map sampling
    // mode it changed last. Failures are logged once per text and skip the command.
    void        Execute(ShaderPassContext& context);
    // Returns every temporary render texture the buffer got to the pool.
    void        ReleaseTemporaries();
    const dynamic_array<TemporaryRT>& GetTemporaryRTs() const { return m_TemporaryRTs; }

private:
    // Appends the command number, then the block.
    template <typename Block>
    void        Append(RenderCommandType type, const Block& block);
    // A draw: number, block (its last word the property byte count), then the property bytes.
    template <typename Block>
    void        AppendDraw(RenderCommandType type, Block& block, const ShaderPropertySheet* properties);

    int                         m_RefCount;
    GrowableBuffer              m_Commands;
    dynamic_array<TemporaryRT>  m_TemporaryRTs;
    TolvaStr                    m_Name;
};
