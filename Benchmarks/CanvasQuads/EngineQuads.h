#pragma once

// The engine's way: the engine started on the OpenGL 4.5 core device (Benchmarks/Common/
// OffscreenEngine.h) with the UI module, one overlay canvas holding one canvas renderer per quad
// (a quad mesh, the UI/Default material, the quad's colour); a frame clears, rebuilds the canvas
// where it is dirty and draws it as the canvas manager draws the overlays of display 0.

#include <cstdint>
#include <string>
#include <vector>

class Canvas;
class CanvasManager;
class CanvasRenderer;
namespace Tolva { class Material; }

class EngineQuads
{
public:
    // An empty string, or what failed.
    std::string Start();
    // With a rebuild every renderer's colour changes first.
    void DrawFrame();
    // The back buffer, RGBA rows from the bottom.
    std::vector<uint8_t> ReadFrame();
    void SetRebuild(bool rebuild) { m_Rebuild = rebuild; }

private:
    Tolva::Material* m_Material = nullptr;
    Canvas* m_Canvas = nullptr;
    CanvasManager* m_Manager = nullptr;
    std::vector<CanvasRenderer*> m_Renderers;
    bool m_Rebuild = false;
    int m_Frame = 0;
};
