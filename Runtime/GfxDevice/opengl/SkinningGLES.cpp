/*
 * Skins vertices by drawing them as points of data through a generated vertex shader whose outputs
 * are captured into a buffer. UpdateSourceData comes first: it picks a bone store for the instance
 * and fills it with matrix rows. Skin then finds or builds the program that matches the channels,
 * bones per vertex, store kind and rounded bone count, and queues a job. RunJobs draws the queue
 * in program-key order with rasterisation off. Queued jobs hold plain pointers to buffers,
 * instance and program, and read the instance's store when they run, so all of these must stay
 * alive until then.
 */
#include "Runtime/GfxDevice/opengl/SkinningGLES.h"

#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengl/ApiGLES.h"
#include "Runtime/GfxDevice/opengl/BufferGLES.h"
#include "Runtime/GfxDevice/opengl/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengl/GLNames.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGLES.h"
#include "Runtime/Logging/LogConsole.h"
#include "Runtime/Math/Matrix4x4.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// An ES 3.0 program needs a fragment shader to link. Its output is of no interest, because
// rasterisation is off while the jobs draw.
const char* const kFragmentSource =
    "#version 300 es\n\nprecision lowp float;\nout vec4 outcol;\nvoid main(void) { outcol = vec4(1.0, 1.0, 1.0, 1.0); }\n";
// Shader locations of the inputs.
enum { kPositionLocation = 0, kNormalLocation = 2, kTangentLocation = 3, kIndicesLocation = 4, kWeightsLocation = 5 };
// Vertex formats of SetVertexAttribute: 32-bit floats and 32-bit integers.
enum { kFormatFloat = 0, kFormatInt32 = 4 };
// Texture rows of four floats (RGBA32F), one mip level.
const int kBoneTextureFormatRow = 25;
const int kBoneFloats = 12;             // three vec4 rows per bone

// Keeps the rows in memory and sends them at Bind time. Uniform values belong to the current
// program, so RunJob must bind the program before it binds this store.
class UniformArrayStore : public BoneStoreGLES
{
public:
    UniformArrayStore() : BoneStoreGLES(kBoneStoreUniformArray) {}
    float* Map(int floatCount) override { m_Floats.assign(static_cast<size_t>(floatCount), 0.0f); return m_Floats.data(); }
    void   Unmap() override {}
    void   Bind(GLint location) override
    {
        // The count is in vec4s, not floats: 8 bones are 96 floats, sent as 24 vectors.
        gGL->gl.glUniform4fv(location, static_cast<GLsizei>(m_Floats.size() / 4), m_Floats.data());
    }
    void   AfterDraw() override {}
    // Holds on to the instance just as long as a fresh choice would still give a uniform array.
    bool   Accepts(int n) const override { return ChooseBoneStoreKindGLES(n) == kBoneStoreUniformArray; }

private:
    std::vector<float> m_Floats;
};

// Borrows a buffer from the buffer manager for each Map instead of writing again into the one it
// holds, which goes back to the manager first. The last buffer is returned by the destructor.
class UniformBufferStore : public BoneStoreGLES
{
public:
    UniformBufferStore() : BoneStoreGLES(kBoneStoreUniformBuffer) {}
    ~UniformBufferStore() override
    {
        if (m_Buffer != nullptr)
            GetBufferManagerGLES().ReleaseBuffer(m_Buffer);
    }
    float* Map(int floatCount) override
    {
        if (m_Buffer != nullptr)
            GetBufferManagerGLES().ReleaseBuffer(m_Buffer);
        // Four bytes per float: 8 bones ask for 96 floats, or 384 bytes.
        const int size = floatCount * 4;
        m_Buffer = GetBufferManagerGLES().AcquireBuffer(size, 8, false);
        return static_cast<float*>(m_Buffer->Map(0, size, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT));
    }
    void   Unmap() override { m_Buffer->Unmap(); }
    void   Bind(GLint) override { gGL->BindUniformBuffer(0, m_Buffer->GetBuffer()); }
    void   AfterDraw() override { m_Buffer->RecordRender(); }
    bool   Accepts(int n) const override
    {
        const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
        // A bone is 12 floats, or 48 bytes. The test does not ask whether a uniform array would
        // do, so an instance whose bone count shrinks keeps its buffer store.
        return gles.useUniformBufferForConstants && n <= gles.maxUniformBlockSize / 48;
    }

private:
    DataBufferGLES* m_Buffer = nullptr;
};

