/*
 * Gives drawing code a real GL target and checks its pictures. An OffscreenContext has to exist
 * before a GLBufferDevice, whose constructor already issues GL calls. The device maps engine
 * buffers to GL names in m_Buffers, which the upload, write, draw and delete methods share. The
 * two templates at the end compare a scene's batched and single frames and then time one of them.
 */
#pragma once

// For benchmarks of drawing code that sees only the device interface: a hidden 256 x 256 window
// with a GL 3.3 core context on SDL's offscreen driver (Mesa's software rasterizer), and a small
// device that keeps buffers in GL buffer objects and issues their draws as GL calls. Draws read
// positions (attribute 0) and, when asked for, colour bytes after them (attribute 1) from the
// first stream.

#include "Runtime/GfxDevice/GfxNullDevice.h"

// Has to precede the GL headers: glext.h declares functions such as glCreateShader only when this
// is defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <vector>

namespace benchgl
{
const int kWindowSize = 256;

struct OffscreenContext
{
    // rasterizerThreads, when given, sets the software rasterizer's thread count for the context.
    explicit OffscreenContext(const char* title, const char* rasterizerThreads = nullptr)
    {
        if (rasterizerThreads != nullptr)
            setenv("LP_NUM_THREADS", rasterizerThreads, 1);
        // SDL picks its video driver during SDL_Init, so the variable must be set first.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SDL_Init(SDL_INIT_VIDEO);
        // Context attributes affect only contexts created later, so they come before the window
        // and context.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        window = SDL_CreateWindow(title, 0, 0, kWindowSize, kWindowSize, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        context = SDL_GL_CreateContext(window);
        SDL_GL_MakeCurrent(window, context);
        glViewport(0, 0, kWindowSize, kWindowSize);
    }

    static std::vector<uint8_t> ReadPixels()
    {
        // 256 * 256 * 4 = 262144 bytes. Rows are 1024 bytes long, so GL's default 4-byte row
        // alignment adds no padding.
        std::vector<uint8_t> pixels(kWindowSize * kWindowSize * 4);
        glReadPixels(0, 0, kWindowSize, kWindowSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

class GLBufferDevice : public NullGfxDevice
{
public:
    // Leaves the program in use and the vertex array bound for the later calls: SetWorldMatrix
    // writes to the current program, and a core profile needs a bound vertex array to draw.
    GLBufferDevice(const char* vertexSource, const char* fragmentSource, bool withColour) : m_WithColour(withColour)
    {
        const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource);
        const GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource);
        m_Program = glCreateProgram();
        glAttachShader(m_Program, vertex);
        glAttachShader(m_Program, fragment);
        glLinkProgram(m_Program);
        glUseProgram(m_Program);
        m_WorldLocation = glGetUniformLocation(m_Program, "world");
        glGenVertexArrays(1, &m_VertexArray);
        glBindVertexArray(m_VertexArray);
        glEnableVertexAttribArray(0);
        if (m_WithColour)
            glEnableVertexAttribArray(1);
    }
    // Released here, while m_Buffers and this class's overrides still exist; virtual calls from
    // the base destructor would no longer reach them.
    ~GLBufferDevice() override { ReleaseSharedResources(); }

    void UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, int usage, int size, const void* data, uint32_t) override
    {
        // The first use of a buffer inserts an entry with name 0, which GL never hands out, so 0
        // means that no GL buffer has been generated yet.
        Stored& stored = m_Buffers[buffer];
        if (stored.name == 0)
            glGenBuffers(1, &stored.name);
        const GLenum target = Target(buffer);
        glBindBuffer(target, stored.name);
        // Replaces the whole storage, dropping earlier contents; null data only reserves size
        // bytes, which EndBufferWrite can fill later.
        glBufferData(target, size, data, mode == kGfxBufferModeImmutable ? GL_STATIC_DRAW : GL_DYNAMIC_DRAW);
        buffer->mode = mode;
        buffer->usage = usage;
        buffer->size = size;
    }
    // Hands out CPU memory that EndBufferWrite uploads. The pointer holds until the next
    // BeginBufferWrite on this buffer or its deletion, and a buffer has one pending write at a
    // time.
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
        // Uploads only what was written: with offset 1024, size 512 and bytesWritten 300, bytes
        // 1024 to 1323 change.
        glBufferSubData(target, static_cast<GLintptr>(stored.writeOffset), static_cast<GLsizeiptr>(bytesWritten), stored.staging.data());
    }
    void DeleteBuffer(GfxBuffer* buffer) override
    {
        auto found = m_Buffers.find(buffer);
        if (found != m_Buffers.end())
        {
            glDeleteBuffers(1, &found->second.name);
            // Without the erase, a later GfxBuffer at the same address would pick up the deleted
            // GL name.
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
        const GLsizei stride = static_cast<GLsizei>(streams[0].stride);
        // glVertexAttribPointer records the buffer bound at the time of the call, so this bind
        // must come before it.
        glBindBuffer(GL_ARRAY_BUFFER, m_Buffers[streams[0].buffer].name);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        if (m_WithColour)
            glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(uintptr_t(12)));
        // Bound again for each call, because uploads to other index buffers change the same vertex
        // array's binding.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Buffers[indexBuffer].name);
        for (int i = 0; i < rangeCount; ++i)
        {
            const DrawBuffersRange& range = ranges[i];
            const GLenum mode = range.topology == kPrimitiveTriangleStrip ? GL_TRIANGLE_STRIP : GL_TRIANGLES;
            // Indices are 16-bit and firstByte is a byte offset: 12 starts at the seventh index.
            // With baseVertex 100, index 3 reads vertex 103.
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
    bool m_WithColour;
};
// A scene draws its frame two ways (batched or not); both must give the same picture with some
// pixels lit in the given colour channel, or the timings compare nothing.
template <class Scene>
bool DrawsTheSamePictureBothWays(Scene& scene, int litChannel)
{
    scene.Frame(true);
    // Read back before the second frame draws over the first.
    const std::vector<uint8_t> batched = OffscreenContext::ReadPixels();
    scene.Frame(false);
    const std::vector<uint8_t> single = OffscreenContext::ReadPixels();
    size_t lit = 0;
    // Steps one RGBA pixel at a time; litChannel 1 looks at bytes 1, 5, 9 and so on, the green
    // ones. Counting one picture is enough, as the other must equal it.
    for (size_t i = 0; i < single.size(); i += 4)
        lit += single[i + litChannel] != 0 ? 1 : 0;
    return glGetError() == GL_NO_ERROR && lit > 0 && batched == single;
}

// One scene frame per iteration, counting the scene's items.
template <class Scene>
void RunFrames(benchmark::State& state, Scene& scene, bool batched, int itemCount)
{
    // After SkipWithError the loop below runs no iterations, so no time is reported for an invalid
    // scene.
    if (!scene.valid)
        state.SkipWithError("the batched and the single draws did not give the same picture");
    for (auto _ : state)
        scene.Frame(batched);
    state.SetItemsProcessed(state.iterations() * itemCount);
}
} // namespace benchgl
