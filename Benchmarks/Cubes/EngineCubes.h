#pragma once

// The engine started as the player starts it, forced onto the OpenGL 4.5 core device (made
// directly, or behind the render thread where TOLVA_CUBES_RENDER_THREAD is set), drawing into a
// hidden 640 x 480 window on SDL's offscreen driver; and the cubes scenes built from engine
// objects: a camera clearing to the background colour, the sun, render settings with flat
// ambient light and no fog, and one mesh renderer per cube with the sample's lit shader and a
// white texture. Only one scene is active at a time.

#include <cstdint>
#include <string>
#include <vector>

class Camera;
class Mesh;
class Shader;
class Texture2D;
namespace Tolva { class GameObject; }

class EngineCubes
{
public:
    // Starts the engine and makes what every scene shares; an empty string, or what failed.
    std::string Start();
    // Makes the scene active, building it on first use; the other scenes go inactive.
    void ShowScene(int count, bool materialPerCube);
    // One frame as the player loop makes it (Benchmarks/Common/OffscreenEngine.h), waiting for the GPU.
    void DrawFrame();
    // The back buffer, RGBA rows from the bottom.
    std::vector<uint8_t> ReadFrame();
    const Mesh& GetCubeMesh() const { return *m_Cube; }

private:
    struct Scene
    {
        int count;
        bool materialPerCube;
        std::vector<Tolva::GameObject*> objects;
    };

    Camera* m_Camera = nullptr;
    Mesh* m_Cube = nullptr;
    Shader* m_Lit = nullptr;
    Texture2D* m_White = nullptr;
    std::vector<Scene> m_Scenes;
    Scene* m_Shown = nullptr;
};
