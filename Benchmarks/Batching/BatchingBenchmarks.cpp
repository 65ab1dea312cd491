// 2,000 small meshes (24 vertices, 36 indices each) drawn on Mesa's software rasterizer: through
// dynamic batching against the same meshes drawn one by one, each with its own world matrix. A
// small device of this program issues the buffer draws as OpenGL calls, since the batching code
// sees only the device interface; every iteration is one frame and waits for the GPU's work.

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxNullDevice.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/MeshBatching.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <vector>

namespace
{
const int kMeshCount = 2000;

const char* const kVertexShader =
    "#version 330 core\n"
    "uniform mat4 world;\n"
    "layout(location = 0) in vec3 position;\n"
    "void main() { gl_Position = world * vec4(position, 1.0); }\n";
const char* const kFragmentShader =
    "#version 330 core\n"
    "out vec4 color;\n"
    "void main() { color = vec4(1.0, 0.5, 0.0, 1.0); }\n";

// Buffers in GL buffer objects; draws read positions from the first stream.
class GLDrawDevice : public NullGfxDevice
{
public:
    GLDrawDevice()
    {
        const GLuint vertex = Compile(GL_VERTEX_SHADER, kVertexShader);
        const GLuint fragment = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
        m_Program = glCreateProgram();
        glAttachShader(m_Program, vertex);
        glAttachShader(m_Program, fragment);
        glLinkProgram(m_Program);
        glUseProgram(m_Program);
        m_WorldLocation = glGetUniformLocation(m_Program, "world");
        glGenVertexArrays(1, &m_VertexArray);
        glBindVertexArray(m_VertexArray);
        glEnableVertexAttribArray(0);
    }
    ~GLDrawDevice() override { ReleaseSharedResources(); }

    void UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, int usage, int size, const void* data, uint32_t) override
    {
        Stored& stored = m_Buffers[buffer];
        if (stored.name == 0)
            glGenBuffers(1, &stored.name);
        const GLenum target = Target(buffer);
        glBindBuffer(target, stored.name);
        glBufferData(target, size, data, mode == kGfxBufferModeImmutable ? GL_STATIC_DRAW : GL_DYNAMIC_DRAW);
        buffer->mode = mode;
        buffer->usage = usage;
        buffer->size = size;
    }
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override
    {
        Stored& stored = m_Buffers[buffer];
        stored.writeOffset = offset;
        stored.staging.resize(size);
        return stored.staging.data();
    }
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override
    {
        Stored& stored = m_Buffers[buffer];
        const GLenum target = Target(buffer);
        glBindBuffer(target, stored.name);
        glBufferSubData(target, static_cast<GLintptr>(stored.writeOffset), static_cast<GLsizeiptr>(bytesWritten), stored.staging.data());
    }
    void DeleteBuffer(GfxBuffer* buffer) override
    {
        auto found = m_Buffers.find(buffer);
        if (found != m_Buffers.end())
        {
            glDeleteBuffers(1, &found->second.name);
            m_Buffers.erase(found);
        }
        NullGfxDevice::DeleteBuffer(buffer);
    }
    void SetWorldMatrix(const Matrix4x4f& matrix) override { glUniformMatrix4fv(m_WorldLocation, 1, GL_FALSE, matrix.GetPtr()); }
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                     int rangeCount, VertexDeclaration*, const ChannelAssigns&) override
    {
        if (indexBuffer == nullptr || streamCount == 0)
            return;
        glBindBuffer(GL_ARRAY_BUFFER, m_Buffers[streams[0].buffer].name);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(streams[0].stride), nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Buffers[indexBuffer].name);
        for (int i = 0; i < rangeCount; ++i)
        {
            const DrawBuffersRange& range = ranges[i];
            const GLenum mode = range.topology == kPrimitiveTriangleStrip ? GL_TRIANGLE_STRIP : GL_TRIANGLES;
            glDrawElementsBaseVertex(mode, static_cast<GLsizei>(range.indexCount), GL_UNSIGNED_SHORT,
                                     reinterpret_cast<const void*>(static_cast<uintptr_t>(range.firstByte)), static_cast<GLint>(range.baseVertex));
        }
    }

private:
    struct Stored
    {
        GLuint name = 0;
        size_t writeOffset = 0;
        std::vector<uint8_t> staging;
    };
    static GLenum Target(const GfxBuffer* buffer)
    {
        return buffer->target == kGfxBufferTargetIndex ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER;
    }
    static GLuint Compile(GLenum stage, const char* source)
    {
        const GLuint shader = glCreateShader(stage);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        return shader;
    }

    std::map<GfxBuffer*, Stored> m_Buffers;
    GLuint m_Program = 0;
    GLint m_WorldLocation = -1;
    GLuint m_VertexArray = 0;
};

