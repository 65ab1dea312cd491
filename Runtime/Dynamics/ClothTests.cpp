// Cloth components: on the recording kit the settings' checks and what the component hands to
// the kit cloth; on Bullet that a sheet fixed along one row hangs below its rest pose.

#include "Runtime/Dynamics/TestFixtures/ColliderTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// An n × n grid mesh 1 apart in the XZ plane, normals up; row r at z = r.
Mesh& NewGrid(std::vector<int>& keep, int n)
{
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    mesh->Reset();
    mesh->AwakeFromLoad(kDefaultAwakeFromLoad);
    // The ID goes into the caller's list, which for NewCloth is the fixture's m_Objects.
    keep.push_back(mesh->GetInstanceID());
    std::vector<Vector3f> positions, normals;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
        {
            positions.emplace_back(float(c), 0.0f, float(r));
            normals.emplace_back(0.0f, 1.0f, 0.0f);
        }
    std::vector<uint32_t> indices;
    for (int r = 0; r + 1 < n; ++r)
        for (int c = 0; c + 1 < n; ++c)
        {
            // Each cell has corners a and b in its row and d and e in the next. In a 3 × 3 grid
            // the first cell has a = 0, b = 1, d = 3, e = 4 and gives triangles (0, 3, 1) and (1,
            // 3, 4), both facing up. A grid has 2(n - 1)² triangles: 8 for n = 3 and 32 for n = 5.
            const uint32_t a = uint32_t(r * n + c), b = a + 1, d = a + uint32_t(n), e = d + 1;
            indices.insert(indices.end(), {a, d, b, b, d, e});
        }
    EXPECT_TRUE(mesh->SetVertices(positions.data(), positions.size()));
    mesh->SetNormals(normals.data(), normals.size());
    mesh->SetSubMeshCount(1, false);
    EXPECT_TRUE(mesh->SetIndices(indices.data(), indices.size(), 0, kPrimitiveTriangles));
    mesh->RecalculateBounds();
    return *mesh;
}

// The fixture is a parameter so that the same helpers serve the recording kit and Bullet. As Base
// is a dependent type, its members are reached through this->.
template<class Base>
class ClothTestBase : public Base
{
protected:
    // A game object with a renderer of an n × n grid and a cloth (the cloth built at once).
    Tolva::Cloth& NewCloth(int n = 3, Mesh** made = nullptr)
    {
        Tolva::GameObject& object = this->NewGameObject("Sheet");
        SkinnedMeshRenderer& renderer = this->template Add<SkinnedMeshRenderer>(object);
        Mesh& mesh = NewGrid(this->m_Objects, n);
        // The mesh must be on the renderer before the cloth is added, because adding awakes the
        // cloth and it is built from this mesh.
        renderer.SetMesh(&mesh);
        if (made != nullptr)
            *made = &mesh;
        return this->template Add<Tolva::Cloth>(object);
    }
    // The skinned vertices of the grid mesh at rest: position and normal per vertex.
    struct Skinned
    {
        std::vector<Vector3f> data;                 // position, normal, ...
        // Two vectors of three 4-byte floats make 24 bytes per vertex, and the normals start one
        // vector after the positions.
        int stride = 24;
        Skinned(int n)
        {
            for (int r = 0; r < n; ++r)
                for (int c = 0; c < n; ++c)
                {
                    data.emplace_back(float(c), 0.0f, float(r));
                    data.emplace_back(0.0f, 1.0f, 0.0f);
                }
        }
        void* Positions() { return data.data(); }
        void* Normals()   { return data.data() + 1; }
        // WriteBackVertices writes into this same storage, so after it this returns the cloth's
        // result and no longer the rest pose.
        Vector3f Position(int i) const { return data[size_t(i) * 2]; }
    };
};

typedef ClothTestBase<RecordedColliderTest> RecordedClothTest;
typedef ClothTestBase<BulletColliderTest> BulletClothTest;

