#pragma once

// The process's reflection-probe manager, as far as objects outside every probe need it: the
// default reflection (the render settings' custom cube map or the reflection generated from
// the sky) with its intensity, and the sample that describes it to the render loops. Main thread
// only.

#include "Runtime/BaseClasses/PPtr.h"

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

private:
    PPtr<Texture> m_DefaultReflection;
    float m_DefaultIntensity = 1.0f;
};

ReflectionProbes& GetReflectionProbes();

// The cube map, or the built-in black cube when it is null (null before the built-in textures
// exist).
const Texture* GetCubemapOrBlackCube(const Texture* cubemap);
