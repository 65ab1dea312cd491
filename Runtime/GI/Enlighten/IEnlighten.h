#pragma once

// The real-time GI module's interface (GetIEnlighten/SetIEnlighten): what the lightmap settings,
// the renderer animation binding and the script bindings ask of real-time GI. Main thread.

#include "Runtime/Math/Color.h"
#include "Runtime/Utilities/TolvaString.h"

class IEnlighten
{
public:
    virtual ~IEnlighten() {}
    // Every material of the renderer emits the colour without any rendering; false when the
    // renderer has no system or the system no data.
    virtual bool SetEmissive(int rendererInstanceID, const ColorRGBAf& colour) = 0;
    // Schedules the renderer's system for an albedo and emission update; false without one.
    virtual bool UpdateMaterialsForRenderer(int rendererInstanceID) = 0;
    // Brings the kit in line with the lightmap settings' scene mapping, loading what is missing
    // from the folder (empty: nothing is loaded).
    virtual void UpdateSceneSystems(const TolvaStr& folder) = 0;
    virtual void OnSceneLoaded(int sceneHandle) = 0;
    virtual void UpdateAllMaterials() = 0;
};
