#pragma once

// A development aid for real-time GI: a chosen GI renderer (picked by scripts, or cycled through
// on a timer) has a texture of its GI system drawn in the corner of the viewport after each
// camera has rendered, framed, with its real-time lightmap UV layout over it and its bounds as a
// wireframe box in the scene. Which texture is shown is the texture type (1 albedo, 2 emission,
// 3 irradiance, 4 directional, 7 input lighting). Main thread only.

#include "Runtime/Math/Rect.h"
#include "Runtime/Utilities/Hash128.h"

#include <vector>

class AABB;
class Object;
class Texture2D;
namespace Tolva { class Material; }

// The framed texture's rectangles on a screen: margin 1 and border 4; with scale > 0 the
// texture is fitted to the screen's height and width (trunc of (H - 10 + 0.5) x scale, and the
// height that (W - 10 + 0.5) x scale gives), else drawn at its own size.
void ComputeDebugTextureRects(int textureWidth, int textureHeight, int screenWidth, int screenHeight, float scale, RectInt& inner,
                              RectInt& outer);

class GIDebugVisualisation
{
public:
    typedef double (*Clock)();

    struct CycleEntry
    {
        int     rendererInstanceID;
        Hash128 systemHash;
    };

    static bool                     Exists();
    static GIDebugVisualisation&    Get();
    static void                     Create();           // the engine's initialisation
    static void                     Destroy();

    // The clock the cycling reads (the real-time clock unless a test steps its own).
    void    SetClock(Clock clock)                       { m_Clock = clock; }

    void    SetCycleMode(bool on);
    bool    GetCycleMode() const                        { return m_CycleMode; }
    void    SetPaused(bool paused)                      { m_Paused = paused; }
    bool    GetPaused() const                           { return m_Paused; }
    int     GetTextureType() const                      { return m_TextureType; }
    void    SetTextureType(int type)                    { m_TextureType = type; }
    void    CycleSkipInstances(int count);
    void    CycleSkipSystems(int count);
    // Drops the shown texture and its key.
    void    ResetRuntimeInputTextures();
    // After a camera rendered: the cycling step, then the selected renderer's texture drawn.
    void    Render();

    int                 GetSelectedRenderer() const     { return m_SelectedRenderer; }
    const Hash128&      GetSelectedSystem() const       { return m_SelectedSystem; }
    int                 GetCycleIndex() const           { return m_CycleIndex; }
    Texture2D*          GetDisplayedTexture() const     { return m_DisplayedTexture; }
    // The renderers of the scene mapping with their systems, a terrain once.
    static void         CollectEntries(std::vector<CycleEntry>& entries);

    GIDebugVisualisation() = default;
    ~GIDebugVisualisation();
    GIDebugVisualisation(const GIDebugVisualisation&) = delete;
    GIDebugVisualisation& operator=(const GIDebugVisualisation&) = delete;

private:
    void    Select(const std::vector<CycleEntry>& entries, int index);
    void    UpdateTexture();
    void    DestroyTexture();
    void    DrawForRenderer(Object& renderer, Texture2D& texture, float scale);

    int         m_SelectedRenderer = 0;
    int         m_TextureType = 3;
    Hash128     m_SelectedSystem;
    Hash128     m_CachedKey;
    Texture2D*  m_DisplayedTexture = nullptr;
    int         m_DisplayFilterMode = 0;
    bool        m_CycleMode = false;
    bool        m_Paused = false;
    int         m_CycleIndex = 0;
    float       m_CyclePeriod = 2.0f;
    double      m_NextCycleTime = 0.0;
    Clock       m_Clock;
};
