#pragma once

// The GPU program of the unified GL device: one GLSL sub-program text holding every stage in
// #ifdef blocks, split by stage, adapted to the driver (version line, default precision), compiled
// and linked (or loaded from the program-binary cache), its vertex inputs bound by name and its
// parameters read from the driver's reflection. Runs on the thread that owns the GL context.

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/opengl/GLHeaders.h"
#include "Runtime/GfxDevice/opengl/GlslReflectionGLES.h"
#include "Runtime/GfxDevice/opengl/GlslProgramSharingGLES.h"
#include "Runtime/GfxDevice/opengl/ProgramBinaryCacheGLES.h"
#include "Runtime/Utilities/TolvaString.h"

#include <memory>
#include <set>
#include <vector>

class ApiGLES;
class ChannelAssigns;
class ComputeGLES;
class ConstantBuffersGLES;

// Stage indices of the program's shaders.
enum GlslStageGLES { kGlslVertex = 1, kGlslFragment = 2, kGlslGeometry = 3, kGlslHull = 4, kGlslDomain = 5, kGlslStageSlots = 6 };

// What a program is made with: the GL layer, the cache (null: none), the device's uniform blocks
// (null: none registered), its compute buffers (null: storage buffers are not bound), the shader's
// name for messages (null prints "<unknown>") and the device's linked programs to share (null:
// each program links its own).
struct GlslProgramContextGLES
{
    ApiGLES*                api = nullptr;
    ProgramBinaryCacheGLES* cache = nullptr;
    ConstantBuffersGLES*    constantBuffers = nullptr;
    ComputeGLES*            compute = nullptr;
    const char*             shaderName = nullptr;
    GlslProgramSharingGLES* sharing = nullptr;
};

class GlslGpuProgramGLES : public GpuProgram
{
public:
    // Does the whole creation from the sub-program text and fills params and channels; the
    // program always exists afterwards, unsupported when it could not be made. A live program of
    // the sharing whose texts differ only in sampler names is used instead of a new one, its
    // samplers then named as this text names them.
    GlslGpuProgramGLES(const GlslProgramContextGLES& context, const TolvaStr& source, GpuProgramParameters& params,
                       ChannelAssigns& channels, std::set<int>* usedNames);
    ~GlslGpuProgramGLES() override = default;      // the last user of the linked program deletes it

    // Binds the program, writes the values of the buffer and binds its textures and its compute
    // buffers (as storage buffers by binding point).
    void    ApplyGpuProgram(const GpuProgramParameters& params, const uint8_t* paramsBuffer) override;

    // The stage split and CompileAndLink.
    bool    Create(const TolvaStr& source, ChannelAssigns& channels);
    // texts: vertex, fragment, geometry, hull, domain (empty: absent).
    bool    CompileAndLink(const TolvaStr* texts, ChannelAssigns& channels);

    GLuint  GetProgram() const              { return m_Linked->program; }
    bool    HasVertex() const               { return m_Linked->hasVertex; }
    bool    HasFragment() const             { return m_Linked->hasFragment; }
    bool    HasGeometry() const             { return m_Linked->hasGeometry; }
    bool    HasHull() const                 { return m_Linked->hasHull; }
    bool    HasDomain() const               { return m_Linked->hasDomain; }
    bool    WasLoadedFromCache() const      { return m_LoadedFromCache; }
    int     GetGeometryInputTopology() const { return m_Linked->geometryInputTopology; }   // a GfxPrimitiveType
    int     GetPatchVertices() const        { return m_Linked->patchVertices; }
    const GlslProgramResourcesGLES& GetResources() const { return m_Resources; }

private:
    struct ValueSlot { int location; int components; int type; bool matrix; int rows; };

    bool    ShareLinked(const TolvaStr* texts, ChannelAssigns& channels);
    bool    LoadFromCache(const TolvaStr* texts, ChannelAssigns& channels);
    void    SaveToCache();
    bool    ReadLinkedProgramInfo(const TolvaStr* texts);
    void    FillParams(GpuProgramParameters& params, std::set<int>* usedNames);
    const uint8_t* ApplyValues(const uint8_t* buffer, const std::vector<ValueSlot>& slots, int constantBuffer);

    ApiGLES&                m_Api;
    ProgramBinaryCacheGLES* m_Cache;
    ConstantBuffersGLES*    m_ConstantBuffers;
    ComputeGLES*            m_Compute;
    GlslProgramSharingGLES* m_Sharing;
    std::shared_ptr<GlslLinkedProgramGLES> m_Linked;
    std::string             m_SharingKey;           // empty: not shared
    std::vector<std::string> m_SamplerNames;        // of this program's texts
    bool                    m_Adopted;              // uses the linked program of an earlier one
    bool                    m_LoadedFromCache;
    ProgramBinaryCacheGLES::Key m_CacheKey;
    ProgramBinaryDriverGLES m_Driver;
    GlslProgramResourcesGLES m_Resources;
    // Per block (the global one first), the values by location or offset, for reading buffers.
    std::vector<std::vector<ValueSlot>> m_ValueSlots;
    std::vector<int>        m_DeviceBlocks;         // the device's block of each uniform block, -1 none
    std::vector<int>        m_TextureTargets;       // per texture parameter, by position
};

// Compiles a vertex text; 0 when the driver has no vertex textures and the text samples one.
GLuint CompileVertexShaderGLES(ApiGLES& api, const TolvaStr& text);
// Compiles a fragment text; at ES 2.0 a default float precision is added when the text has none.
GLuint CompileFragmentShaderGLES(ApiGLES& api, const TolvaStr& text);
// Binds the vertex inputs the text names to their locations and assigns their channels; false
// when an input's location is beyond the driver's vertex attributes.
bool   BindVertexAttributesGLES(ApiGLES& api, const TolvaStr& vertexText, ChannelAssigns& channels, GLuint program);
// The leading lines that start with "#" (after leading white space), and the rest.
void   SplitGLSLDirectives(const TolvaStr& text, TolvaStr& directives, TolvaStr& body);
