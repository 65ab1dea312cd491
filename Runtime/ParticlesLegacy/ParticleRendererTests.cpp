// The legacy particle renderer's settings, sheet frames, visibility and bounds beside an emitter.

#include "Runtime/ParticlesLegacy/TestFixtures/LegacyParticlesTestFixture.h"
#include "Runtime/Serialize/TestFixtures/TypeTreeReadHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Puts an emitter that spawns nothing and a renderer on one game object, so the particles in a
// test are the ones it hands to Place. With every size fixed at 0.5, the expected boxes can be
// worked out by hand.
class ParticleRendererTest : public LegacyParticlesTest
{
protected:
    void SetUp() override
    {
        // The base runs first because the components added below go on the game object it
        // prepares.
        LegacyParticlesTest::SetUp();
        emitter = &Add<EllipsoidParticleEmitter>();
        emitter->SetEmit(false);
        emitter->SetMinSize(0.5f);
        emitter->SetMaxSize(0.5f);
        renderer = &Add<ParticleRenderer>();
    }
    // Swaps the emitter's particles for one per position, then runs a 0.01 second emitter frame
    // before the renderer is asked for its box. A lifetime of 5 seconds keeps them alive through
    // that frame. No animator is attached, and the bounds test relies on the particles staying
    // where they were put even when a velocity is given.
    void Place(const std::vector<Vector3f>& positions, const Vector3f& velocity = Vector3f(0, 0, 0))
    {
        std::vector<ParticleEmitter::ScriptParticle> particles;
        for (const Vector3f& position : positions)
        {
            // Value initialisation zeroes the fields that are not set below.
            ParticleEmitter::ScriptParticle p = {};
            p.position = position;
            p.velocity = velocity;
            p.size = 0.5f;
            p.energy = 5.0f;
            p.startEnergy = 5.0f;
            particles.push_back(p);
        }
        emitter->ReplaceParticles(particles.data(), int(particles.size()));
        emitter->UpdateEmitterFrame(0.01f);
    }
    EllipsoidParticleEmitter* emitter = nullptr;
    ParticleRenderer* renderer = nullptr;
};

// In the first row a size of -1 becomes 0, an x count of 0 becomes 1 and cycles of -2 become 0.
// The second row mends just the y count, -7 to 1, and the third passes through unchanged, which
// shows that a size and cycles of 0 are legal.
TEST_F(ParticleRendererTest, ConsistencyMendsSizesTilesAndCycles)
{
    const struct
    {
        float maxSize;
        int xTile, yTile;
        float cycles;
        float expectedMaxSize;
        int expectedX, expectedY;
        float expectedCycles;
    } cases[] = {
        {-1.0f, 0, 1, -2.0f, 0.0f, 1, 1, 0.0f},
        {0.3f, 4, -7, 2.5f, 0.3f, 4, 1, 2.5f},
        {0.0f, 2, 3, 0.0f, 0.0f, 2, 3, 0.0f},
    };
    for (const auto& c : cases)
    {
        // Stored as given, negative or not, so the mended size expected below has to come from
        // CheckConsistency.
        renderer->SetMaxParticleSize(c.maxSize);
        // A null pointer with a count of 0 empties the frame list, so no case starts with the
        // frames of the one before.
        renderer->SetUVFrames(nullptr, 0);
        ParticleRenderer& r = *renderer;
        // the setters already hold tiles and cycles to their floors; the check holds the size
        r.SetUVAnimationCycles(c.cycles);
        r.SetUVAnimationXTile(c.xTile);
        r.SetUVAnimationYTile(c.yTile);
        r.CheckConsistency();
        EXPECT_FLOAT_EQ(c.expectedMaxSize, r.GetMaxParticleSize()) << c.maxSize;
        EXPECT_EQ(c.expectedX, r.GetUVAnimationXTile()) << c.xTile;
        EXPECT_EQ(c.expectedY, r.GetUVAnimationYTile()) << c.yTile;
        EXPECT_FLOAT_EQ(c.expectedCycles, r.GetUVAnimationCycles()) << c.cycles;
    }
}