TEST_F(RecordedClothTest, SettingsAreCheckedAndReachTheKitCloth)
{
    Tolva::Cloth& cloth = NewCloth();
    ASSERT_NE(nullptr, cloth.GetKitCloth());
    // Drops the calls made while the cloth was built, leaving the record to the setters.
    m_Kit->ClearCalls();
    struct Case
    {
        const char* what;
        void (*set)(Tolva::Cloth&);
        const char* message;                        // null: none
        const char* call;
    };
    // The cases run in order on one cloth and build on each other. The refused 0 shows stiffness 1
    // because that was the value before it, and the 0.5 of the third case is what the check after
    // the loop finds. The lambdas capture nothing, so they convert to plain function pointers.
    const Case cases[] = {
        {"stretching 0 is refused, the last value kept", [](Tolva::Cloth& c) { c.SetStretchingStiffness(0.0f); },
         "value must be greater than 0", "SetStretchConfig cloth#1 phase 0 stiffness 1"},
        {"stretching 1.5 becomes 1", [](Tolva::Cloth& c) { c.SetStretchingStiffness(1.5f); }, "value must be smaller than or equal to 1",
         "SetStretchConfig cloth#1 phase 1 stiffness 1"},
        {"stretching 0.5", [](Tolva::Cloth& c) { c.SetStretchingStiffness(0.5f); }, nullptr,
         "SetStretchConfig cloth#1 phase 0 stiffness 0.5"},
        {"bending -1 becomes 0", [](Tolva::Cloth& c) { c.SetBendingStiffness(-1.0f); }, "value must be greater than or equal to 0",
         "SetStretchConfig cloth#1 phase 2 stiffness 0"},
        {"damping 2 becomes 1", [](Tolva::Cloth& c) { c.SetDamping(2.0f); }, "value must be smaller than or equal to 1",
         "SetDampingCoefficient cloth#1 (1 1 1)"},
        {"solver frequency 0 becomes 1", [](Tolva::Cloth& c) { c.SetSolverFrequency(0); }, "value must be greater than or equal to 1",
         "SetSolverFrequency cloth#1 1"},
        {"collision mass scale -1 becomes 0", [](Tolva::Cloth& c) { c.SetCollisionMassScale(-1.0f); },
         "value must be greater than or equal to 0", "SetCollisionMassScale cloth#1 0"},
        {"sleep threshold -1 becomes 0", [](Tolva::Cloth& c) { c.SetSleepThreshold(-1.0f); }, "value must be greater than or equal to 0",
         "SetSleepLinearVelocity cloth#1 0"},
        {"gravity off", [](Tolva::Cloth& c) { c.SetUseGravity(false); }, nullptr, "SetClothActorFlag cloth#1 2 1"},
        {"swept contact off", [](Tolva::Cloth& c) { c.SetUseContinuousCollision(false); }, nullptr, "SetClothFlag cloth#1 2 0"},
        {"inertia", [](Tolva::Cloth& c) { c.SetWorldAccelerationScale(0.25f); }, nullptr, "SetInertiaScale cloth#1 0.25"},
    };
    for (const Case& c : cases)
    {
        // Several cases share a message, and console lines add up over the test, so only the
        // increase by one is checked.
        const size_t before = c.message != nullptr ? ConsoleLinesContaining(c.message) : 0;
        // The record is emptied for each case, so that a matching call must come from this setter
        // and not from an earlier one.
        m_Kit->ClearCalls();
        c.set(cloth);
        if (c.message != nullptr)
        {
            EXPECT_EQ(before + 1, ConsoleLinesContaining(c.message)) << c.what;
        }
        EXPECT_TRUE(m_Kit->Called(c.call)) << c.what << ": " << c.call;
    }
    // The values kept by the component must agree with what the kit was sent: the accepted 0.5,
    // and the frequency 0 raised to 1.
    EXPECT_EQ(0.5f, cloth.GetStretchingStiffness());
    EXPECT_EQ(1u, cloth.GetSolverFrequency());
}