// A cube of 24 vertices (four per face) and 36 indices.
Mesh* NewCube()
{
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    std::vector<Vector3f> positions, normals;
    std::vector<uint16_t> indices;
    for (int axis = 0; axis < 3; ++axis)
    {
        for (float side : {-1.0f, 1.0f})
        {
            const uint16_t base = static_cast<uint16_t>(positions.size());
            for (int corner = 0; corner < 4; ++corner)
            {
                float p[3];
                p[axis] = side;
                p[(axis + 1) % 3] = (corner & 1) ? 1.0f : -1.0f;
                p[(axis + 2) % 3] = (corner & 2) ? 1.0f : -1.0f;
                positions.push_back(Vector3f(p[0], p[1], p[2]));
                Vector3f n(0, 0, 0);
                (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = side;
                normals.push_back(n);
            }
            const uint16_t face[6] = {base, uint16_t(base + 1), uint16_t(base + 3), base, uint16_t(base + 3), uint16_t(base + 2)};
            indices.insert(indices.end(), face, face + 6);
        }
    }
    mesh->SetVertices(positions.data(), positions.size());
    mesh->SetNormals(normals.data(), normals.size());
    mesh->SetIndices(indices.data(), indices.size(), 0, kPrimitiveTriangles);
    return mesh;
}

struct Scene
{
    Scene()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SDL_Init(SDL_INIT_VIDEO);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        window = SDL_CreateWindow("batching", 0, 0, 256, 256, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        context = SDL_GL_CreateContext(window);
        SDL_GL_MakeCurrent(window, context);
        glViewport(0, 0, 256, 256);

        ExecuteInitializations();
        Mesh::RegisterClassA();
        Object::InitializeAllClasses();
        device = new GLDrawDevice();
        SetGfxDevice(device);
        channels.Bind(kShaderChannelVertex, 0);
        for (int i = 0; i < kMeshCount; ++i)
        {
            meshes.push_back(NewCube());
            BatchInstance instance;
            // a 50 x 40 grid of cubes across the viewport
            instance.worldMatrix.SetTranslate(Vector3f(-0.98f + 0.04f * float(i % 50), -0.98f + 0.05f * float(i / 50), 0));
            instance.worldMatrix.Scale(Vector3f(0.015f, 0.015f, 0.015f));
            instance.mesh = meshes.back();
            instance.instanceID = i + 1;
            instances.push_back(instance);
        }
        // both ways must draw the same, non-empty picture, or the timings compare nothing
        Frame(true);
        const std::vector<uint8_t> batched = ReadPixels();
        Frame(false);
        const std::vector<uint8_t> single = ReadPixels();
        size_t lit = 0;
        for (size_t i = 0; i < single.size(); i += 4)
            lit += single[i] != 0 ? 1 : 0;
        valid = glGetError() == GL_NO_ERROR && lit > 0 && batched == single;
    }

    std::vector<uint8_t> ReadPixels()
    {
        std::vector<uint8_t> pixels(256 * 256 * 4);
        glReadPixels(0, 0, 256, 256, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // One frame: the dynamic buffer's frame moves on, the meshes are drawn, the GPU finishes.
    void Frame(bool dynamicBatching)
    {
        device->ResetDynamicVBs(AdvanceDynamicVBOFrame() & 1);
        glClear(GL_COLOR_BUFFER_BIT);
        RenderMultipleMeshData data;
        data.instances = instances.data();
        data.count = static_cast<int>(instances.size());
        data.allowDynamicBatching = dynamicBatching;
        RenderMultipleMeshes(data, channels);
        glFinish();
    }

    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GLDrawDevice* device = nullptr;
    ChannelAssigns channels;
    std::vector<Mesh*> meshes;
    std::vector<BatchInstance> instances;
    bool valid = false;
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

void BM_DynamicBatching(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.valid)
        state.SkipWithError("the batched and the single draws did not give the same picture");
    for (auto _ : state)
        scene.Frame(true);
    state.SetItemsProcessed(state.iterations() * kMeshCount);
}
BENCHMARK(BM_DynamicBatching)->Unit(benchmark::kMillisecond);

void BM_OneByOne(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.valid)
        state.SkipWithError("the batched and the single draws did not give the same picture");
    for (auto _ : state)
        scene.Frame(false);
    state.SetItemsProcessed(state.iterations() * kMeshCount);
}
BENCHMARK(BM_OneByOne)->Unit(benchmark::kMillisecond);
}