TEST_F(ParticleRendererTest, TileChangesRebuildTheFramesAndTheSameCountDoesNot)
{
    renderer->SetUVAnimationXTile(0);
    EXPECT_EQ(1, renderer->GetUVAnimationXTile());
    renderer->SetUVAnimationXTile(4);
    renderer->SetUVAnimationYTile(2);
    // 4 columns by 2 rows.
    EXPECT_EQ(8u, renderer->GetUVFrames().size());

    // Three frames match neither the 8 of the current sheet nor the 4 of the next one, so the size
    // alone tells whether a rebuild took place.
    const Rectf three[3] = {Rectf(0, 0, 1, 1), Rectf(0.1f, 0.2f, 0.3f, 0.4f), Rectf(0.5f, 0.5f, 0.5f, 0.5f)};
    renderer->SetUVFrames(three, 3);
    renderer->SetUVAnimationXTile(4);               // unchanged: the given frames stay
    ASSERT_EQ(3u, renderer->GetUVFrames().size());
    EXPECT_FLOAT_EQ(0.3f, renderer->GetUVFrames()[1].width);
    renderer->SetUVAnimationYTile(1);               // changed: 4 by 1
    EXPECT_EQ(4u, renderer->GetUVFrames().size());
    renderer->SetUVAnimationXTile(1);               // a single frame is no sheet
    EXPECT_TRUE(renderer->GetUVFrames().empty());
    renderer->SetUVAnimationCycles(-3.0f);
    EXPECT_FLOAT_EQ(0.0f, renderer->GetUVAnimationCycles());
}

// Visibility is worked out inside UpdateRenderer, so the test calls it again after each change to
// the particles before looking at the flag.
TEST_F(ParticleRendererTest, VisibleOnlyWhileTheEmitterHasParticles)
{
    renderer->UpdateRenderer();
    EXPECT_FALSE(renderer->GetVisible());
    Place({Vector3f(1, 2, 3)});
    renderer->UpdateRenderer();
    EXPECT_TRUE(renderer->GetVisible());
    emitter->ClearParticles();
    renderer->UpdateRenderer();
    EXPECT_FALSE(renderer->GetVisible());
}

TEST_F(ParticleRendererTest, BoundsPadTheParticlesByTheLargestQuad)
{
    // World-space particles at the emitter standing at (10, 0, 0): the world box is the
    // particles' own, padded by 0.5 * 0.70710677 on each side.
    emitter->SetUseWorldSpace(true);
    gameObject->QueryComponentTransform()->SetPosition(Vector3f(10, 0, 0));
    // These two give a box centred on (1, 2, -1) with extents (1, 2, 1) before padding.
    Place({Vector3f(0, 0, 0), Vector3f(2, 4, -2)});
    renderer->UpdateRenderer();
    AABB world;
    renderer->GetWorldAABB(world);
    // Half the diagonal of a square of side 0.5, about 0.3536: the furthest a corner gets from the
    // centre however the quad is turned.
    const float pad = 0.5f * 0.70710677f;
    EXPECT_NEAR(1.0f, world.GetCenter().x, 1e-5f);
    EXPECT_NEAR(2.0f, world.GetCenter().y, 1e-5f);
    EXPECT_NEAR(-1.0f, world.GetCenter().z, 1e-5f);
    EXPECT_NEAR(1.0f + pad, world.GetExtent().x, 1e-5f);
    EXPECT_NEAR(2.0f + pad, world.GetExtent().y, 1e-5f);
    AABB local;
    renderer->GetLocalAABB(local);
    // The same box seen from the object: the world centre at x = 1 less the object's x of 10.
    EXPECT_NEAR(-9.0f, local.GetCenter().x, 1e-5f);

    // Trailing quads reach back along the velocity: 2 * 0.5 / 1 behind each particle.
    renderer->SetRenderMode(3);
    // World space is still on, so the particle sits at the world origin and the object's offset
    // plays no part.
    Place({Vector3f(0, 0, 0)}, Vector3f(1, 0, 0));
    renderer->UpdateRenderer();
    renderer->GetWorldAABB(world);
    // The trail adds to the side behind the motion alone: the minimum is 0 - 1 - 0.3536 = -1.3536,
    // while the maximum stays at the plain padding of 0.3536.
    EXPECT_NEAR(-1.0f - pad, world.GetMin().x, 1e-5f);
    EXPECT_NEAR(pad, world.GetMax().x, 1e-4f);
}

// The object stands at (5, 5, 5), so a zero box at the origin shows that the empty case does not
// fall back to the transform's position.
TEST_F(ParticleRendererTest, WithoutParticlesTheBoxIsEmptyAtTheOrigin)
{
    gameObject->QueryComponentTransform()->SetPosition(Vector3f(5, 5, 5));
    renderer->UpdateRenderer();
    AABB world;
    renderer->GetWorldAABB(world);
    EXPECT_EQ(Vector3f(0, 0, 0), world.GetCenter());
    EXPECT_EQ(Vector3f(0, 0, 0), world.GetExtent());
}