// Keeps three textures and uses them in turn. Each is three texels wide, one for each matrix row,
// with one bone to a texture row. Map hands out plain memory, and the upload to the current
// texture takes place in Unmap.
class TextureStore : public BoneStoreGLES
{
public:
    TextureStore() : BoneStoreGLES(kBoneStoreTexture) {}
    ~TextureStore() override
    {
        for (GLuint& texture : m_Textures)
            gGL->DeleteTexture(texture);
    }
    float* Map(int floatCount) override
    {
        m_Floats.assign(static_cast<size_t>(floatCount), 0.0f);
        return m_Floats.data();
    }
    void   Unmap() override
    {
        const int rows = static_cast<int>(m_Floats.size() / kBoneFloats);
        GLuint& texture = m_Textures[m_Current];
        if (texture == 0 || texture == kGLDeletedName || m_Rows[m_Current] < rows)
        {
            gGL->DeleteTexture(texture);
            texture = gGL->CreateTexture(GL_TEXTURE_2D, kBoneTextureFormatRow, 1, 3, rows, 1);
            const GLTextureSampling sampling = { 1, 0, 0, 0.0f, false, 2, 0 };
            gGL->SetTextureSampling(texture, GL_TEXTURE_2D, sampling);
            m_Rows[m_Current] = rows;
        }
        gGL->TexSubImage(texture, GL_TEXTURE_2D, kBoneTextureFormatRow, 0, 0, 0, 0, 3, rows, 1,
                         static_cast<GLsizei>(m_Floats.size() * sizeof(float)), m_Floats.data());
    }
    void   Bind(GLint) override
    {
        gGL->SetTexture(0, m_Textures[m_Current], GL_TEXTURE_2D);
        // The rows are read at texel centres with the texture's own point sampling.
        if (GetGraphicsCapsGLES().hasSamplerObjects)
            gGL->BindSampler(0, 0);
    }
    void   AfterDraw() override
    {
        gGL->SetTexture(0, 0, GL_TEXTURE_2D);
        // Moves to the next of the three, so the next upload goes to a different texture from the
        // one this draw has just read.
        m_Current = (m_Current + 1) % 3;
    }
    // Bones are stacked along the height, so the texture size limit is also the bone limit. An
    // instance that has moved to textures stays on them for smaller counts too.
    bool   Accepts(int n) const override { return n <= GetGraphicsCaps().maxTextureSize; }

private:
    std::vector<float> m_Floats;
    GLuint m_Textures[3] = {};
    int    m_Rows[3] = {};
    int    m_Current = 0;
};

BoneStoreGLES* MakeBoneStore(int kind)
{
    switch (kind)
    {
        case kBoneStoreUniformArray:    return new UniformArrayStore();
        case kBoneStoreUniformBuffer:   return new UniformBufferStore();
        default:                        return new TextureStore();
    }
}

// Packs the four properties that shape a program into one number: channels from bit 0, bones per
// vertex from bit 16, store kind from bit 19 and bone count from bit 25. Keys stay distinct as
// long as the channel bits fit in 16 and bones per vertex in 3. With channels 1, four bones per
// vertex, kind 0 and 8 bones, the key is 1 + 262144 + 268435456 = 268697601.
uint64_t ProgramKey(uint32_t channels, int bonesPerVertex, int storeKind, int boneCount)
{
    return static_cast<uint64_t>(channels) + (static_cast<uint64_t>(bonesPerVertex) << 16) + (static_cast<uint64_t>(storeKind) << 19) +
           (static_cast<uint64_t>(boneCount) << 25);
}

