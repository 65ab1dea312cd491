/*
 * Defaults the start delay to zero and clamps duration, delay and speed, rebuilding the delay's
 * polynomial forms after its scalar.
 */
#include "Runtime/ParticleSystem/ParticleSystemSettings.h"

ParticleMainSettings::ParticleMainSettings()
{
    startDelay.SetConstant(0.0f);
}

void ParticleMainSettings::CheckConsistency()
{
    lengthInSec = std::clamp(lengthInSec, 0.1f, 100000.0f);
    startDelay.scalar = std::max(startDelay.scalar, 0.0f);
    startDelay.BuildPolynomialForms();
    speed = std::max(speed, 0.0f);
}
