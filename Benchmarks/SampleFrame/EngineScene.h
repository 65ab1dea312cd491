#pragma once

// The engine started as the player starts it, forced onto the OpenGL 4.5 core device (made
// directly, or behind the render thread where TOLVA_SAMPLE_FRAME_RENDER_THREAD is set), drawing
// into a hidden 320 x 240 window on SDL's offscreen driver; and the sample
// scene built from engine objects: a camera with a sky box clear, the sun, render settings with
// fog, flat ambient light and the six-sided sky material, and the ground, crate and ball mesh
// renderers with the sample's lit shader.

#include <cstdint>
#include <string>
#include <vector>

class Camera;
class Mesh;

class EngineScene
{
public:
    // Starts the engine and builds the scene; an empty string, or what failed.
    std::string Build();
    // One frame as the player loop makes it (Benchmarks/Common/OffscreenEngine.h), waiting for the GPU.
    void DrawFrame();
    // The back buffer, RGBA rows from the bottom.
    std::vector<uint8_t> ReadFrame();
    // The scene's camera.
    Camera& GetCamera() const { return *m_Camera; }
    // The built-in primitive mesh the object i of the layout draws.
    const Mesh& MeshOf(int object) const { return *m_Meshes[size_t(object)]; }

private:
    Camera* m_Camera = nullptr;
    std::vector<Mesh*> m_Meshes;
};