// Position is counted without looking at its flag, since the shader reads it in any case. With
// normal and tangent the stride is 12 + 12 + 16 = 40 bytes.
int SourceStride(uint32_t channels)
{
    return 12 + ((channels & kGPUSkinningNormal) != 0 ? 12 : 0) + ((channels & kGPUSkinningTangent) != 0 ? 16 : 0);
}

// Bytes written per vertex. It has to agree with the varyings GetProgram lists for capture, or the
// destination would be sized wrongly.
int CapturedStride(uint32_t channels)
{
    return ((channels & kGPUSkinningPosition) != 0 ? 12 : 0) + ((channels & kGPUSkinningNormal) != 0 ? 12 : 0) +
           ((channels & kGPUSkinningTangent) != 0 ? 16 : 0);
}

// Null in, null out, and the buffer's own data buffer may be null as well, so RunJob tests the
// result.
DataBufferGLES* DataOf(GfxBuffer* buffer)
{
    return buffer != nullptr ? GetBufferGLES(*buffer).GetDataBuffer() : nullptr;
}
}

// Tries the uniform array first, then the uniform buffer, and falls back to the texture. The first
// test counts vec4s, sets ten aside and gives three to each bone: a limit of 1024 leaves (256 -
// 10) / 3 = 82, and as the count must be below that, 80 is the largest multiple of 8 to pass. A
// uniform block of 16384 bytes has room for 341 bones, so 336 after rounding.
int ChooseBoneStoreKindGLES(int n)
{
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    if (n < (gles.maxVertexUniforms / 4 - 10) / 3)
        return kBoneStoreUniformArray;
    if (gles.useUniformBufferForConstants && n <= gles.maxUniformBlockSize / 48)
        return kBoneStoreUniformBuffer;
    return kBoneStoreTexture;
}

