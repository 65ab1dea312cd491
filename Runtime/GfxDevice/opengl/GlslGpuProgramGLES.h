#pragma once

// The GPU program of the unified GL device: one GLSL sub-program text holding every stage in
// #ifdef blocks, split by stage, adapted to the driver (version line, default precision), compiled
// and linked (or loaded from the program-binary cache), its vertex inputs bound by name and its
// parameters read from the driver's reflection. Runs on the thread that owns the GL context.

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/opengl/GLHeaders.h"
#include "Runtime/GfxDevice/opengl/GlslReflectionGLES.h"
#include "Runtime/GfxDevice/opengl/ProgramBinaryCacheGLES.h"
#include "Runtime/GfxDevice/opengl/UniformCacheGLES.h"
#include "Runtime/Utilities/TolvaString.h"

#include <set>
#include <vector>

class ApiGLES;
class ChannelAssigns;
class ComputeGLES;
class ConstantBuffersGLES;

// Stage indices of the program's shaders.
enum GlslStageGLES { kGlslVertex = 1, kGlslFragment = 2, kGlslGeometry = 3, kGlslHull = 4, kGlslDomain = 5, kGlslStageSlots = 6 };

// What a program is made with: the GL layer, the cache (null: none), the device's uniform blocks
// (null: none registered), its compute buffers (null: storage buffers are not bound) and the
// shader's name for messages (null prints "<unknown>").
struct GlslProgramContextGLES
{
    ApiGLES*                api = nullptr;
    ProgramBinaryCacheGLES* cache = nullptr;
    ConstantBuffersGLES*    constantBuffers = nullptr;
    ComputeGLES*            compute = nullptr;
    const char*             shaderName = nullptr;
};

class GlslGpuProgramGLES : public GpuProgram
{
public:
    // Does the whole creation from the sub-program text and fills params and channels; the
    // program always exists afterwards, unsupported when it could not be made.
    GlslGpuProgramGLES(const GlslProgramContextGLES& context, const TolvaStr& source, GpuProgramParameters& params,
                       ChannelAssigns& channels, std::set<int>* usedNames);
    ~GlslGpuProgramGLES() override;

    // Binds the program, writes the values of the buffer and binds its textures and its compute
    // buffers (as storage buffers by binding point).
    void    ApplyGpuProgram(const GpuProgramParameters& params, const uint8_t* paramsBuffer) override;

    // The stage split and CompileAndLink.
    bool    Create(const TolvaStr& source, ChannelAssigns& channels);
    // texts: vertex, fragment, geometry, hull, domain (empty: absent).
    bool    CompileAndLink(const TolvaStr* texts, ChannelAssigns& channels);

    GLuint  GetProgram() const              { return m_Program; }
    bool    HasVertex() const               { return m_HasVertex; }
    bool    HasFragment() const             { return m_HasFragment; }
    bool    HasGeometry() const             { return m_HasGeometry; }
    bool    HasHull() const                 { return m_HasHull; }
    bool    HasDomain() const               { return m_HasDomain; }
    bool    WasLoadedFromCache() const      { return m_LoadedFromCache; }
    int     GetGeometryInputTopology() const { return m_GeometryInputTopology; }   // a GfxPrimitiveType
    int     GetPatchVertices() const        { return m_PatchVertices; }
    const GlslProgramResourcesGLES& GetResources() const { return m_Resources; }

private:
    struct ValueSlot { int location; int components; int type; bool matrix; int rows; };

    bool    LoadFromCache(const TolvaStr* texts, ChannelAssigns& channels);
    void    SaveToCache();
    bool    ReadLinkedProgramInfo(const TolvaStr* texts);
    void    FillParams(GpuProgramParameters& params, std::set<int>* usedNames);
    const uint8_t* ApplyValues(const uint8_t* buffer, const std::vector<ValueSlot>& slots, int constantBuffer);

    ApiGLES&                m_Api;
    ProgramBinaryCacheGLES* m_Cache;
    ConstantBuffersGLES*    m_ConstantBuffers;
    ComputeGLES*            m_Compute;
    UniformCacheGLES        m_UniformCache;
    GLuint                  m_Shaders[kGlslStageSlots];
    GLuint                  m_Program;
    bool                    m_HasVertex, m_HasFragment, m_HasGeometry, m_HasHull, m_HasDomain;
    bool                    m_LoadedFromCache;
    int                     m_GeometryInputTopology;
    int                     m_PatchVertices;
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
