/*
 * Exercises an avatar in three states, with no constant, with a generic skeleton and with a human,
 * and checks its bone queries, its edits and its write and read through bytes. The fixture makes
 * avatars on demand and destroys them after each test; its two builders assemble a constant in a
 * local allocator and hand it to SetAvatarConstant. Edits are judged by looking into the avatar's
 * own constant rather than by a getter, and stored data by reading it into a second avatar.
 */
#include "Runtime/Animation/Avatars/Avatar.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/kinetra/HumanTraits.h"
#include "Runtime/kinetra/MuscleAxes.h"
#include "Runtime/kinetra/TestFixtures/BlobTestSupport.h"
#include "Runtime/kinetra/TestFixtures/TestRigs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace kinetra;
using namespace kinetra_test;

namespace
{
class AvatarTest : public ObjectTests::ObjectTest
{
protected:
    static void SetUpTestSuite()
    {
        // Base classes are registered before the classes derived from them, and
        // InitializeAllClasses follows once all three are known.
        EditorExtension::RegisterClassA();
        NamedObject::RegisterClassA();
        Avatar::RegisterClassA();
        Object::InitializeAllClasses();
    }
    void TearDown() override
    {
        // The avatars must go before the base fixture is torn down, and the list is emptied so
        // that it holds no pointers to destroyed objects.
        for (Avatar* avatar : m_Avatars)
            DestroySingleObject(avatar);
        m_Avatars.clear();
        ObjectTest::TearDown();
    }
    Avatar& MakeAvatar()
    {
        // The list keeps the pointer because a test only gets a reference; an avatar made in
        // another way would not be destroyed by TearDown.
        Avatar* avatar = Produce<Avatar>();
        m_Avatars.push_back(avatar);
        return *avatar;
    }
    // A humanoid over a rig of the same 54 nodes; the human's node 8 (Chest) has no axes.
    Avatar& MakeHumanoidAvatar()
    {
        // The allocator ends with this function while the avatar lives on, so the tests depend on
        // SetAvatarConstant taking a copy of the constant.
        BlobAllocator allocator;
        Human* human = MakeHumanoid(allocator);
        // An axes id of -1 means that the node has none. It is set before the constant is
        // assembled, so the avatar receives a human bone that maps to a node but has no axes to
        // read or edit.
        human->m_Skeleton->m_Node[8].m_AxesId = -1;
        Skeleton* rig = MakeGenericSkeleton(allocator, kHumanoidNodeCount);
        AvatarConstant* constant = CreateAvatarConstant(rig, MakeGenericPose(allocator, kHumanoidNodeCount),
                                                        MakeGenericPose(allocator, kHumanoidNodeCount), human, nullptr, -1, xform(), allocator);
        // One path is enough here: the round trip test adds a second and then expects exactly two
        // entries.
        Avatar::PathTable table;
        Avatar::AddPath(table, "Hips");
        Avatar& avatar = MakeAvatar();
        avatar.SetAvatarConstant(constant, table);
        return avatar;
    }
    Avatar& MakeGenericAvatar()
    {
        BlobAllocator allocator;
        // The null human is what makes this avatar generic. The 2, where the humanoid passes -1,
        // names one of the five nodes as the root motion bone, so HasRootMotion is expected to be
        // true.
        AvatarConstant* constant = CreateAvatarConstant(MakeGenericSkeleton(allocator, 5), MakeGenericPose(allocator, 5),
                                                        MakeGenericPose(allocator, 5), nullptr, nullptr, 2, xform(), allocator);
        Avatar& avatar = MakeAvatar();
        avatar.SetAvatarConstant(constant, Avatar::PathTable());
        return avatar;
    }
    static Axes& SpineAxes(Avatar& avatar)
    {
        // The node's axes id selects the entry, and the reference points into the avatar's
        // constant, so a write through it changes what the avatar computes next. The avatar must
        // be a humanoid whose Spine has axes, as the id is not checked, and the reference must not
        // be kept past a new SetAvatarConstant.
        const Human& human = *avatar.GetAvatarConstant()->m_Human;
        return human.m_Skeleton->m_AxesArray[human.m_Skeleton->m_Node[kSpine].m_AxesId];
    }
    std::vector<Avatar*> m_Avatars;
};

void ExpectIdentity(const Quaternionf& q)
{
    // Compared exactly, since the default is a fixed value and not the result of arithmetic. The
    // equal rotation with w = -1 would fail here.
    EXPECT_EQ(0.0f, q.x);
    EXPECT_EQ(0.0f, q.y);
    EXPECT_EQ(0.0f, q.z);
    EXPECT_EQ(1.0f, q.w);
}

// The bone queries' defaults, for an avatar that has no human bone to answer with.
void ExpectBoneDefaults(const Avatar& avatar, int bone)
{
    EXPECT_EQ(-1, avatar.HumanBoneToSkeletonIndex(bone)) << bone;
    EXPECT_FALSE(avatar.HasCollider(bone)) << bone;
    EXPECT_EQ(0.0f, avatar.GetAxisLength(bone)) << bone;
    ExpectIdentity(avatar.GetPreRotation(bone));
    ExpectIdentity(avatar.GetPostRotation(bone));
    ExpectIdentity(avatar.GetZYRoll(bone, Vector3f(0.5f, 0.5f, 0.5f)));
    // The neutral sign is 1 and not 0, because a sign is multiplied into an angle and must leave
    // it unchanged.
    const Vector3f sign = avatar.GetLimitSign(bone);
    EXPECT_EQ(Vector3f(1.0f, 1.0f, 1.0f), sign) << bone;
}
}

