#pragma once

// What the benchmarks' plain GL programs share: linking a program, a mesh's vertices and indices
// uploaded as a user would, the back buffer read back, the hand-over of the engine's context to
// the plain program, the comparison of two pictures and the load average counter.

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Meshes/Mesh.h"

#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace plaingl
{
// The program of the two stages; 0 when it does not link.
inline GLuint LinkProgram(const char* vertexSource, const char* fragmentSource)
{
    const GLuint program = glCreateProgram();
    for (const auto& stage : {std::make_pair(GLenum(GL_VERTEX_SHADER), vertexSource), std::make_pair(GLenum(GL_FRAGMENT_SHADER), fragmentSource)})
    {
        const GLuint shader = glCreateShader(stage.first);
        glShaderSource(shader, 1, &stage.second, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    return linked == GL_TRUE ? program : 0;
}

// Position, normal and texture coordinates of one vertex: attributes 0, 1 and 2.
struct Vertex
{
    float position[3];
    float normal[3];
    float uv[2];
};

// A vertex array of the vertices and 32-bit indices, in static buffers.
inline GLuint Upload(const std::vector<Vertex>& vertices, const std::vector<uint32_t>& indices)
{
    GLuint array = 0, buffers[2] = {};
    glGenVertexArrays(1, &array);
    glBindVertexArray(array);
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(), GL_STATIC_DRAW);
    for (GLuint attribute = 0; attribute < 3; ++attribute)
        glEnableVertexAttribArray(attribute);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, normal)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    glBindVertexArray(0);
    return array;
}

// The mesh's first sub-mesh uploaded; its index count in indexCount.
inline GLuint UploadMesh(const Mesh& mesh, int& indexCount)
{
    const uint32_t count = mesh.GetVertexCount();
    std::vector<Vector3f> positions(count), normals(count);
    std::vector<float> uvs(size_t(count) * 2);
    mesh.ExtractVertexArray(positions.data());
    mesh.ExtractNormalArray(normals.data());
    mesh.ExtractUvArray(0, uvs.data(), 2);
    std::vector<Vertex> vertices(count);
    for (uint32_t v = 0; v < count; ++v)
    {
        std::memcpy(vertices[v].position, &positions[v].x, sizeof(float) * 3);
        std::memcpy(vertices[v].normal, &normals[v].x, sizeof(float) * 3);
        vertices[v].uv[0] = uvs[v * 2];
        vertices[v].uv[1] = uvs[v * 2 + 1];
    }
    std::vector<uint32_t> indices;
    mesh.GetIndices(indices, 0);
    indexCount = int(indices.size());
    return Upload(vertices, indices);
}

// The default framebuffer, RGBA rows from the bottom.
inline std::vector<uint8_t> ReadBackBuffer(int width, int height)
{
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Pixels whose colour is off by more than tolerance in some channel.
inline size_t DifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance)
{
    size_t differing = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
    {
        bool differs = false;
        for (size_t c = 0; c < 3; ++c)
            differs = differs || std::abs(int(a[i + c]) - int(b[i + c])) > tolerance;
        differing += differs ? 1 : 0;
    }
    return differing;
}

// The main thread holds the GL context while it lives (the render thread's device hands it over;
// a direct device has it already), and the device forgets the GL state the plain program changed.
class PlainDrawing
{
public:
    PlainDrawing() : m_Device(GetGfxDevice()), m_HandedOver(m_Device.IsThreaded())
    {
        if (m_HandedOver)
            m_Device.AcquireThreadOwnership();
    }
    ~PlainDrawing()
    {
        m_Device.InvalidateState();
        if (m_HandedOver)
            m_Device.ReleaseThreadOwnership();
    }
    PlainDrawing(const PlainDrawing&) = delete;
    PlainDrawing& operator=(const PlainDrawing&) = delete;

private:
    GfxDevice& m_Device;
    const bool m_HandedOver;
};

// Runs the state's iterations, each a plain frame (drawn while a PlainDrawing lives) then an
// engine frame, each timed on its own (the hand-over of the context between them is not); the
// seconds each way took come back in plainSeconds and engineSeconds.
template <class PlainFrame, class EngineFrame>
void AlternateFrames(benchmark::State& state, PlainFrame plainFrame, EngineFrame engineFrame, double& plainSeconds, double& engineSeconds)
{
    using Clock = std::chrono::steady_clock;
    Clock::duration plain{}, engine{};
    for (auto _ : state)
    {
        {
            PlainDrawing drawing;
            const Clock::time_point start = Clock::now();
            plainFrame();
            plain += Clock::now() - start;
        }
        const Clock::time_point start = Clock::now();
        engineFrame();
        engine += Clock::now() - start;
    }
    plainSeconds = std::chrono::duration<double>(plain).count();
    engineSeconds = std::chrono::duration<double>(engine).count();
}

// One frame drawn by the engine, then one drawn plainly; the pictures in engine and plain.
template <class EngineScene, class PlainScene>
void DrawBothWays(EngineScene& engineScene, PlainScene& plainScene, int width, int height, std::vector<uint8_t>& engine,
                  std::vector<uint8_t>& plain)
{
    engineScene.DrawFrame();
    engine = engineScene.ReadFrame();
    PlainDrawing drawing;
    plainScene.DrawFrame();
    plain = ReadBackBuffer(width, height);
}

// The one-minute load average as the run's "load1" counter.
inline void ReportLoad(benchmark::State& state)
{
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) == 3)
        state.counters["load1"] = load[0];
}
}
