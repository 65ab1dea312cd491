// The legacy mesh particle emitter's settings and saved layout, and the mesh filter beside it
// keeping the emitter on the filter's mesh.

#include "Runtime/ParticlesLegacy/MeshParticleEmitter.h"

#include "Runtime/Graphics/Meshes/MeshRenderer.h"
#include "Runtime/Graphics/TestFixtures/MeshFilterTestFixture.h"
#include "Runtime/Serialize/TestFixtures/TypeTreeReadHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// RegisterFilterClasses takes one function, so the two set-ups are joined here. The emitter's call
// is what gives the mesh filter its way to the emitter's mesh, and the tests below that hand a
// mesh over rest on it.
void InitializeFilterAndEmitter()
{
    MeshFilter::InitializeClass();
    MeshParticleEmitter::InitializeClass();
}

class MeshParticleEmitterTest : public MeshFilterTest
{
protected:
    // This static hides the inherited one, and gtest calls only the fixture's own, so MeshTest's
    // set-up runs because it is called here by name.
    static void SetUpTestSuite()
    {
        MeshTest::SetUpTestSuite();
        MeshParticleEmitter::RegisterClassA();
        RegisterFilterClasses(&InitializeFilterAndEmitter);
    }
};

// Class 88 is the abstract base emitter, so an emitter of class 87 must derive from it while
// producing 88 itself gives null. An instance ID of 0 means that no mesh is set.
TEST_F(MeshParticleEmitterTest, ANewEmitterHasTheDocumentedSettings)
{
    MeshParticleEmitter& emitter = Add<MeshParticleEmitter>();
    EXPECT_EQ(87, emitter.GetClassID());
    EXPECT_TRUE(emitter.IsDerivedFrom(88));
    EXPECT_EQ(0.1f, emitter.GetMinSize());
    EXPECT_EQ(0.1f, emitter.GetMaxSize());
    EXPECT_EQ(3.0f, emitter.GetMinEnergy());
    EXPECT_EQ(3.0f, emitter.GetMaxEnergy());
    EXPECT_EQ(50.0f, emitter.GetMinEmission());
    EXPECT_EQ(50.0f, emitter.GetMaxEmission());
    EXPECT_EQ(0.05f, emitter.GetEmitterVelocityScale());
    EXPECT_TRUE(emitter.GetUseWorldSpace());
    EXPECT_TRUE(emitter.GetEnabled());
    EXPECT_TRUE(emitter.GetEmit());
    EXPECT_FALSE(emitter.GetOneShot());
    EXPECT_FALSE(emitter.GetInterpolateTriangles());
    EXPECT_FALSE(emitter.GetSystematic());
    EXPECT_EQ(0, emitter.GetNextVertex());
    EXPECT_EQ(0, emitter.GetMesh().GetInstanceID());
    EXPECT_EQ(nullptr, Object::Produce(88, 0, kMemBaseObject, kObjectCreateDefault)) << "the base emitter is abstract";
}

TEST_F(MeshParticleEmitterTest, SavesTheEmitterKeysThenItsOwn)
{
    MeshParticleEmitter& emitter = Add<MeshParticleEmitter>();
    TypeTree tree;
    // The proxy transfer records the layout into the tree, so the key order can be read back
    // without any stored data.
    ProxyTransfer proxy(tree, kNoTransferInstructionFlags, nullptr, 0);
    emitter.VirtualRedirectTransfer(proxy);
    std::vector<std::string> names;
    // Level 0 is the root and deeper levels are the parts of a field, such as the components of a
    // vector, so only level 1 holds the emitter's direct keys.
    for (size_t i = 0; i < tree.NodeCount(); ++i)
        if (tree.GetNode(i).m_Level == 1)
            names.push_back(tree.GetString(tree.GetNode(i).m_Name));
    // The base class transfers first, which puts its keys ahead of the five that start at
    // m_InterpolateTriangles. Moving a Transfer call changes the saved layout and fails here.
    const std::vector<std::string> expected = {"m_GameObject", "m_Enabled", "m_Emit", "minSize", "maxSize", "minEnergy", "maxEnergy",
                                               "minEmission", "maxEmission", "worldVelocity", "localVelocity", "rndVelocity",
                                               "emitterVelocityScale", "tangentVelocity", "angularVelocity", "rndAngularVelocity",
                                               "rndRotation", "Simulate in Worldspace?", "m_OneShot", "m_InterpolateTriangles",
                                               "m_Systematic", "m_MinNormalVelocity", "m_MaxNormalVelocity", "m_Mesh"};
    EXPECT_EQ(expected, names);
    EXPECT_EQ(2, tree.GetNode(0).m_Version);
    EXPECT_EQ(std::string("MeshParticleEmitter"), tree.GetString(tree.GetNode(0).m_Type));
}