TEST_F(AvatarTest, EmptyAvatarAnswersDefaults)
{
    Avatar& avatar = MakeAvatar();
    EXPECT_FALSE(avatar.IsValid());
    EXPECT_FALSE(avatar.IsHuman());
    EXPECT_FALSE(avatar.HasRootMotion());
    EXPECT_EQ(1.0f, avatar.GetHumanScale());
    EXPECT_EQ(0.0f, avatar.GetLeftFeetBottomHeight());
    EXPECT_EQ(0.0f, avatar.GetRightFeetBottomHeight());
    for (int bone : {0, 7, 24, 53})
        ExpectBoneDefaults(avatar, bone);
    // With no constant to write to, both setters must do nothing; IsValid is asked again to show
    // that they did not create one.
    avatar.SetParameter(0, 0.9f);
    avatar.SetMuscleMinMax(0, -30.0f, 30.0f);
    EXPECT_FALSE(avatar.IsValid());
}

TEST_F(AvatarTest, GenericAvatarIsValidButNotHuman)
{
    Avatar& avatar = MakeGenericAvatar();
    EXPECT_TRUE(avatar.IsValid());
    EXPECT_FALSE(avatar.IsHuman());
    EXPECT_TRUE(avatar.HasRootMotion());
    // The scale stays at the default of 1 because it belongs to the human, which a valid generic
    // avatar still lacks.
    EXPECT_EQ(1.0f, avatar.GetHumanScale());
    for (int bone : {0, 7, 24, 53})
        ExpectBoneDefaults(avatar, bone);
}

TEST_F(AvatarTest, HumanBonesMapThroughBodyAndHands)
{
    Avatar& avatar = MakeHumanoidAvatar();
    ASSERT_TRUE(avatar.IsHuman());
    // The fixture's 1.25 differs from the default of 1, so this shows that the value comes from
    // the human.
    EXPECT_EQ(1.25f, avatar.GetHumanScale());
    struct Case { int bone; int32_t node; bool collider; };
    // the fixture's nodes are the bones' numbers; colliders on Hips, Chest and Head
    const Case cases[] = {{0, 0, true}, {8, 8, true}, {9, 9, false}, {10, 10, true}, {24, 24, false}, {38, 38, false},
                          {39, 39, false}, {53, 53, false}, {54, -1, false}, {-1, -1, false}};
    // The last two cases lie just outside the range 0 to 53 on either side and must give -1 and no
    // collider instead of reading past the tables.
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.node, avatar.HumanBoneToSkeletonIndex(c.bone)) << c.bone;
        EXPECT_EQ(c.collider, avatar.HasCollider(c.bone)) << c.bone;
    }
    ExpectIdentity(avatar.GetPreRotation(8));       // Chest has no axes
    EXPECT_EQ(0.0f, avatar.GetAxisLength(8));
    EXPECT_FLOAT_EQ(0.8f, avatar.GetAxisLength(7));  // the fixture's axes 7: 0.1 x 8
}