TEST_F(RecordedClothTest, TheMeshBecomesAFabricAndACloth)
{
    // 3 × 3 grid: 9 particles, 8 triangles; no fixed particle, so no tether stiffness
    Tolva::Cloth& cloth = NewCloth();
    // The root is not rotated, so gravity in its frame equals world gravity. None of the grid's
    // triangles is degenerate, so all 8 reach the fabric.
    EXPECT_TRUE(m_Kit->Called("CookFabric points 9 triangles 8 gravity (0 -9.81 0) geodesic 1 -> fabric#1"));
    EXPECT_TRUE(m_Kit->Called("CreateCloth (0 0 0 1) (0 0 0) fabric#1 flags 0 -> cloth#1"));
    EXPECT_TRUE(m_Kit->Called("AddCloth clothscene#1 cloth#1"));
    EXPECT_TRUE(m_Kit->Called("SetTetherConfig cloth#1 stiffness 0 limit 1"));
    // One virtual particle per triangle, all sharing the single weight entry.
    EXPECT_TRUE(m_Kit->Called("SetVirtualParticles cloth#1 8 weights 1 (0.333333343 0.333333343 0.333333343)"));
    EXPECT_EQ(9, cloth.GetParticleCount());
    EXPECT_EQ(9u, cloth.GetCoefficients().size());
    // Particle 4 is the middle of the grid. Nobody has set coefficients, so it carries the
    // default.
    EXPECT_EQ(ClothConstrainCoefficients::kUnconstrained, cloth.GetCoefficients()[4].maxDistance);
    // the grid's rest normals point up (triangles a, d, b wind counter-clockwise seen from above)
    EXPECT_NEAR(1.0f, cloth.GetParticleNormals()[4].y, 1e-6f);
}

TEST_F(RecordedClothTest, CoefficientsMustMatchTheParticles)
{
    Tolva::Cloth& cloth = NewCloth();
    // One fewer than the 9 particles, so the whole set must be refused.
    std::vector<ClothConstrainCoefficients> shorter(8);
    EXPECT_FALSE(cloth.SetCoefficients(shorter.data(), shorter.size()));
    EXPECT_EQ(1u, ConsoleLinesContaining("The number of coefficients must equal the number of cloth particles"));
    std::vector<ClothConstrainCoefficients> fitting(9);
    // A single changed value is enough to show that the fitting set was stored.
    fitting[0].maxDistance = 0.0f;
    EXPECT_TRUE(cloth.SetCoefficients(fitting.data(), fitting.size()));
    EXPECT_EQ(0.0f, cloth.GetCoefficients()[0].maxDistance);
}

TEST_F(RecordedClothTest, AllFixedParticlesMakeNoCloth)
{
    Tolva::Cloth& cloth = NewCloth();
    std::vector<ClothConstrainCoefficients> fixed(9);
    for (ClothConstrainCoefficients& c : fixed)
        c.maxDistance = 0.0f;
    cloth.SetCoefficients(fixed.data(), fixed.size());
    // The inverse weights are worked out only while building, so the cloth has to be built again.
    // The mesh is the same, so Initialize keeps the coefficients just set.
    cloth.Initialize();
    // The cloth from NewCloth must be gone too, not just left unreplaced.
    EXPECT_EQ(nullptr, cloth.GetKitCloth());
    EXPECT_EQ(1u, ConsoleLinesContaining("All cloth particles are fixed so the Cloth component is not initialized"));
}

TEST_F(RecordedClothTest, AFabricTheKitCannotCookMakesNoCloth)
{
    // Set before NewCloth, since the fabric is cooked while the component is being added.
    m_Kit->Cloth().refuseFabric = true;
    Tolva::Cloth& cloth = NewCloth();
    EXPECT_EQ(nullptr, cloth.GetKitCloth());
    // At least one line rather than exactly one, because building may be tried more than once
    // while the component is added.
    EXPECT_LE(1u, ConsoleLinesContaining("Cannot initialize Cloth: Could not create PhysX PxClothFabric"));
    m_Kit->Cloth().refuseFabric = false;
}