// Builds the type tree of the renderer and compares the end of its key list, leaving the base
// class's keys in front unchecked. Names, order and flags are part of the stored format, so a
// change in the renderer's Transfer shows up here.
TEST_F(ParticleRendererTest, SavesTheRendererKeysThenItsOwn)
{
    TypeTree tree;
    ProxyTransfer proxy(tree, kNoTransferInstructionFlags, nullptr, 0);
    renderer->VirtualRedirectTransfer(proxy);
    std::vector<std::string> names;
    std::vector<uint32_t> flags;
    for (size_t i = 0; i < tree.NodeCount(); ++i)
        if (tree.GetNode(i).m_Level == 1 || (tree.GetNode(i).m_Level == 2 && names.size() > 0 && names.back() == "UV Animation"))
        {
            // A nested node is taken only directly after "UV Animation". Once "x Tile" is the last
            // name the condition fails for "y Tile" and "cycles", which is why the expected list
            // ends at "x Tile".
            names.push_back(tree.GetString(tree.GetNode(i).m_Name));
            flags.push_back(tree.GetNode(i).m_MetaFlag);
        }
    const std::vector<std::string> tail = {"m_CameraVelocityScale", "m_StretchParticles", "m_LengthScale", "m_VelocityScale",
                                           "m_MaxParticleSize", "UV Animation", "x Tile"};
    // Has to stop the test on failure, since the unsigned subtraction below would wrap around.
    ASSERT_GE(names.size(), tail.size());
    const size_t first = names.size() - tail.size();
    EXPECT_EQ(tail, std::vector<std::string>(names.begin() + long(first), names.end()));
    // The sheet itself carries no flag; 0x800 sits on the fields inside it.
    const uint32_t expectedFlags[] = {0, 0x800, 0x800, 0, 0, 0, 0x800};
    for (size_t i = 0; i < tail.size(); ++i)
        EXPECT_EQ(expectedFlags[i], flags[first + i]) << tail[i];
    EXPECT_EQ(2, tree.GetNode(0).m_Version);
    EXPECT_EQ(std::string("ParticleRenderer"), tree.GetString(tree.GetNode(0).m_Type));
}

// A renderer's sheet as the first version stored it (columns only) and as the second does.
struct StoredSheet
{
    // Unlike the renderer's defaults of 1, 1 and 1, so a field that was not read gives itself
    // away.
    int xTile = 3, yTile = 2;
    float cycles = 4.0f;
    static const char* GetTypeString() { return "UVAnimation"; }
    static bool MightContainPPtr() { return false; }
    static bool AllowTransferOptimization() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(xTile, "x Tile");
        transfer.Transfer(yTile, "y Tile");
        transfer.Transfer(cycles, "cycles");
    }
};

// Writes the render mode and the sheet under the renderer's type name, in either layout. The
// remaining keys are absent from the data.
struct StoredRenderer
{
    int version = 1;
    int renderMode = 4;
    StoredSheet sheet;
    static const char* GetTypeString() { return "ParticleRenderer"; }
    static bool MightContainPPtr() { return false; }
    static bool AllowTransferOptimization() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(renderMode, "m_StretchParticles");
        // Mirrors the branch in the renderer's Transfer: version 1 is a bare integer under its own
        // key, version 2 a nested struct.
        if (version == 1)
            transfer.Transfer(sheet.xTile, "m_AnimatedTextureCount");
        else
            transfer.Transfer(sheet, "UV Animation");
    }
};

// Version 1 data brings 3 columns and leaves rows and cycles at their defaults of 1, hence 3
// frames. Version 2 brings 3 by 2 tiles and 4 cycles, hence 6.
TEST_F(ParticleRendererTest, VersionOneStoredOnlyTheColumnCount)
{
    const struct
    {
        int version;
        int xTile, yTile;
        float cycles;
        size_t frames;
    } cases[] = {{1, 3, 1, 1.0f, 3}, {2, 3, 2, 4.0f, 6}};
    for (const auto& c : cases)
    {
        StoredRenderer stored;
        stored.version = c.version;
        ParticleRenderer& loaded =
            *static_cast<ParticleRenderer*>(Object::Produce(ParticleRenderer::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        ReadThroughStoredTypeTree(stored, loaded);
        // The frames are not among the transferred fields; this call builds them from the tiles
        // just read.
        loaded.AwakeFromLoad(kDefaultAwakeFromLoad);
        EXPECT_EQ(4, loaded.GetRenderMode()) << c.version;
        EXPECT_EQ(c.xTile, loaded.GetUVAnimationXTile()) << c.version;
        EXPECT_EQ(c.yTile, loaded.GetUVAnimationYTile()) << c.version;
        EXPECT_EQ(c.cycles, loaded.GetUVAnimationCycles()) << c.version;
        EXPECT_EQ(c.frames, loaded.GetUVFrames().size()) << c.version;
        // Produced on its own rather than added to the fixture's game object, so the test destroys
        // it.
        DestroySingleObject(&loaded);
    }
}
}
