// 10,000 quad sprites a frame on Mesa's software rasterizer: drawn as sprite batches (vertices
// written in world space by geometry jobs into one dynamic chunk per batch, one draw each)
// against the single-draw path a loop without batching takes (a world matrix and a dynamic
// chunk per sprite). A small device of this program issues the buffer draws as OpenGL calls, as
// the sprite code sees only the device interface; every iteration is one frame and waits for the
// GPU's work.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxNullDevice.h"
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Jobs/JobSystem.h"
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
const int kSpriteCount = 10000;

const char* const kVertexShader =
    "#version 330 core\n"
    "uniform mat4 world;\n"
    "layout(location = 0) in vec3 position;\n"
    "layout(location = 1) in vec4 tint;\n"
    "out vec4 colour;\n"
    "void main() { gl_Position = world * vec4(position, 1.0); colour = tint; }\n";
const char* const kFragmentShader =
    "#version 330 core\n"
    "in vec4 colour;\n"
    "out vec4 result;\n"
    "void main() { result = colour; }\n";

// Buffers in GL buffer objects; a draw reads positions and colours of the sprite layout
// (24 bytes: position, colour bytes, UV) from the first stream.
class SpriteGLDevice : public NullGfxDevice
{
public:
    SpriteGLDevice()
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
        glEnableVertexAttribArray(1);
    }
    ~SpriteGLDevice() override { ReleaseSharedResources(); }

    void UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, int usage, int size, const void* data, uint32_t) override
    {
        Stored& stored = m_Buffers[buffer];
        if (stored.name == 0)
            glGenBuffers(1, &stored.name);
        glBindBuffer(Target(buffer), stored.name);
        glBufferData(Target(buffer), size, data, GL_DYNAMIC_DRAW);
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
        glBindBuffer(Target(buffer), stored.name);
        glBufferSubData(Target(buffer), GLintptr(stored.writeOffset), GLsizeiptr(bytesWritten), stored.staging.data());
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
        const GLsizei stride = GLsizei(streams[0].stride);
        glBindBuffer(GL_ARRAY_BUFFER, m_Buffers[streams[0].buffer].name);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(uintptr_t(12)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Buffers[indexBuffer].name);
        for (int i = 0; i < rangeCount; ++i)
            glDrawElementsBaseVertex(GL_TRIANGLES, GLsizei(ranges[i].indexCount), GL_UNSIGNED_SHORT,
                                     reinterpret_cast<const void*>(uintptr_t(ranges[i].firstByte)), GLint(ranges[i].baseVertex));
    }

private:
    struct Stored
    {
        GLuint name = 0;
        size_t writeOffset = 0;
        std::vector<uint8_t> staging;
    };
    static GLenum Target(const GfxBuffer* buffer) { return buffer->target == kGfxBufferTargetIndex ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER; }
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

struct Scene
{
    Scene()
    {
        setenv("LP_NUM_THREADS", "2", 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SDL_Init(SDL_INIT_VIDEO);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        window = SDL_CreateWindow("sprites", 0, 0, 256, 256, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        context = SDL_GL_CreateContext(window);
        SDL_GL_MakeCurrent(window, context);
        glViewport(0, 0, 256, 256);

        InitializeMemory();
        ExecuteInitializations();
        RegisterBuiltinClasses();
        Object::InitializeAllClasses();
        Object::CallInitializeClass();
        CreateJobQueue("Tolva Job System", "Worker Thread", 2);
        device = new SpriteGLDevice();
        SetGfxDevice(device);
        channels.Bind(kShaderChannelVertex, 0);
        channels.Bind(kShaderChannelColor, 1);
        channels.Bind(kShaderChannelTexCoord0, 2);

        sprite = static_cast<Sprite*>(Object::Produce(Sprite::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        sprite->Setup(nullptr, Rectf(0, 0, 1, 1), Vector2f(0.5f, 0.5f), 100.0f, 0, 0, Vector4f(0, 0, 0, 0), false);
        for (int i = 0; i < kSpriteCount; ++i)
        {
            SpriteRenderer* renderer = static_cast<SpriteRenderer*>(
                Object::Produce(SpriteRenderer::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
            renderer->SetSprite(sprite);
            renderer->SetColor(ColorRGBAf(float(i % 7) / 6, float(i % 5) / 4, 1, 1));
            renderer->SetFlipX(i % 2 == 1);
            SpriteBatchInstance instance;
            // a 100 x 100 grid across the viewport, each sprite 0.015 wide
            instance.worldMatrix.SetTranslate(Vector3f(-0.99f + 0.02f * float(i % 100), -0.99f + 0.02f * float(i / 100), 0));
            instance.worldMatrix.Scale(Vector3f(1.5f, 1.5f, 1));
            instance.renderer = renderer;
            instances.push_back(instance);
        }
        // both ways must draw the same, non-empty picture, or the timings compare nothing
        Frame(true);
        const std::vector<uint8_t> batched = ReadPixels();
        Frame(false);
        const std::vector<uint8_t> single = ReadPixels();
        size_t lit = 0;
        for (size_t i = 0; i < single.size(); i += 4)
            lit += single[i + 2] != 0 ? 1 : 0;
        valid = glGetError() == GL_NO_ERROR && lit > 0 && batched == single;
    }

    std::vector<uint8_t> ReadPixels()
    {
        std::vector<uint8_t> pixels(256 * 256 * 4);
        glReadPixels(0, 0, 256, 256, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // One frame: the dynamic buffer's frame moves on, the sprites are drawn, the GPU finishes.
    void Frame(bool batched)
    {
        device->ResetDynamicVBs(AdvanceDynamicVBOFrame() & 1);
        glClear(GL_COLOR_BUFFER_BIT);
        if (batched)
            SpriteRenderer::RenderMultiple(instances.data(), int(instances.size()), channels);
        else
        {
            for (const SpriteBatchInstance& instance : instances)
            {
                device->SetWorldMatrix(instance.worldMatrix);
                instance.renderer->Render(0, channels);
            }
        }
        glFinish();
    }

    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    SpriteGLDevice* device = nullptr;
    ChannelAssigns channels;
    Sprite* sprite = nullptr;
    std::vector<SpriteBatchInstance> instances;
    bool valid = false;
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

void BM_SpriteBatches(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.valid)
        state.SkipWithError("the batched and the single draws did not give the same picture");
    for (auto _ : state)
        scene.Frame(true);
    state.SetItemsProcessed(state.iterations() * kSpriteCount);
}
BENCHMARK(BM_SpriteBatches)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SingleSpriteDraws(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.valid)
        state.SkipWithError("the batched and the single draws did not give the same picture");
    for (auto _ : state)
        scene.Frame(false);
    state.SetItemsProcessed(state.iterations() * kSpriteCount);
}
BENCHMARK(BM_SingleSpriteDraws)->Unit(benchmark::kMillisecond)->MinTime(2.0);
}
