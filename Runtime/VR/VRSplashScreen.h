#pragma once

// The splash a headset shows while the player's first scene loads behind it: a camera of its
// own looking at the splash's quads (the game's VR splash image, else the built-in cube and word
// images), kept for at least its duration and until the first scene has loaded; only then is
// the scene let in, its load replacing the splash's objects with the scene's. A splash without
// its images still keeps its time, with the quads it lacks missing. Main thread only.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

class PreloadManagerOperation;
class VRDevice;

// Where a splash gets the first scene's load and its clock.
struct VRSplashSources
{
    // Starts the first scene's load with its activation held back: the operation (the caller
    // holds its reference), null with the reason logged when it cannot start.
    PreloadManagerOperation* (*loadFirstScene)();
    double (*realtime)();    // seconds, never going back
};
// The player's: the first scene through the preload thread, the steady clock.
const VRSplashSources& GetPlayerSplashSources();

class VRSplashScreen
{
public:
    static const float kDuration;           // seconds
    static const ColorRGBAf kBackground;    // behind the built-in images

    // The camera "camera" in the background colour (transparent black behind the game's own
    // image), cleared once, the device started, and the root "SplashRootObject" at the position
    // ahead of it with the scale, then left where it is in the world.
    VRSplashScreen(VRDevice& device, float duration, const ColorRGBAf& background, const Vector3f& position, float scale,
                   const VRSplashSources& sources);
    // Lets a first scene still held back in: the game goes on without the splash.
    ~VRSplashScreen();
    VRSplashScreen(const VRSplashScreen&) = delete;
    VRSplashScreen& operator=(const VRSplashScreen&) = delete;

    // Starts the first scene's load behind the splash; false when it cannot start.
    bool StartLoading();
    // One frame of the splash: the quads and the clock on the first; once the time is up and
    // the scene has loaded the quads are hidden, and from the frame after that the scene is let
    // in. True once the scene is in (or the splash's camera is gone, or no load was started):
    // the splash is over.
    bool Update();

    bool AreQuadsVisible() const { return m_QuadsVisible; }
    int GetCameraObjectID() const { return m_CameraObject; }
    int GetRootObjectID() const { return m_RootObject; }

private:
    void BuildQuads();
    void AddQuad(int imageID, const Vector3f& localPosition, const Vector3f& localScale, int slot);

    VRSplashSources m_Sources;
    int m_CameraObject;                     // game object instance IDs
    int m_RootObject;
    PreloadManagerOperation* m_Loading;     // the first scene's load; one reference held
    double m_StartTime;
    bool m_QuadsVisible;
    bool m_Started;
    float m_Duration;
    int m_QuadMaterials[2];                 // instance IDs of the quads' own materials
};