std::string GenerateSkinningVertexShaderGLES(uint32_t channels, int bonesPerVertex, int roundedBoneCount, int storeKind)
{
    // The input locations written into the text below must match the location constants that
    // RunJob uses to set up the vertex attributes.
    const bool normal = (channels & kGPUSkinningNormal) != 0, tangent = (channels & kGPUSkinningTangent) != 0;
    std::string text = "#version 300 es\n\nconst int max_bone_count = " + std::to_string(roundedBoneCount) +
                       ";\nconst highp float max_bone_count_inv = 1.0 / float(max_bone_count); \n"
                       "const highp float half_texel = 0.5 * max_bone_count_inv; \nlayout(location=0) in vec3 in_vertex;\n";
    if (normal)
        text += "layout(location=2) in vec3 in_normal;\n";
    if (tangent)
        text += "layout(location=3) in vec4 in_tangent;\n";
    // With one bone per vertex there is no weight input, and the bone applies in full.
    if (bonesPerVertex == 2)
        text += "layout(location=4) in ivec2 in_boneIndices;\nlayout(location=5) in vec2  in_boneWeights;\n";
    else if (bonesPerVertex == 4)
        text += "layout(location=4) in ivec4 in_boneIndices;\nlayout(location=5) in vec4  in_boneWeights;\n";
    else
        text += "layout(location=4) in int in_boneIndices;\n";
    text += "out vec3 out_pos;\n";
    if (normal)
        text += "out vec3 out_normal;\n";
    if (tangent)
        text += "out vec4 out_tangent;\n";
    text += "\n";
    switch (storeKind)
    {
        case kBoneStoreUniformArray: text += "uniform vec4 bones[max_bone_count*3];\n"; break;
        case kBoneStoreUniformBuffer: text += "uniform MtxBlock { vec4 bones[max_bone_count*3]; } Matrices;\n"; break;
        // A vertex shader's samplers default to low precision, which would read the rows at half precision.
        default: text += "precision highp sampler2D;\nuniform sampler2D bones;\n"; break;
    }
    // Each case below leaves the mat4 call open. The shared text after the switch closes it with
    // the constant fourth row, which the stores do not hold.
    text += "#define GET_MATRIX(idx) ";
    switch (storeKind)
    {
        case kBoneStoreUniformArray:
            text += "mat4( bones[int(idx)*3 + 0], bones[int(idx)*3 + 1], bones[int(idx)*3 + 2]";
            break;
        case kBoneStoreUniformBuffer:
            text += "mat4( Matrices.bones[int(idx)*3 + 0], Matrices.bones[int(idx)*3 + 1], Matrices.bones[int(idx)*3 + 2]";
            break;
        default:
            text += "mat4(";
            // Samples at texel centres: 0.166, 0.5 and 0.833 are the middles of three columns.
            // Down the texture, bone 2 of 8 lands at 2 * 0.125 + 0.0625 = 0.3125, the middle of
            // the third of eight rows.
            text += "textureLod(bones, vec2(0.166, (float(idx) * max_bone_count_inv) + half_texel), 0.0), ";
            text += "textureLod(bones, vec2(0.5, (float(idx) * max_bone_count_inv) + half_texel), 0.0), ";
            text += "textureLod(bones, vec2(0.833, (float(idx) * max_bone_count_inv) + half_texel), 0.0) ";
            break;
    }
    text += ", vec4(0.0, 0.0, 0.0, 1.0))\n\nvoid main(void)\n{\n\tvec4 inpos = vec4(in_vertex.xyz, 1.0);\n";
    if (bonesPerVertex == 1)
        text += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices);\n";
    else
    {
        // The first bone is blended without a test. The others are skipped at weight zero, which
        // saves their matrix fetches.
        text += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices.x) * in_boneWeights[0];\n";
        text += "\tif(in_boneWeights[1] > 0.0)\n";
        text += "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.y) * in_boneWeights[1] ;\n ";
        if (bonesPerVertex == 4)
        {
            text += "\tif(in_boneWeights[2] > 0.0)\n";
            text += "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.z) * in_boneWeights[2] ;\n ";
            text += "\tif(in_boneWeights[3] > 0.0)\n";
            text += "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.w) * in_boneWeights[3] ;\n ";
        }
    }
    // GET_MATRIX passes the matrix rows as mat4 columns, so the matrix is transposed and the
    // vector has to stand on its left. Swapping the operands would lose the translation.
    text += "\tout_pos = (inpos * localToWorldMatrix).xyz;\n\tgl_Position = vec4(out_pos.xyz, 1.0);\n";
    // A w of 0 keeps the translation out of directions. The product's w is 0 too, so normalising
    // all four components gives the same xyz as normalising three.
    if (normal)
        text += "\tout_normal = normalize( ( vec4(in_normal.xyz, 0.0) * localToWorldMatrix)).xyz;\n";
    // The tangent's own w is passed through unchanged.
    if (tangent)
        text += "\tout_tangent = vec4( normalize( ( vec4(in_tangent.xyz, 0.0) * localToWorldMatrix)).xyz, in_tangent.w);\n";
    text += "}\n";
    return text;
}

