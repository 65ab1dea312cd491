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
#include "Runtime/Graphics/Meshes/Mesh/VertexData.h"
#include "Runtime/Graphics/Sprites/SpriteRenderer.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include "Benchmarks/Common/GLBufferDevice.h"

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

struct Scene
{
    Scene() : gl("sprites", "2")
    {
        InitializeMemory();
        ExecuteInitializations();
        RegisterBuiltinClasses();
        Object::InitializeAllClasses();
        Object::CallInitializeClass();
        CreateJobQueue("Tolva Job System", "Worker Thread", 2);
        device = new benchgl::GLBufferDevice(kVertexShader, kFragmentShader, true);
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
        valid = benchgl::DrawsTheSamePictureBothWays(*this, 2);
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

    benchgl::OffscreenContext gl;
    benchgl::GLBufferDevice* device = nullptr;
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

void BM_SpriteBatches(benchmark::State& state) { benchgl::RunFrames(state, GetScene(), true, kSpriteCount); }
BENCHMARK(BM_SpriteBatches)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SingleSpriteDraws(benchmark::State& state) { benchgl::RunFrames(state, GetScene(), false, kSpriteCount); }
BENCHMARK(BM_SingleSpriteDraws)->Unit(benchmark::kMillisecond)->MinTime(2.0);
}