TEST_F(RecordedClothTest, AMeshPastSixteenBitIndicesIsRefused)
{
    // 257 × 256 = 65792 vertices: more than 16-bit indices reach
    Tolva::GameObject& object = NewGameObject("Huge");
    SkinnedMeshRenderer& renderer = Add<SkinnedMeshRenderer>(object);
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    mesh->Reset();
    mesh->AwakeFromLoad(kDefaultAwakeFromLoad);
    Keep(*mesh);
    // scripts cannot make such a mesh (65000 at most), loaded data can
    mesh->ResizeVertices(65792, 1u << kShaderChannelVertex);
    // The last index does not fit 16 bits. Cut down it would become 65791 - 65536 = 255, an
    // existing but wrong vertex, so the error would go unnoticed without the check.
    const uint32_t triangle[] = {0, 256, 65791};
    mesh->SetSubMeshCount(1, false);
    ASSERT_TRUE(mesh->SetIndices(triangle, 3, 0, kPrimitiveTriangles));
    renderer.SetMesh(mesh);
    Tolva::Cloth& cloth = Add<Tolva::Cloth>(object);
    EXPECT_EQ(nullptr, cloth.GetKitCloth());
    // adding a component awakes it twice
    EXPECT_LE(1u, ConsoleLinesContaining("Cannot initialize Cloth: The mesh has more than 65535 vertices"));
    // Initialize has to return before any cooking, so this call must not be in the record.
    EXPECT_FALSE(m_Kit->Called("CookFabric points 65792 triangles 1 gravity (0 -9.81 0) geodesic 1 -> fabric#1"));
}

TEST_F(RecordedClothTest, SettingCollidersAgainReplacesTheCapsules)
{
    Tolva::Cloth& cloth = NewCloth();
    Tolva::GameObject& a = NewGameObject("A", Vector3f(0.0f, 1.0f, 0.0f));
    Tolva::GameObject& b = NewGameObject("B", Vector3f(2.0f, 1.0f, 0.0f));
    SphereCollider& first = Add<SphereCollider>(a);
    SphereCollider& second = Add<SphereCollider>(b);
    first.SetRadius(0.5f);
    second.SetRadius(0.25f);
    // a pair of two spheres is a tapered capsule; the same sphere twice is one sphere
    const std::vector<Tolva::Cloth::SpherePair> pairs = {{PPtr<SphereCollider>(&first), PPtr<SphereCollider>(&second)},
                                                         {PPtr<SphereCollider>(&first), PPtr<SphereCollider>(&first)}};
    cloth.SetSphereColliders(pairs);
    cloth.SetSphereColliders(pairs);
    RecordingKitCloth::Cloth& record = RecordingKitCloth::Of(*cloth.GetKitCloth());
    // The first pair gives capsule 0-1 and the second none, as both its ends are the same sphere.
    // Two calls still leave one capsule because SetupColliders clears the earlier ones.
    EXPECT_EQ(1u, record.capsules.size()) << "capsules do not pile up";
    // The first sphere appears three times in the pairs but is numbered once, so there are two
    // spheres and not four.
    ASSERT_EQ(2u, record.spheres.size());
    // The cloth's object stands at the origin without rotation, so positions in the root's frame
    // equal world positions.
    EXPECT_EQ(Vector3f(0.0f, 1.0f, 0.0f), record.spheres[0].position);
    EXPECT_EQ(0.5f, record.spheres[0].radius);
    EXPECT_EQ(Vector3f(2.0f, 1.0f, 0.0f), record.spheres[1].position);
    EXPECT_TRUE(m_Kit->Called("ClearCollisionCapsules cloth#1"));
}

TEST_F(RecordedClothTest, SkinnedVerticesGiveMotionAndSeparationSpheres)
{
    // maxDistance 0.1 and collisionSphereDistance 0 on every particle; the 3 × 3 grid's bounds
    // have extents (1, 0, 1), length 1.414: r = min(2 × 0.1, 1.414) = 0.2, and the separation
    // sphere's centre lies 0 + 0.2 behind the skinned position along its normal, so its surface
    // touches the skinned position from behind
    Tolva::Cloth& cloth = NewCloth();
    std::vector<ClothConstrainCoefficients> coefficients(9);
    for (ClothConstrainCoefficients& c : coefficients)
    {
        c.maxDistance = 0.1f;
        c.collisionSphereDistance = 0.0f;
    }
    // No rebuild is needed here: SetUpSkinnedBuffers reads the distances from the coefficients at
    // each call.
    ASSERT_TRUE(cloth.SetCoefficients(coefficients.data(), coefficients.size()));
    Skinned skinned(3);
    cloth.SetUpSkinnedBuffers(skinned.Positions(), skinned.Normals(), skinned.stride);
    RecordingKitCloth::Cloth& record = RecordingKitCloth::Of(*cloth.GetKitCloth());
    // Each grid vertex is its own particle, so index i means the same vertex in the record and in
    // the skinned data.
    ASSERT_EQ(9u, record.motion.size());
    ASSERT_EQ(9u, record.separation.size());
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ(skinned.Position(i), record.motion[size_t(i)].position) << i;
        EXPECT_NEAR(0.1f, record.motion[size_t(i)].radius, 1e-6f);
        EXPECT_NEAR(0.2f, record.separation[size_t(i)].radius, 1e-6f);
        EXPECT_NEAR(Magnitude(record.separation[size_t(i)].position - skinned.Position(i)), 0.2f, 1e-6f);
        // The normals point up, so behind the surface means below it.
        EXPECT_NEAR(-0.2f, record.separation[size_t(i)].position.y, 1e-6f);
    }
    EXPECT_TRUE(m_Kit->Called("SetParticles cloth#1 previous set")) << "the first skin update teleports the particles";
}