// Call this before Skin, which drops the request while the instance has no store. An empty bone
// list leaves the instance as it was.
void SkinningGLES::UpdateSourceData(GPUSkinningGLES& instance, const Matrix4x4f* bones, int boneCount)
{
    if (bones == nullptr || boneCount <= 0)
        return;
    // Rounding lets instances of similar size share programs, because the count is part of the
    // program key: 13 and 16 bones both become 16.
    const int rounded = RoundBoneCountGLES(boneCount);
    // The store survives a changed count as long as it accepts the new one. Replacing it may
    // change the store kind, and with it the program Skin will ask for.
    if (instance.m_Store == nullptr || (rounded != instance.boneCount && !instance.m_Store->Accepts(rounded)))
    {
        delete instance.m_Store;
        instance.m_Store = MakeBoneStore(ChooseBoneStoreKindGLES(rounded));
    }
    instance.boneCount = rounded;
    float* rows = instance.m_Store->Map(rounded * kBoneFloats);
    if (rows == nullptr)
        return;
    for (int bone = 0; bone < std::min(boneCount, rounded); ++bone)
    {
        // The first three rows are copied, four floats each, so bone 2 starts at float 24. The
        // shader supplies the fourth row as (0, 0, 0, 1).
        for (int row = 0; row < 3; ++row)
        {
            for (int column = 0; column < 4; ++column)
                rows[bone * kBoneFloats + row * 4 + column] = bones[bone].Get(row, column);
        }
    }
    instance.m_Store->Unmap();
}

// Returns the cached program or builds it. A failure gives null and caches nothing, so a later
// request tries again. The returned pointer stays valid while other programs are added, because
// std::map does not move its elements, and queued jobs depend on that.
const SkinningGLES::Program* SkinningGLES::GetProgram(uint32_t channels, int bonesPerVertex, int boneCount, int storeKind)
{
    const uint64_t key = ProgramKey(channels, bonesPerVertex, storeKind, boneCount);
    auto found = m_Programs.find(key);
    if (found != m_Programs.end())
        return &found->second;
    // One fragment shader serves all programs, and it is compiled on first use or again after its
    // name has been deleted.
    if (m_FragmentShader == 0 || m_FragmentShader == kGLDeletedName)
    {
        m_FragmentShader = m_Api.CreateShader(kGLStageFragment, kFragmentSource);
        if (!m_Api.CheckShader(m_FragmentShader))
        {
            printf_console("ERROR: Unable to compile Transform Feedback fragment shader!\n");
            m_FragmentShader = 0;
            return nullptr;
        }
    }
    Program entry;
    const std::string source = GenerateSkinningVertexShaderGLES(channels, bonesPerVertex, boneCount, storeKind);
    entry.vertexShader = m_Api.CreateShader(kGLStageVertex, source.c_str());
    if (!m_Api.CheckShader(entry.vertexShader))
    {
        printf_console("ERROR: Unable to compile Transform Feedback vertex shader!\n");
        return nullptr;
    }
    entry.program = m_Api.gl.glCreateProgram();
    m_Api.gl.glAttachShader(entry.program, entry.vertexShader);
    m_Api.gl.glAttachShader(entry.program, m_FragmentShader);
    // The order here is the interleaved layout of the destination: position, then normal, then
    // tangent.
    const char* varyings[3];
    int varyingCount = 0;
    if ((channels & kGPUSkinningPosition) != 0)
        varyings[varyingCount++] = "out_pos";
    if ((channels & kGPUSkinningNormal) != 0)
        varyings[varyingCount++] = "out_normal";
    if ((channels & kGPUSkinningTangent) != 0)
        varyings[varyingCount++] = "out_tangent";
    // GL applies the list of captured varyings at link time, so it must be set before LinkProgram.
    m_Api.gl.glTransformFeedbackVaryings(entry.program, varyingCount, varyings, GL_INTERLEAVED_ATTRIBS);
    m_Api.LinkProgram(entry.program);
    if (!m_Api.CheckProgram(entry.program))
    {
        printf_console("ERROR: Unable to link Transform Feedback shader!\n");
        m_Api.DeleteShader(entry.vertexShader);
        return nullptr;
    }
    switch (storeKind)
    {
        case kBoneStoreUniformBuffer:
        {
            const GLuint block = m_Api.gl.glGetUniformBlockIndex(entry.program, "MtxBlock");
            // Block binding 0 is the slot that the uniform buffer store binds its buffer to.
            if (block != GL_INVALID_INDEX)
                m_Api.gl.glUniformBlockBinding(entry.program, block, 0);
            break;
        }
        case kBoneStoreTexture:
            entry.bonesLocation = m_Api.gl.glGetUniformLocation(entry.program, "bones");
            // glUniform1i writes to the current program, so the program is bound first. Sampler
            // value 0 matches the texture unit used by the texture store.
            m_Api.BindProgram(entry.program, false);
            m_Api.gl.glUniform1i(entry.bonesLocation, 0);
            break;
        default:
            entry.bonesLocation = m_Api.gl.glGetUniformLocation(entry.program, "bones");
            break;
    }
    return &m_Programs.emplace(key, entry).first->second;
}

