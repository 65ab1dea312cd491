#pragma once

// Draws the detail objects of one terrain for one camera: keeps one mesh per detail patch and
// render mode, built when first asked for, and each frame queues the ones near the camera and
// inside its view as one-frame mesh draws with the mode's material and the waving and camera
// values. It never draws by itself. Main thread only.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Terrain/DetailDatabase.h"

#include <cstdint>
#include <map>

class Camera;
class Mesh;
class TerrainData;
namespace Tolva { class Material; }

class DetailRenderer
{
public:
    struct PatchRecord
    {
        Mesh* mesh = nullptr;       // owned
        bool  visible = false;
        bool  empty = false;        // the patch has nothing of the mode
        bool  built = false;
        int   lastUsedFrame = 0;
        int   x = 0, y = 0;
    };
    typedef std::map<uint32_t, PatchRecord> PatchCache;

    DetailRenderer(PPtr<TerrainData> data, const Vector3f& terrainPosition);
    ~DetailRenderer();
    DetailRenderer(const DetailRenderer&) = delete;
    DetailRenderer& operator=(const DetailRenderer&) = delete;

    // Queues this frame's patch meshes with the camera: those within distance and inside the
    // view. With collect, only the patches around the camera are visited and the others' meshes
    // dropped; without it every patch keeps its meshes once built.
    void Render(Camera& camera, float distance, int layer, float density, bool collect);
    // Drops every cached mesh (the density or the heights changed).
    void ReloadAllDetails();
    // Drops the meshes of the patches the detail database marked changed.
    void RemoveDirtyPatches();

    // The terrain's lightmaps, kind 0 baked and 1 real-time, which every detail draw takes:
    // index 0xFFFF is none.
    void SetLightmapIndex(int kind, uint16_t index)         { m_LightmapIndices[kind] = index; }
    void SetLightmapST(int kind, const Vector4f& st)        { m_LightmapST[kind] = st; }

    const PatchCache& GetCache(int mode) const              { return m_Caches[mode]; }
    Tolva::Material* GetMaterial(int mode) const            { return m_Materials[mode]; }
    float GetWavingTime() const                             { return m_WavingTime; }
    int   GetFrame() const                                  { return m_Frame; }

private:
    PatchRecord& GetPatch(DetailDatabase& details, int x, int y, int mode, float density);
    static void Destroy(PatchRecord& record);
    void  ClearCaches();

    Tolva::Material* m_Materials[kDetailModeCount] = {};
    PPtr<TerrainData> m_TerrainData;
    Vector3f m_TerrainSize = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_Position;
    PatchCache m_Caches[kDetailModeCount];
    int   m_Frame = 0;
    float m_WavingTime = 0.0f;
    uint16_t m_LightmapIndices[2] = {0xFFFF, 0xFFFF};
    Vector4f m_LightmapST[2] = {Vector4f(1.0f, 1.0f, 0.0f, 0.0f), Vector4f(1.0f, 1.0f, 0.0f, 0.0f)};
};