TEST_F(AvatarTest, SetParameterStoresTheSevenHumanParameters)
{
    Avatar& avatar = MakeHumanoidAvatar();
    const Human& human = *avatar.GetAvatarConstant()->m_Human;
    // The order of this list is the parameter numbering under test: parameter 3, for example, must
    // store 0.125 x 4 = 0.5 in m_LegTwist. The pointers reach into the constant, so they see each
    // store directly.
    const float* const fields[] = {&human.m_ArmTwist, &human.m_ForeArmTwist, &human.m_UpperLegTwist, &human.m_LegTwist,
                                   &human.m_ArmStretch, &human.m_LegStretch, &human.m_FeetSpacing};
    for (int parameter = 0; parameter < 7; ++parameter)
    {
        // Each parameter gets a different value, so a store into the wrong field shows. Multiples
        // of 1/8 are exact in a float, which allows the equality test.
        avatar.SetParameter(parameter, 0.125f * float(parameter + 1));
        EXPECT_EQ(0.125f * float(parameter + 1), *fields[parameter]) << parameter;
    }
    // 7 and -1 are the nearest numbers outside the range; the second loop proves that neither
    // overwrote one of the seven fields.
    avatar.SetParameter(7, 9.0f);
    avatar.SetParameter(-1, 9.0f);
    for (int parameter = 0; parameter < 7; ++parameter)
        EXPECT_EQ(0.125f * float(parameter + 1), *fields[parameter]) << parameter;
}

TEST_F(AvatarTest, SetMuscleMinMaxSetsTheMusclesDegreeOfFreedomInRadians)
{
    Avatar& avatar = MakeHumanoidAvatar();
    Axes& spine = SpineAxes(avatar);
    // A copy and not a reference, since the calls below change the limit in place.
    const Limit before = spine.m_Limit;
    avatar.SetMuscleMinMax(0, -30.0f, 30.0f);      // muscle 0: the Spine's degree of freedom 2 (z)
    // 30 degrees x 0.017453292 = 0.5235988 radians; limits are given in degrees and stored in
    // radians.
    EXPECT_FLOAT_EQ(-0.5235988f, spine.m_Limit.m_Min.z);
    EXPECT_FLOAT_EQ(0.5235988f, spine.m_Limit.m_Max.z);
    // One muscle owns one axis of the limit, so x and y must keep their old values.
    EXPECT_EQ(before.m_Min.x, spine.m_Limit.m_Min.x);
    EXPECT_EQ(before.m_Max.y, spine.m_Limit.m_Max.y);
    avatar.SetMuscleMinMax(2, -10.0f, 20.0f);      // muscle 2: degree of freedom 0 (x)
    EXPECT_FLOAT_EQ(-10.0f * 0.017453292f, spine.m_Limit.m_Min.x);
    EXPECT_FLOAT_EQ(20.0f * 0.017453292f, spine.m_Limit.m_Max.x);
    avatar.SetMuscleMinMax(3, -5.0f, 5.0f);        // the Chest: no axes, nothing changes
    // The last muscle is 91, so 92 is one past the end and must be ignored too.
    avatar.SetMuscleMinMax(92, -5.0f, 5.0f);
    EXPECT_FLOAT_EQ(0.5235988f, spine.m_Limit.m_Max.z);
}

TEST_F(AvatarTest, ZYRollFollowsTheLimitsHalfTangentAndSign)
{
    Avatar& avatar = MakeHumanoidAvatar();
    Axes& spine = SpineAxes(avatar);
    const float d2r = 0.017453292f;
    // The y limits are uneven and the y input is negative, so the lower limit has to be chosen:
    // -0.25 x 30 = -7.5 degrees, which the sign of -1 turns into 7.5. Choosing the upper limit
    // would give 15 degrees and fail the test.
    spine.m_Limit.m_Min = float4(-40 * d2r, -30 * d2r, -20 * d2r, 0);
    spine.m_Limit.m_Max = float4(40 * d2r, 60 * d2r, 20 * d2r, 0);
    spine.m_Sgn = float4(1, -1, 1, 1);
    // python3 from the formulas: unprojection (0.5 x 40, 0.25 x 30, 1 x 20 degrees), half
    // tangents, sign (1, -1, 1), Z-Y roll (x, y + xz, z - xy, 1) normalised. With math.tan the
    // rotation is (0.17065493, 0.09352614, 0.15946961, 0.96783222); with the polynomial tangent
    // s(t) / s(0.25 - |t|) it is (0.17071743, 0.09356165, 0.15952550, 0.96780855), within the
    // polynomial's own error of 7e-5 of it.
    const Quaternionf roll = avatar.GetZYRoll(kSpine, Vector3f(0.5f, -0.25f, 1.0f));
    const float exact[] = {0.17065493f, 0.09352614f, 0.15946961f, 0.96783222f};
    const float polynomial[] = {0.17071743f, 0.09356165f, 0.15952550f, 0.96780855f};
    const float result[] = {roll.x, roll.y, roll.z, roll.w};
    for (int i = 0; i < 4; ++i)
    {
        // The two references differ by up to 6.25e-5, in x, so a result within 1e-6 of the exact
        // one also meets the wider bound, while the polynomial's values would fail the tight one.
        EXPECT_NEAR(exact[i], result[i], 1e-6f) << i;
        EXPECT_NEAR(polynomial[i], result[i], 7e-5f) << i;
    }
}