// A request with a missing buffer, an unsupported number of bones or no position channel is
// dropped without a message. Even then runNow still runs whatever is already queued.
void SkinningGLES::Skin(GfxBuffer* source, int sourceOffset, GfxBuffer* skin, GPUSkinningGLES& instance, int vertexCount,
                        GfxBuffer* destination, int bonesPerVertex, uint32_t channels, bool runNow)
{
    const bool validBones = bonesPerVertex == 1 || bonesPerVertex == 2 || bonesPerVertex == 4;
    if (validBones && source != nullptr && skin != nullptr && destination != nullptr && instance.m_Store != nullptr && vertexCount > 0 &&
        (channels & kGPUSkinningPosition) != 0 && sourceOffset >= 0)
    {
        const Program* program = GetProgram(channels, bonesPerVertex, instance.boneCount, instance.m_Store->GetKind());
        if (program != nullptr)
        {
            const Job job = { source, sourceOffset, skin, destination, &instance, program, vertexCount, channels, bonesPerVertex };
            // Jobs with equal keys sit next to each other in the multimap, in the order they were
            // queued, which keeps draws of one program together.
            m_Jobs.emplace(ProgramKey(channels, bonesPerVertex, instance.m_Store->GetKind(), instance.boneCount), job);
        }
    }
    if (runNow)
        RunJobs();
}

