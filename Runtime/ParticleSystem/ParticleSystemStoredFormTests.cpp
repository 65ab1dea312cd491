// Reading particle systems stored in older layouts through their own type trees, as the
// type-tree guided reader reads older files, and what a read that changes the scaling mode owes
// the emitter's transform.

#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"
#include "Runtime/ParticleSystem/TestFixtures/ParticleWorldTest.h"
#include "Runtime/Serialize/TestFixtures/TypeTreeReadHelpers.h"

#include <gtest/gtest.h>

namespace
{
// The initial module as version 1 stored it: the inherited velocity was one of its floats.
struct StoredInitialModule
{
    int version = 1;
    float inheritVelocity = 0.0f;

    static const char* GetTypeString() { return "InitialModule"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        bool enabled = true;
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        if (version <= 1)
            transfer.Transfer(inheritVelocity, "inheritVelocity");
    }
};

// The component's main settings in version 1 (a float start delay, no scaling mode) or 2; the
// fields left out keep what the system has (its game object among them).
struct StoredParticleSystem
{
    int version = 1;
    float lengthInSec = 3.0f;
    float startDelay = 0.0f;
    int32_t scalingMode = 0;            // version 2 only
    StoredInitialModule initial;

    static const char* GetTypeString() { return "ParticleSystem"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(lengthInSec, "lengthInSec");
        if (version <= 1)
            transfer.Transfer(startDelay, "startDelay");
        else
        {
            MinMaxCurve delay;
            delay.SetConstant(startDelay);
            transfer.Transfer(delay, "startDelay");
            transfer.Transfer(scalingMode, "scalingMode");
        }
        initial.version = version <= 1 ? 1 : 2;
        transfer.Transfer(initial, "InitialModule");
    }
};

class ParticleStoredFormTest : public ParticleWorldTest
{
};

TEST_F(ParticleStoredFormTest, VersionOneBecomesTheCurrentSettings)
{
    struct Case { const char* name; int version; float inherit; bool inheritEnabled; int scalingMode; };
    // Version 1 had no scaling mode: its systems scaled the emitter shape only (mode 2). A positive
    // inherited velocity becomes an enabled module of that constant; none leaves the module off.
    const Case cases[] = {
        {"version 1 inheriting velocity", 1, 0.75f, true, 2},
        {"version 1 not inheriting velocity", 1, 0.0f, false, 2},
        {"version 2 keeps its own values", 2, 0.75f, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StoredParticleSystem stored;
        stored.version = c.version;
        stored.startDelay = 2.5f;
        stored.initial.inheritVelocity = c.inherit;
        ParticleSystem& system = world->MakeSystem();
        ReadThroughStoredTypeTree(stored, system);
        const ParticleMainSettings& settings = system.GetSettings();
        EXPECT_FLOAT_EQ(3.0f, settings.lengthInSec);
        EXPECT_FLOAT_EQ(2.5f, settings.startDelay.scalar);
        EXPECT_EQ(kCurveStateConstant, settings.startDelay.minMaxState);
        EXPECT_FLOAT_EQ(2.5f, EvaluateMinMaxCurveAt(settings.startDelay, 0.0f, 0.5f));
        EXPECT_EQ(c.scalingMode, settings.scalingMode);
        const InheritVelocityModule& inherit = system.GetModules().inheritVelocity;
        EXPECT_EQ(c.inheritEnabled, inherit.GetEnabled());
        if (c.inheritEnabled)
        {
            EXPECT_EQ(kCurveStateConstant, inherit.GetCurve().minMaxState);
            EXPECT_FLOAT_EQ(0.75f, EvaluateMinMaxCurveAt(inherit.GetCurve(), 0.3f, 0.5f));
        }
    }
}

TEST_F(ParticleStoredFormTest, AReadThatChangesTheScalingModeTellsTheTransformAtTheEndOfTheNextUpdate)
{
    struct Case { const char* name; int stored; bool told; };
    // A new system scales by its local scale (mode 1).
    const Case cases[] = {{"hierarchy scaling read", 0, true}, {"the same mode read", 1, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StoredParticleSystem stored;
        stored.version = 2;
        stored.scalingMode = c.stored;
        ParticleSystem& system = world->MakeSystem();
        Transform& transform = *system.GetGameObject().QueryComponent<Transform>();
        ReadThroughStoredTypeTree(stored, system);
        transform.SetChangedFlag(false);
        UpdateImmediate(system, 0.1f);
        EXPECT_EQ(c.told, transform.GetChangedFlag());
        EXPECT_FALSE(system.GetState().scalingModeChanged);
        // The change is told once.
        transform.SetChangedFlag(false);
        UpdateImmediate(system, 0.1f);
        EXPECT_FALSE(transform.GetChangedFlag());
    }
}
}