TEST_F(AvatarTest, ZYPostQDropsTheTwistOfTheRotation)
{
    Avatar& avatar = MakeHumanoidAvatar();
    Axes& spine = SpineAxes(avatar);
    // The axes type is set explicitly because the test is about splitting a rotation into swing
    // and twist.
    spine.m_Type = kAxesSwingTwist;
    spine.m_Limit.m_Min = float4(-1, -1, -1, 0);
    spine.m_Limit.m_Max = float4(1, 1, 1, 0);
    // a pure twist about x under an identity parent leaves no rotation once the twist is dropped
    const float half = 0.3f;
    // A quaternion holds the half angle, so 0.3 stands for a twist of 0.6 radians about x.
    const Quaternionf twist(std::sin(half), 0.0f, 0.0f, std::cos(half));
    const Quaternionf result = avatar.GetZYPostQ(kSpine, Quaternionf(0, 0, 0, 1), twist);
    EXPECT_NEAR(0.0f, result.x, 1e-5f);
    EXPECT_NEAR(0.0f, result.y, 1e-5f);
    EXPECT_NEAR(0.0f, result.z, 1e-5f);
    // The absolute value is taken because q and -q are the same rotation, and either sign of w is
    // correct.
    EXPECT_NEAR(1.0f, std::fabs(result.w), 1e-5f);
}

TEST_F(AvatarTest, PathTableKeepsOneEntryPerPath)
{
    Avatar::PathTable table;
    const uint32_t id = Avatar::AddPath(table, "Hips/Spine");
    EXPECT_EQ(2351022798u, id);                     // python3: zlib.crc32(b"Hips/Spine")
    // The id is computed from the path text, so adding the same path again must return the same id
    // and leave the table at one entry.
    EXPECT_EQ(id, Avatar::AddPath(table, "Hips/Spine"));
    EXPECT_EQ(1u, table.size());
    EXPECT_EQ("Hips/Spine", table.at(id));
}

TEST_F(AvatarTest, EmptyAvatarRoundTripsIntoAFreshConstant)
{
    Avatar& empty = MakeAvatar();
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(empty, bytes, kNoTransferInstructionFlags);
    Avatar& read = MakeAvatar();
    ReadObjectFromBytes(read, bytes, kNoTransferInstructionFlags);
    // Reading always leaves a constant behind when the data is sound: the written avatar had none
    // and was not valid, yet the one read is valid, with a skeleton of no nodes and no root motion
    // bone.
    ASSERT_TRUE(read.IsValid());
    EXPECT_FALSE(read.IsHuman());
    EXPECT_TRUE(read.GetAvatarConstant()->m_AvatarSkeleton->m_Count == 0);
    EXPECT_EQ(-1, read.GetAvatarConstant()->m_RootMotionBoneIndex);
}

