#pragma once

// The engine started as the player starts it, forced onto the OpenGL 4.5 core device (made
// directly, or behind the render thread), drawing into a hidden window on SDL's offscreen driver
// with the built-in resources of the player's data folder; scene objects made from code; and a
// frame as the player loop makes one. For the benchmarks that draw a scene through the engine and
// through plain GL in one program.

#include "External/Win32/GLContextSDL.h"
#include "PlatformDependent/Win/GLContextWin.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengl/GfxDeviceGLES.h"
#include "Runtime/Graphics/Screen/ScreenManager.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Serialize/Persistence/PathNamePersistentManager.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace offscreenengine
{
class FixedScreen : public ScreenManager
{
public:
    FixedScreen(int width, int height) : m_Width(width), m_Height(height) {}
    int GetWidth() const override { return m_Width; }
    int GetHeight() const override { return m_Height; }

private:
    int m_Width, m_Height;
};

// A new object of the class, reset.
template <class T>
T* Produce()
{
    T* object = static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    object->Reset();
    return object;
}

// The shader of the source file, or null when it is missing or does not parse.
inline Shader* LoadShader(const char* path)
{
    std::ifstream input(path, std::ios::binary);
    std::ostringstream text;
    text << input.rdbuf();
    if (text.str().empty())
        return nullptr;
    Shader* shader = Produce<Shader>();
    return shader->SetScriptText(TolvaStr(text.str().c_str())) ? shader : nullptr;
}

// A game object with a transform at the place given, and the components, activated.
inline Tolva::GameObject& MakeObject(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale,
                                     std::initializer_list<Tolva::Component*> components)
{
    Tolva::GameObject* go = Produce<Tolva::GameObject>();
    Transform* transform = Produce<Transform>();
    Tolva::GameObject::AddComponentInternal(*go, *transform);
    transform->SetLocalTRS(position, rotation, scale);
    for (Tolva::Component* component : components)
        Tolva::GameObject::AddComponentInternal(*go, *component);
    go->Activate();
    return *go;
}

// A directional light of the colour at intensity 1, turned by the rotation.
inline Light& MakeSun(const Quaternionf& rotation, const ColorRGBAf& color)
{
    Light* sun = Produce<Light>();
    sun->SetType(kLightDirectional);
    sun->SetColor(color);
    sun->SetIntensity(1.0f);
    MakeObject(Vector3f(0, 0, 0), rotation, Vector3f(1, 1, 1), {sun});
    return *sun;
}

// Starts the engine drawing into a hidden width x height window; an empty string, or what failed.
inline std::string StartEngine(int width, int height, bool renderThread, const char* playerDataFolder)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    static const char* const kArguments[] = {"player", "-force-glcore45", renderThread ? "-force-gfx-mt" : "-force-gfx-direct"};
    SetupArgv(3, kArguments);
    InitializeMemory();
    ExecuteInitializations();
    ParseGfxDeviceCommandLine();
    SetUnifiedGLGfxDeviceCreator(CreateGfxDeviceGLES);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return "no SDL video";
    // The built-in resources file of the player's data folder, as the player registers it.
    InitPathNamePersistentManager(playerDataFolder);
    RegisterBuiltinResourceFiles(playerDataFolder);
    if (!InitializeEngineNoGraphics())
        return "the engine did not start";
    SetScreenManager(new FixedScreen(width, height));
    if (!InitializeEngineGraphics(0) || GetGfxDevice().GetRenderer() != kGfxRendererOpenGLCore)
        return "no OpenGL core device";
    // The player's window: the device draws into its context's default framebuffer.
    SDL_Window* window = CreateHiddenGLWindow(width, height);
    if (window == nullptr || SetupGLContextForWindow(window, 0) == nullptr)
        return "no context for a " + std::to_string(width) + " x " + std::to_string(height) + " window";
    return std::string();
}

// One frame: the player's frame start, the camera's cull and render, the frame's end, the wait
// for the GPU and, as the player loop ends a frame, the turn of the dynamic geometry's frame.
inline void DrawFrame(Camera& camera)
{
    GfxDevice& device = GetGfxDevice();
    device.BeginFrame();
    if (RendererScene* scene = GetRendererScenePtr())
        scene->NotifyInvisible();
    UpdateDirtyRenderers();
    camera.Render(Camera::kRenderFlagSetTarget);
    device.EndRenderingPass();
    device.EndFrame();
    device.FinishRendering();
    device.ResetDynamicVBs(AdvanceDynamicVBOFrame() & 1);
}

// The back buffer as the device captures it, RGBA rows from the bottom; empty when it cannot.
inline std::vector<uint8_t> ReadFrame(int width, int height)
{
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    if (!GetGfxDevice().CaptureScreenshot(0, 0, width, height, pixels.data()))
        pixels.clear();
    return pixels;
}
}
