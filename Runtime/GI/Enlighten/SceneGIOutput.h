#pragma once

// The real-time GI output of the active scene, made once the scene has loaded: the systems of its
// GI scene mapping are loaded from the scene's GI data folder (the scene's folder, "GI", the
// scene's name: "Assets/Scenes/GI/Main" for "Assets/Scenes/Main.tolva"), each system atlas gets
// its "Tolva GI SystemTex RGBM" texture, every system's irradiance under the ambient environment
// is solved into its place in the atlas, and the atlas textures become the lightmap settings'
// real-time lightmaps. Purged and remade at every scene load; released when the engine shuts
// down. Main thread.

#include "Runtime/GI/Enlighten/RadiosityDataManager.h"

#include <vector>

class LightmapSettings;
class Texture2D;

class SceneGIOutput
{
public:
    ~SceneGIOutput();                                           // Clear

    // Loads the data of the settings' scene mapping from the folder, solves it into new atlas
    // textures and hands them to the settings. A system whose data does not load logs
    // "Failed loading system data for hash: 0x<hash>" and is left out.
    void Update(LightmapSettings& settings, const TolvaStr& dataFolder);
    void Clear();                                               // the atlas textures destroyed, the data released

    RadiosityDataManager&           GetRadiosityDataManager()   { return m_Data; }
    const std::vector<Texture2D*>&  GetAtlasTextures() const    { return m_Atlases; }

private:
    void DestroyAtlases();

    RadiosityDataManager    m_Data;
    std::vector<Texture2D*> m_Atlases;
};

// The GI data folder of a scene path.
TolvaStr GetSceneGIDataFolder(const TolvaStr& scenePath);