TEST_F(AvatarTest, HumanoidAvatarRoundTripsWithItsPathTable)
{
    Avatar& source = MakeHumanoidAvatar();
    // A limit that differs from the fixture's is set first, so that the check on the avatar read
    // back proves that edits survive both the copy below and the stored form.
    source.SetMuscleMinMax(0, -30.0f, 30.0f);
    Avatar::PathTable table = source.GetPathTable();
    Avatar::AddPath(table, "Hips/Spine");
    source.SetAvatarConstant(source.GetAvatarConstant(), table);   // its own constant, copied first
    ASSERT_TRUE(source.IsHuman());
    EXPECT_NE(0u, source.GetAvatarSize());
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(source, bytes, kNoTransferInstructionFlags);
    Avatar& read = MakeAvatar();
    ReadObjectFromBytes(read, bytes, kNoTransferInstructionFlags);
    ASSERT_TRUE(read.IsHuman());
    EXPECT_EQ(source.GetAvatarSize(), read.GetAvatarSize());
    EXPECT_EQ(2u, read.GetPathTable().size());
    EXPECT_EQ("Hips/Spine", read.GetPathTable().at(2351022798u));
    EXPECT_FLOAT_EQ(0.5235988f, SpineAxes(read).m_Limit.m_Max.z);
    EXPECT_EQ(39, read.HumanBoneToSkeletonIndex(39));
    // The casts are needed because GetAvatarConstant gives a const constant and WriteStored is
    // handed a mutable one; neither avatar is used after this.
    AvatarConstant& a = const_cast<AvatarConstant&>(*source.GetAvatarConstant());
    AvatarConstant& b = const_cast<AvatarConstant&>(*read.GetAvatarConstant());
    const dynamic_array<uint8_t> sourceBytes = WriteStored<0>(a);
    const dynamic_array<uint8_t> readBytes = WriteStored<0>(b);
    // Comparing the stored bytes covers the fields that the checks above do not ask for. The sizes
    // are compared first, so std::equal cannot run past the shorter array.
    EXPECT_TRUE(sourceBytes.size() == readBytes.size() && std::equal(sourceBytes.begin(), sourceBytes.end(), readBytes.begin()));
}

TEST_F(AvatarTest, ConsistencyCheckGivesAnOlderHumanoidItsSkeletonMap)
{
    Avatar& avatar = MakeHumanoidAvatar();
    AvatarConstant& constant = const_cast<AvatarConstant&>(*avatar.GetAvatarConstant());
    // The address is kept because a map rebuilt with equal contents would pass a comparison of
    // values; the same pointer shows that nothing was rebuilt.
    const int32_t* current = constant.m_HumanSkeletonIndexArray.Get();
    avatar.CheckConsistency();
    EXPECT_EQ(current, constant.m_HumanSkeletonIndexArray.Get());   // up to date: untouched
    // Count and pointer are cleared together, which leaves a human without a map to the avatar's
    // skeleton.
    constant.m_HumanSkeletonIndexCount = 0;
    constant.m_HumanSkeletonIndexArray.Set(nullptr);
    avatar.CheckConsistency();
    // Asserted and not just expected, since the loop would otherwise index a missing or shorter
    // map. Rig and human share the same 54 nodes, so node i must map to i.
    ASSERT_EQ(kHumanoidNodeCount, constant.m_HumanSkeletonIndexCount);
    for (uint32_t i = 0; i < kHumanoidNodeCount; ++i)
        EXPECT_EQ(int32_t(i), constant.m_HumanSkeletonIndexArray[i]) << i;
}

TEST_F(AvatarTest, DamagedConstantLeavesTheAvatarEmpty)
{
    Avatar& source = MakeHumanoidAvatar();
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(source, bytes, kNoTransferInstructionFlags);
    // the first stored count of 54 (the rig skeleton's nodes) is made far larger than the
    // stream: the reader refuses it and the rest of the data
    const uint32_t nodes = kHumanoidNodeCount;
    size_t at = 0;
    int seen = 0;
    // The search moves in steps of four bytes, and the counter keeps the first match even when 54
    // occurs again. If nothing matches, the offset stays 0 and the assertion below stops the test
    // before the wrong bytes are overwritten.
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
        if (LoadAt<uint32_t>(bytes.data(), i) == nodes && ++seen == 1)
            at = i;
    ASSERT_NE(0u, at);
    const uint32_t huge = 0x0FFFFFF0;
    std::memcpy(bytes.data() + at, &huge, 4);
    Avatar& read = MakeAvatar();
    ReadObjectFromBytes(read, bytes, kNoTransferInstructionFlags);
    // Refused data must leave no constant at all, unlike an empty avatar's data, so the queries
    // return to their defaults.
    EXPECT_FALSE(read.IsValid());
    EXPECT_FALSE(read.IsHuman());
    EXPECT_EQ(-1, read.HumanBoneToSkeletonIndex(0));
}
