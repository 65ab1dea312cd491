#pragma once

// The solver's tuning values as the 2D settings last pushed them (angles in radians). Debian's
// Box2D compiles its own values in, so its solver keeps those: these are what the settings and
// scripts read back, and the two that Box2D takes per shape reach it that way. The skin radius
// of polygon and edge shapes follows the linear slop when they are built, and the restitution
// threshold follows the velocity threshold on every fixture and contact.

struct Physics2DTuning
{
    float linearSlop = 0.01f;
    float velocityThreshold = 1.0f;
    float maxLinearCorrection = 0.2f;
    float maxAngularCorrection = 0.13962635f;       // 8 degrees
    float maxTranslation = 100.0f;
    float maxTranslationSquared = 10000.0f;
    float maxRotation = 157.07964f;
    float maxRotationSquared = float(double(157.07964f) * double(157.07964f));
    float baumgarte = 0.2f;
    float toiBaumgarte = 0.75f;
    float timeToSleep = 0.5f;
    float linearSleepTolerance = 0.01f;
    float angularSleepTolerance = 0.034906588f;     // 2 degrees
};

extern Physics2DTuning gPhysics2DTuning;