TEST_F(RecordedClothTest, DisablingSuspendsAndEnablingWakes)
{
    Tolva::Cloth& cloth = NewCloth();
    // Without this, a wake or sleep call from building the cloth could satisfy the checks below.
    m_Kit->ClearCalls();
    cloth.SetEnabled(false);
    EXPECT_TRUE(m_Kit->Called("PutClothToSleep cloth#1"));
    cloth.SetEnabled(true);
    EXPECT_TRUE(m_Kit->Called("WakeUpCloth cloth#1"));
    // Switching on does not by itself fade the simulation in. At weight 0 WriteBackVertices gives
    // the skinned positions.
    EXPECT_EQ(0.0f, cloth.GetFadeWeight());
}

TEST_F(BulletClothTest, ASheetFixedAlongItsTopRowHangsBelowItsRestPose)
{
    // a 5 × 5 grid 1 apart with the row z = 4 fixed; half a second of 60 Hz frames
    Tolva::Cloth& cloth = NewCloth(5);
    std::vector<ClothConstrainCoefficients> coefficients(25);
    // Row r starts at index 5r, so the row z = 4 is particles 20 to 24. The other 20 keep the
    // unconstrained default.
    for (int c = 0; c < 5; ++c)
        coefficients[size_t(20 + c)].maxDistance = 0.0f;
    ASSERT_TRUE(cloth.SetCoefficients(coefficients.data(), coefficients.size()));
    // Built again so that the fixed row gets inverse weight 0.
    cloth.Initialize();
    ASSERT_NE(nullptr, cloth.GetKitCloth());
    // the fade to the simulated result done at once
    cloth.SetEnabledFading(true, 0.0f);
    cloth.LateUpdate();
    Skinned skinned(5);
    for (int frame = 0; frame < 30; ++frame)
    {
        // The write-back has overwritten the buffer, so reusing it would present the simulated
        // shape as the skinned pose of the next frame.
        skinned = Skinned(5);                       // each frame skins the rest pose anew
        cloth.SetUpSkinnedBuffers(skinned.Positions(), skinned.Normals(), skinned.stride);
        // The step must lie between the two calls: SetUpSkinnedBuffers supplies pose and
        // constraints, and WriteBackVertices fetches the result. Thirty steps of 1/60 s make the
        // half second.
        m_Kit->GetCloth().SimulateCloth(PhysicsManager::GetClothScene(), 1.0f / 60.0f);
        cloth.WriteBackVertices();
    }
    for (int i = 0; i < 25; ++i)
    {
        // Exact equality is meant: a fixed particle must not drift at all, while each free one
        // must have dropped.
        if (i >= 20)
            EXPECT_EQ(0.0f, skinned.Position(i).y) << i;
        else
            EXPECT_LT(skinned.Position(i).y, 0.0f) << i;
    }
    // free fall over 0.5 s would be 1.23 m: the far edge has fallen a good part of that
    EXPECT_LT(skinned.Position(0).y, -0.5f);
    // WriteBackVertices also refreshes the bounds, so they must reach down as far as the sheet
    // does.
    EXPECT_LT(cloth.GetWorldBounds().GetMin().y, -0.5f);
}
}
