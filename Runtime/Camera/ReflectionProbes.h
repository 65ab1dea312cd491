#pragma once

// The process's reflection-probe manager, as far as objects outside every probe need it: the
// default reflection (the render settings' custom cube map or the reflection generated from
// the sky) with its intensity, and the sample that describes it to the render loops. Main thread
// only.

#include "Runtime/BaseClasses/PPtr.h"

class Camera;
class RenderTexture;
class Texture;
struct ReflectionProbeSample;

class ReflectionProbes
{
public:
    // Stores the default cube map (null for none) and its intensity and rebuilds the default
    // sample.
    void SetDefaultReflection(Texture* cubemap, float intensity);
    Texture* GetDefaultReflection() const;      // null when none is set or it is gone
    float GetDefaultReflectionIntensity() const { return m_DefaultIntensity; }
    // Both probes of the sample describe the default reflection: over all space, its cube (the
    // black cube without one, texture 0 before that exists) with its decode values at the default intensity, no box projection.
    void GetDefaultSample(ReflectionProbeSample& sample) const;

    // The sky alone (the render settings' skybox, no renderers) captured into a cube of the
    // resolution with mips and filtered as a probe's capture is: its first mip blurred, then the
    // rest blurred and convolved. The same texture is drawn again on every call; null when the
    // device cannot render it. SkyboxReflection: the last one drawn.
    Texture* RenderSkyboxReflection(int resolution);
    Texture* GetSkyboxReflection() const;

private:
    Camera* GetCamera();                        // the hidden capture camera, made on first use
    bool    PrepareSkyTextures(int resolution);

    PPtr<Texture> m_DefaultReflection;
    float m_DefaultIntensity = 1.0f;
    PPtr<Camera> m_Camera;
    PPtr<RenderTexture> m_SkyCapture;           // the filtered sky; both kept for the run
    PPtr<RenderTexture> m_SkyWork;              // the convolution's work texture
};

ReflectionProbes& GetReflectionProbes();

// The cube map, or the built-in black cube when it is null (null before the built-in textures
// exist).
const Texture* GetCubemapOrBlackCube(const Texture* cubemap);
