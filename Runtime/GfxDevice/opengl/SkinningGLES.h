#pragma once

// Skinning on the GPU through transform feedback: a generated vertex shader blends each source
// vertex by its weighted bone matrices and the skinned position, normal and tangent are captured
// into the destination vertex buffer with rasterisation off. Bone matrices live in a bone store
// (a uniform array, a uniform buffer or a float texture, by what the context allows). Jobs are
// queued and run together, grouped by program. Render thread only.

#include "Runtime/GfxDevice/GfxComputeTypes.h"
#include "Runtime/GfxDevice/opengl/GLHeaders.h"

#include <cstdint>
#include <map>
#include <string>

class ApiGLES;
class DataBufferGLES;
class GfxBuffer;
class Matrix4x4f;

enum BoneStoreKindGLES { kBoneStoreUniformArray = 0, kBoneStoreUniformBuffer = 1, kBoneStoreTexture = 2 };

// Where the bone rows of a skinning draw are kept.
class BoneStoreGLES
{
public:
    explicit BoneStoreGLES(int kind) : m_Kind(kind) {}
    virtual ~BoneStoreGLES() {}
    virtual float* Map(int floatCount) = 0;             // room for the rows of the next draws
    virtual void   Unmap() = 0;
    virtual void   Bind(GLint location) = 0;
    virtual void   AfterDraw() = 0;
    virtual bool   Accepts(int roundedBoneCount) const = 0;
    int            GetKind() const { return m_Kind; }

private:
    int m_Kind;
};

// The store kind a rounded bone count gets on the current context.
int  ChooseBoneStoreKindGLES(int roundedBoneCount);
// The bone count rounded up to a multiple of 8.
inline int RoundBoneCountGLES(int boneCount) { return (boneCount + 7) & ~7; }
// The vertex shader text of a skinning program.
std::string GenerateSkinningVertexShaderGLES(uint32_t channels, int bonesPerVertex, int roundedBoneCount, int storeKind);

class GPUSkinningGLES : public GPUSkinningInstance
{
public:
    ~GPUSkinningGLES() override { delete m_Store; }
    int             boneCount = 0;      // rounded up to a multiple of 8
    BoneStoreGLES*  m_Store = nullptr;
};

class SkinningGLES
{
public:
    explicit SkinningGLES(ApiGLES& api) : m_Api(api) {}
    ~SkinningGLES() { ReleasePrograms(); }
    SkinningGLES(const SkinningGLES&) = delete;
    SkinningGLES& operator=(const SkinningGLES&) = delete;

    // Rows of at most the rounded count of matrices into the instance's store, chosen anew when
    // the rounded count changed and the store refuses it.
    void UpdateSourceData(GPUSkinningGLES& instance, const Matrix4x4f* bones, int boneCount);
    // Queues a job (dropped when its program cannot be made); runNow runs every queued job.
    void Skin(GfxBuffer* source, int sourceOffset, GfxBuffer* skin, GPUSkinningGLES& instance, int vertexCount, GfxBuffer* destination,
              int bonesPerVertex, uint32_t channels, bool runNow);
    void RunJobs();
    // Forgets the queued jobs of an instance that goes away.
    void DropJobsOf(const GPUSkinningGLES& instance);
    // Deletes the shared fragment shader and every cached program.
    void ReleasePrograms();
    size_t GetProgramCount() const { return m_Programs.size(); }

private:
    struct Program
    {
        GLuint program = 0, vertexShader = 0;
        GLint  bonesLocation = -1;
    };
    struct Job
    {
        GfxBuffer*  source;
        int         sourceOffset;
        GfxBuffer*  skin;
        GfxBuffer*  destination;
        GPUSkinningGLES* instance;
        const Program* program;
        int         vertexCount;
        uint32_t    channels;
        int         bonesPerVertex;
    };

    const Program* GetProgram(uint32_t channels, int bonesPerVertex, int boneCount, int storeKind);
    void RunJob(const Job& job);

    ApiGLES&    m_Api;
    GLuint      m_FragmentShader = 0;
    std::map<uint64_t, Program> m_Programs;
    std::multimap<uint64_t, Job> m_Jobs;
};