void SkinningGLES::RunJob(const Job& job)
{
    DataBufferGLES* source = DataOf(job.source);
    DataBufferGLES* skin = DataOf(job.skin);
    if (source == nullptr || skin == nullptr)
        return;
    // 100 vertices with position and normal need 100 * 24 = 2400 bytes.
    const int captured = job.vertexCount * CapturedStride(job.channels);
    BufferGLES& destinationBuffer = GetBufferGLES(*job.destination);
    // A destination with no storage, or with too little, is allocated here without contents, since
    // the capture is about to fill it. The recorded size can grow but does not shrink.
    if (destinationBuffer.GetDataBuffer() == nullptr || destinationBuffer.GetDataBuffer()->GetSize() < captured)
    {
        job.destination->size = std::max(job.destination->size, captured);
        destinationBuffer.Update(job.destination->mode, job.destination->size, nullptr);
    }
    // Fetched again because the data buffer may not have existed before the update above.
    DataBufferGLES* destination = destinationBuffer.GetDataBuffer();
    m_Api.BindTransformFeedbackBuffer(0, destination->GetBuffer());
    // The program goes first: the uniform array store writes its rows into whichever program is
    // current.
    m_Api.BindProgram(job.program->program, false);
    job.instance->m_Store->Bind(job.program->bonesLocation);

    const int stride = SourceStride(job.channels);
    const GLintptr base = job.sourceOffset;
    const GLuint vertices = source->GetBuffer();
    m_Api.SetVertexAttribute(kPositionLocation, vertices, kGLAttributeFloat, 3, kFormatFloat, stride, base);
    uint32_t used = 1u << kPositionLocation;
    // Runs past each attribute present: the tangent starts at byte 24 after a normal, or at 12
    // without one.
    int offset = 12;
    if ((job.channels & kGPUSkinningNormal) != 0)
    {
        m_Api.SetVertexAttribute(kNormalLocation, vertices, kGLAttributeFloat, 3, kFormatFloat, stride, base + offset);
        used |= 1u << kNormalLocation;
        offset += 12;
    }
    if ((job.channels & kGPUSkinningTangent) != 0)
    {
        m_Api.SetVertexAttribute(kTangentLocation, vertices, kGLAttributeFloat, 4, kFormatFloat, stride, base + offset);
        used |= 1u << kTangentLocation;
    }
    const GLuint bones = skin->GetBuffer();
    if (job.bonesPerVertex == 1)
    {
        m_Api.SetVertexAttribute(kIndicesLocation, bones, kGLAttributeInteger, 1, kFormatInt32, 4, 0);
        used |= 1u << kIndicesLocation;
    }
    else
    {
        const int n = job.bonesPerVertex;
        // Weights come before indices in each skin vertex. With four bones the stride is 32 and
        // the indices start at byte 16; with two bones these are 16 and 8.
        m_Api.SetVertexAttribute(kWeightsLocation, bones, kGLAttributeFloat, n, kFormatFloat, n * 8, 0);
        m_Api.SetVertexAttribute(kIndicesLocation, bones, kGLAttributeInteger, n, kFormatInt32, n * 8, n * 4);
        used |= (1u << kIndicesLocation) | (1u << kWeightsLocation);
    }
    // Switches off the attributes this job does not use, so arrays left enabled by earlier draws
    // are not read.
    for (int location = 0; location < kGLMaxVertexAttributes; ++location)
    {
        if ((used & (1u << location)) == 0)
            m_Api.DisableVertexAttrib(location);
    }
    m_Api.DrawCapture(5, job.vertexCount);
    // The store hears of the draw once it has been issued: the texture store moves on to its next
    // texture, and the buffer store records the use.
    job.instance->m_Store->AfterDraw();
    source->RecordRender();
    skin->RecordRender();
    destination->RecordRender();
    destination->RecordUpdate();
}

void SkinningGLES::RunJobs()
{
    // An empty queue leaves the GL state untouched.
    if (m_Jobs.empty())
        return;
    // The draws exist for their captured output alone, so nothing needs to reach the rasteriser.
    // It is switched back on after the last job.
    m_Api.Enable(kGLRasterizerDiscard);
    for (const auto& entry : m_Jobs)
        RunJob(entry.second);
    m_Jobs.clear();
    m_Api.Disable(kGLRasterizerDiscard);
    // Slot 0 is cleared on contexts that have uniform buffer bindings, whichever store the jobs
    // used.
    if (GetGraphicsCapsGLES().maxUniformBufferBindings > 0)
        m_Api.BindUniformBuffer(0, 0);
    m_Api.BindTransformFeedbackBuffer(0, 0);
}

// Call this before the instance is destroyed: RunJob follows the job's instance pointer to its
// store, which the instance deletes in its destructor.
void SkinningGLES::DropJobsOf(const GPUSkinningGLES& instance)
{
    // Erasing returns the next element, so the iterator is not advanced a second time after a
    // removal.
    for (auto it = m_Jobs.begin(); it != m_Jobs.end();)
        it = it->second.instance == &instance ? m_Jobs.erase(it) : std::next(it);
}

void SkinningGLES::ReleasePrograms()
{
    m_Api.DeleteShader(m_FragmentShader);
    // Zero makes GetProgram compile the fragment shader again if skinning goes on after a release.
    m_FragmentShader = 0;
    for (auto& entry : m_Programs)
    {
        m_Api.DeleteProgram(entry.second.program);
        m_Api.DeleteShader(entry.second.vertexShader);
    }
    m_Programs.clear();
    // Queued jobs point into the program map just emptied, so they have to go with it.
    m_Jobs.clear();
}
