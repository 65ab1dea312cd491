#pragma once

// The modules of a particle system after its initial, shape and emission modules, in the order
// the system saves them. The update jobs run the per-step ones (ParticleSystemUpdate.cpp); the
// geometry jobs apply the drawing ones (colour, size and texture sheet) to each frame's copies.

#include "Runtime/ParticleSystem/Modules/ClampVelocityModule.h"
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/ParticleSystem/Modules/ColorModule.h"
#include "Runtime/ParticleSystem/Modules/ExternalForcesModule.h"
#include "Runtime/ParticleSystem/Modules/ForceModule.h"
#include "Runtime/ParticleSystem/Modules/InheritVelocityModule.h"
#include "Runtime/ParticleSystem/Modules/RotationModule.h"
#include "Runtime/ParticleSystem/Modules/SizeModule.h"
#include "Runtime/ParticleSystem/Modules/SubModule.h"
#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include "Runtime/ParticleSystem/Modules/VelocityModule.h"

struct ParticleSystemModules
{
    SizeModule            size;
    RotationModule        rotation;
    ColorModule           color;
    UVModule              uv;
    VelocityModule        velocity;
    InheritVelocityModule inheritVelocity;
    ForceModule           force;
    ExternalForcesModule  externalForces;
    ClampVelocityModule   clampVelocity;
    SizeBySpeedModule     sizeBySpeed;
    RotationBySpeedModule rotationBySpeed;
    ColorBySpeedModule    colorBySpeed;
    CollisionModule       collision;
    SubModule             sub;

    bool AnyRotationEnabled() const     { return rotation.GetEnabled() || rotationBySpeed.GetEnabled(); }
    bool AnySeparateRotationAxes() const
    {
        return (rotation.GetEnabled() && rotation.GetSeparateAxes()) || (rotationBySpeed.GetEnabled() && rotationBySpeed.GetSeparateAxes());
    }

    // Each module as a node named after its class, each followed by its consistency step.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(size, "SizeModule");
        transfer.Transfer(rotation, "RotationModule");
        transfer.Transfer(color, "ColorModule");
        transfer.Transfer(uv, "UVModule");
        uv.CheckConsistency();
        transfer.Transfer(velocity, "VelocityModule");
        transfer.Transfer(inheritVelocity, "InheritVelocityModule");
        transfer.Transfer(force, "ForceModule");
        transfer.Transfer(externalForces, "ExternalForcesModule");
        transfer.Transfer(clampVelocity, "ClampVelocityModule");
        clampVelocity.CheckConsistency();
        transfer.Transfer(sizeBySpeed, "SizeBySpeedModule");
        sizeBySpeed.CheckConsistency();
        transfer.Transfer(rotationBySpeed, "RotationBySpeedModule");
        rotationBySpeed.CheckConsistency();
        transfer.Transfer(colorBySpeed, "ColorBySpeedModule");
        colorBySpeed.CheckConsistency();
        transfer.Transfer(collision, "CollisionModule");
        collision.CheckConsistency();
        transfer.Transfer(sub, "SubModule");
    }
};