// An emitter's settings as an older version stored them.
struct StoredEmitter
{
    int version = 1;
    float minSize = 0.5f;
    float emitterVelocityScale = 2.0f;
    bool systematic = true;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version goes into the stored type tree, where the emitter's read finds it and
        // chooses whether to convert the velocity scale.
        transfer.SetVersion(version);
        transfer.Transfer(minSize, "minSize");
        transfer.Transfer(emitterVelocityScale, "emitterVelocityScale");
        transfer.Transfer(systematic, "m_Systematic");
        transfer.Align();
    }
    // Same root type name as the emitter saves, so the stored tree stands for one of its own.
    static const char* GetTypeString() { return "MeshParticleEmitter"; }
    static bool MightContainPPtr() { return false; }
    static bool AllowTransferOptimization() { return false; }
};

// Both cases store a scale of 2. Version 1 is divided by 40 on reading, 2 / 40 = 0.05, while
// version 2 is taken as it is. The size and the systematic flag must come through unchanged in
// both.
TEST_F(MeshParticleEmitterTest, VersionOneStoredTheEmittersShareOfItsMovementFortyTimesLarger)
{
    const struct
    {
        int version;
        float scale;
    } cases[] = {{1, 0.05f}, {2, 2.0f}};
    for (const auto& c : cases)
    {
        StoredEmitter stored;
        stored.version = c.version;
        // A new emitter for each case, so that no value read in the first can satisfy the second.
        // It sits on no game object and is therefore destroyed by hand at the end of the loop.
        MeshParticleEmitter& emitter =
            *static_cast<MeshParticleEmitter*>(Object::Produce(MeshParticleEmitter::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        ReadThroughStoredTypeTree(stored, emitter);
        EXPECT_EQ(c.scale, emitter.GetEmitterVelocityScale()) << c.version;
        EXPECT_EQ(0.5f, emitter.GetMinSize()) << c.version;
        EXPECT_TRUE(emitter.GetSystematic()) << c.version;
        DestroySingleObject(&emitter);
    }
}

// Each change on the filter must reach both neighbours without a frame or an awake in between.
// Clearing the instantiated mesh leaves them with none: they do not fall back to the first mesh.
TEST_F(MeshParticleEmitterTest, TheFilterHandsItsMeshToTheEmitterAndTheRenderer)
{
    Mesh& first = NewQuad();
    Mesh& second = NewQuad();
    MeshFilter& filter = Add<MeshFilter>();
    MeshParticleEmitter& emitter = Add<MeshParticleEmitter>();
    MeshRenderer& renderer = Add<MeshRenderer>();
    filter.SetSharedMesh(&first);
    EXPECT_EQ(first.GetInstanceID(), emitter.GetMesh().GetInstanceID());
    EXPECT_EQ(&first, renderer.GetCachedMesh());
    filter.SetInstantiatedMesh(&second);
    EXPECT_EQ(second.GetInstanceID(), emitter.GetMesh().GetInstanceID());
    filter.SetInstantiatedMesh(nullptr);
    EXPECT_EQ(0, emitter.GetMesh().GetInstanceID());
    EXPECT_EQ(0, renderer.GetSharedMesh().GetInstanceID());
}

// The filter already has its mesh and is not touched again, so the emitter can only get it through
// being added.
TEST_F(MeshParticleEmitterTest, AnEmitterAddedLaterGetsTheFiltersMeshAtOnce)
{
    Mesh& mesh = NewQuad();
    MeshFilter& filter = Add<MeshFilter>();
    filter.SetSharedMesh(&mesh);
    MeshParticleEmitter& emitter = Add<MeshParticleEmitter>();
    EXPECT_EQ(mesh.GetInstanceID(), emitter.GetMesh().GetInstanceID());
}

TEST_F(MeshParticleEmitterTest, AwakingTheFilterPutsTheEmitterBackOnTheFiltersMesh)
{
    Mesh& filtered = NewQuad();
    Mesh& other = NewQuad();
    MeshFilter& filter = Add<MeshFilter>();
    MeshParticleEmitter& emitter = Add<MeshParticleEmitter>();
    filter.SetSharedMesh(&filtered);
    // Set directly on the emitter, past the filter, so the two now disagree until the filter
    // awakes and its own mesh wins.
    emitter.SetMesh(&other);
    filter.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(filtered.GetInstanceID(), emitter.GetMesh().GetInstanceID());
}

}
