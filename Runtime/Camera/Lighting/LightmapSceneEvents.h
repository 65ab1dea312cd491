#pragma once

// How scene loads and unloads reach the lightmap settings: an additive load splices its scene's
// lightmaps and GI scene mapping into the active settings and offsets its renderers' lightmap
// indices; any other load makes the scene's own settings the owner of all of its lightmaps and
// systems; an unload takes the scene's lightmaps and systems out and renumbers the renderers that
// index lightmaps or atlases after them. Registered at engine start, removed at shutdown. Main thread.

class AwakeFromLoadQueue;
class TolvaScene;

// The scene-load handler: scene, the objects it loaded, the loading mode.
void LightmapSettingsSceneLoaded(TolvaScene* scene, AwakeFromLoadQueue& loaded, int mode);
// The scene-unload handler: the scene's handle.
void LightmapSettingsSceneUnloaded(int sceneHandle);
// Moves every renderer of the renderer scene, pending ones brought in first
// (RenumberLightmapIndices); nothing when both deltas are 0.
void RenumberRendererLightmapIndices(int firstIndex, int delta, int firstAtlas, int atlasDelta);
