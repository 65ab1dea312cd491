#include "Runtime/Animation/Avatars/AvatarBuilder.h"

#include "Runtime/Animation/Avatars/Avatar.h"
#include "Runtime/Animation/TestFixtures/HumanoidRig.h"
#include "Runtime/kinetra/AvatarConstant.h"
#include "Runtime/kinetra/HumanTraits.h"
#include "Runtime/kinetra/SkeletonPoseOps.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <string>

using namespace AvatarBuilderTests;

namespace
{
class AvatarBuilderTest : public HumanoidRigTest
{
protected:
    TolvaStr BuildHuman(const HumanDescription& description, Tolva::GameObject* on = nullptr)
    {
        AvatarBuilderOptions options;
        options.describedTransformsOnly = true;
        return AvatarBuilder::BuildAvatar(*avatar, on != nullptr ? *on : rig->Root().GetGameObject(), description, AvatarBuilder::kHumanoid,
                                          options);
    }
    const kinetra::Human& Human() const                     { return *avatar->GetAvatarConstant()->m_Human; }
    static ::HumanBone* Entry(HumanDescription& description, const char* bone)
    {
        for (::HumanBone& entry : description.m_Human)
            if (entry.m_HumanBoneName == bone)
                return &entry;
        return nullptr;
    }
    static void Remove(HumanDescription& description, const char* bone)
    {
        description.m_Human.erase(description.m_Human.begin() + (Entry(description, bone) - description.m_Human.data()));
    }
    static void RemoveFromSkeleton(HumanDescription& description, const char* name)
    {
        for (size_t i = 0; i < description.m_Skeleton.size(); ++i)
            if (description.m_Skeleton[i].m_Name == name)
                description.m_Skeleton.erase(description.m_Skeleton.begin() + long(i));
    }
};

struct ProblemCase
{
    const char* name;
    std::function<void(HumanDescription&)> change;
    const char* expected;
};

TEST_F(AvatarBuilderTest, HumanoidProblemsComeFirstToLastWithTheirTexts)
{
    const ProblemCase cases[] = {
        {"no head", [](HumanDescription& d) { Remove(d, "Head"); }, "AvatarBuilder 'Rig': Required human bone 'Head' not found"},
        {"left hand twice",
         [](HumanDescription& d) {
             Entry(d, "LeftHand")->m_TransformName = "A";
             ::HumanBone later;
             later.m_HumanBoneName = "LeftHand";
             later.m_TransformName = "B";
             d.m_Human.push_back(later);
         },
         "AvatarBuilder 'Rig': Found duplicate human bone 'LeftHand' with transform 'B' and 'A'"},
        {"spine transform twice", [](HumanDescription& d) { Entry(d, "Chest")->m_TransformName = "Spine"; },
         "AvatarBuilder 'Rig': Found duplicate transform 'Spine' for human bone 'Chest' and 'Spine'"},
        {"hips transform missing", [](HumanDescription& d) { Entry(d, "Hips")->m_TransformName = "Pelvis"; },
         "AvatarBuilder 'Rig': Transform 'Pelvis' for human bone 'Hips' not found"},
        {"left foot not described", [](HumanDescription& d) { RemoveFromSkeleton(d, "LeftFoot"); },
         "AvatarBuilder 'Rig': Transform 'LeftFoot' for human bone 'LeftFoot' not found"},
        {"hips parent not described", [](HumanDescription& d) { RemoveFromSkeleton(d, "Rig"); },
         "AvatarBuilder 'Rig': Hips bone parent 'Rig' must be included in the HumanDescription Skeleton"},
        {"hands swapped",
         [](HumanDescription& d) {
             Entry(d, "LeftHand")->m_TransformName = "RightHand";
             Entry(d, "RightHand")->m_TransformName = "LeftHand";
         },
         "AvatarBuilder 'Rig': Transform 'LeftLowerArm' is not an ancestor of 'RightHand'"},
        {"chest neither mapped nor described",
         [](HumanDescription& d) {
             Remove(d, "Chest");
             RemoveFromSkeleton(d, "Chest");
         },
         "AvatarBuilder 'Rig': Transform 'Neck' parent 'Chest' must be included in the HumanDescription Skeleton"},
    };
    for (const ProblemCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        HumanDescription description = rig->Description();
        c.change(description);
        EXPECT_EQ(c.expected, std::string(BuildHuman(description).c_str()));
        EXPECT_FALSE(avatar->IsValid());                    // untouched
    }
}

TEST_F(AvatarBuilderTest, HipsWithoutParentAreRefused)
{
    HumanDescription description = rig->Description();
    rig->Root().GetChild(0).SetParent(nullptr);
    Tolva::GameObject& hips = (*rig)["Hips"].GetGameObject();
    EXPECT_EQ(std::string("AvatarBuilder 'Hips': Hips bone 'Hips' must have a parent"), BuildHuman(description, &hips).c_str());
    (*rig)["Hips"].SetParent(&rig->Root());
}

TEST_F(AvatarBuilderTest, HumanoidMapsEveryBodyBoneOntoItsNode)
{
    ASSERT_EQ(TolvaStr(), BuildHuman(rig->Description()));
    ASSERT_TRUE(avatar->IsHuman());
    const kinetra::AvatarConstant& constant = *avatar->GetAvatarConstant();
    ASSERT_EQ(25u, constant.m_AvatarSkeleton->m_Count);     // the root and the 24 bones
    EXPECT_EQ(0u, constant.m_AvatarSkeleton->m_ID[0]);      // the top's path is empty
    EXPECT_EQ(3738240529u, constant.m_AvatarSkeleton->m_ID[1]);  // python3: zlib.crc32(b"Hips")
    const int32_t head = kinetra::SkeletonFindNode(*constant.m_AvatarSkeleton, 2259396380u);  // zlib.crc32(b"Hips/Spine/Chest/Neck/Head")
    ASSERT_GE(head, 0);
    EXPECT_EQ(130111906u, constant.m_SkeletonNameIDArray[head]);  // zlib.crc32(b"Head")
    // The human skeleton: the hips' parent, then every bone; one axes record per bone.
    const kinetra::Skeleton& humanSkeleton = *Human().m_Skeleton;
    ASSERT_EQ(25u, humanSkeleton.m_Count);
    EXPECT_EQ(24u, humanSkeleton.m_AxesCount);
    EXPECT_EQ(0u, humanSkeleton.m_ID[0]);
    EXPECT_EQ(-1, humanSkeleton.m_Node[0].m_AxesId);
    for (int bone = 0; bone < kinetra::kHumanBoneCount; ++bone)
    {
        const int32_t node = Human().m_HumanBoneIndex[bone];
        ASSERT_GE(node, 1);
        const TolvaStr path = CalculateTransformPath((*rig)[kinetra::HumanTrait::BoneName(bone)], &rig->Root());
        EXPECT_EQ(uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(path.data()), uInt(path.size()))), humanSkeleton.m_ID[node]) << bone;
    }
    EXPECT_EQ(Human().m_HumanBoneIndex[kinetra::kHead], kinetra::SkeletonFindNode(humanSkeleton, 2259396380u));
    EXPECT_EQ(1, constant.m_HumanSkeletonIndexArray[1]);    // the hips' human node is rig node 1
    EXPECT_FALSE(Human().m_HasLeftHand);
    EXPECT_FALSE(Human().m_HasRightHand);
    // Hips 1 m up, the root at the origin: the body's centre sits about there.
    EXPECT_GT(Human().m_Scale, 0.8f);
    EXPECT_LT(Human().m_Scale, 1.3f);
}

TEST_F(AvatarBuilderTest, CustomLimitsReplaceTheDefaultsInRadians)
{
    HumanDescription description = rig->Description();
    ASSERT_EQ(TolvaStr(), BuildHuman(description));
    const kinetra::Skeleton& defaults = *Human().m_Skeleton;
    const int32_t arm = Human().m_HumanBoneIndex[kinetra::kLeftUpperArm];
    const kinetra::Limit defaultArm = defaults.m_AxesArray[defaults.m_Node[arm].m_AxesId].m_Limit;
    const int32_t leg = Human().m_HumanBoneIndex[kinetra::kLeftUpperLeg];
    const kinetra::Limit defaultLeg = defaults.m_AxesArray[defaults.m_Node[leg].m_AxesId].m_Limit;

    ::HumanBone& entry = *Entry(description, "LeftUpperArm");
    entry.m_Limit.m_Min = Vector3f(-10.0f, -20.0f, -30.0f);
    entry.m_Limit.m_Max = Vector3f(10.0f, 20.0f, 90.0f);
    entry.m_Limit.m_Custom = true;
    Entry(description, "LeftUpperLeg")->m_Limit.m_Min = Vector3f(-1.0f, -1.0f, -1.0f);   // not custom: ignored
    ASSERT_EQ(TolvaStr(), BuildHuman(description));
    const kinetra::Skeleton& skeleton = *Human().m_Skeleton;
    const kinetra::Limit& limit = skeleton.m_AxesArray[skeleton.m_Node[arm].m_AxesId].m_Limit;
    EXPECT_FLOAT_EQ(-0.17453292f, limit.m_Min.x);
    EXPECT_FLOAT_EQ(-0.34906584f, limit.m_Min.y);
    EXPECT_FLOAT_EQ(-0.52359878f, limit.m_Min.z);
    EXPECT_FLOAT_EQ(1.5707963f, limit.m_Max.z);
    EXPECT_EQ(0.0f, limit.m_Max.w);
    EXPECT_NE(defaultArm.m_Min.x, limit.m_Min.x);
    const kinetra::Limit& legLimit = skeleton.m_AxesArray[skeleton.m_Node[leg].m_AxesId].m_Limit;
    EXPECT_EQ(defaultLeg.m_Min.x, legLimit.m_Min.x);
    EXPECT_EQ(defaultLeg.m_Max.z, legLimit.m_Max.z);
}

TEST_F(AvatarBuilderTest, LeftFingersAloneMakeOnlyALeftHand)
{
    const HumanDescription description = rig->AddLeftIndexFinger();
    ASSERT_EQ(TolvaStr(), BuildHuman(description));
    ASSERT_TRUE(Human().m_HasLeftHand);
    EXPECT_FALSE(Human().m_HasRightHand);
    EXPECT_TRUE(Human().m_RightHand.IsNull());
    const kinetra::Hand& hand = *Human().m_LeftHand;
    const kinetra::Skeleton& humanSkeleton = *Human().m_Skeleton;
    EXPECT_EQ(27u, humanSkeleton.m_Count);                  // the hips' parent, 24 bones, 2 fingers
    // Index proximal and intermediate are the fourth and fifth finger bones (thumb first).
    ASSERT_GE(hand.m_HandBoneIndex[3], 0);
    ASSERT_GE(hand.m_HandBoneIndex[4], 0);
    EXPECT_EQ(2660744380u, humanSkeleton.m_ID[hand.m_HandBoneIndex[3]]);  // zlib.crc32 of ".../LeftHand/LeftIndex1"
    EXPECT_EQ(1823204242u, humanSkeleton.m_ID[hand.m_HandBoneIndex[4]]);  // ".../LeftIndex1/LeftIndex2"
    EXPECT_EQ(-1, hand.m_HandBoneIndex[0]);
}

TEST_F(AvatarBuilderTest, BuildingAgainReplacesTheConstant)
{
    ASSERT_EQ(TolvaStr(), BuildHuman(rig->Description()));
    const uint32_t version = avatar->GetConstantVersion();
    ASSERT_EQ(TolvaStr(), AvatarBuilder::BuildAvatar(*avatar, rig->Root().GetGameObject(), HumanDescription(), AvatarBuilder::kGeneric,
                                                     AvatarBuilderOptions()));
    EXPECT_NE(version, avatar->GetConstantVersion());
    EXPECT_FALSE(avatar->IsHuman());
    EXPECT_EQ(25u, avatar->GetAvatarConstant()->m_AvatarSkeleton->m_Count);
}

TEST_F(AvatarBuilderTest, GenericRootMotionNodeAndItsChain)
{
    HumanDescription description;
    description.m_RootMotionBoneName = "Nothing";
    EXPECT_EQ(std::string("AvatarBuilder 'Rig': Cannot find root motion transform 'Nothing'"),
              AvatarBuilder::BuildAvatar(*avatar, rig->Root().GetGameObject(), description, AvatarBuilder::kGeneric, AvatarBuilderOptions()).c_str());
    description.m_RootMotionBoneName = "Spine";
    AvatarBuilderOptions currentPose;
    currentPose.readCurrentPose = true;
    ASSERT_EQ(TolvaStr(), AvatarBuilder::BuildAvatar(*avatar, rig->Root().GetGameObject(), description, AvatarBuilder::kGeneric, currentPose));
    const kinetra::AvatarConstant& constant = *avatar->GetAvatarConstant();
    EXPECT_EQ(10, constant.m_RootMotionBoneIndex);          // depth first: Rig, Hips, the eight leg and toe bones, then Spine
    ASSERT_FALSE(constant.m_RootMotionSkeleton.IsNull());
    const kinetra::Skeleton& chain = *constant.m_RootMotionSkeleton;
    ASSERT_EQ(3u, chain.m_Count);                           // Rig, Hips, Spine
    EXPECT_EQ(-1, chain.m_Node[0].m_ParentId);
    EXPECT_EQ(1, chain.m_Node[2].m_ParentId);
    EXPECT_FLOAT_EQ(1.1f, constant.m_RootMotionBoneX.t.y);  // the current pose: hips 1 m up, spine 0.1 m above them
}

TEST_F(AvatarBuilderTest, GenericOfOneTransformAndWithoutRootMotion)
{
    Tolva::GameObject& single = CreateGameObject("Single", "Transform", static_cast<const char*>(nullptr));
    ASSERT_EQ(TolvaStr(), AvatarBuilder::BuildAvatar(*avatar, single, HumanDescription(), AvatarBuilder::kGeneric, AvatarBuilderOptions()));
    const kinetra::AvatarConstant& constant = *avatar->GetAvatarConstant();
    ASSERT_EQ(1u, constant.m_AvatarSkeleton->m_Count);
    EXPECT_EQ(-1, constant.m_AvatarSkeleton->m_Node[0].m_ParentId);
    EXPECT_EQ(-1, constant.m_RootMotionBoneIndex);
    EXPECT_TRUE(constant.m_RootMotionSkeleton.IsNull());
    DestroyGameObjectHierarchy(single);
}

TEST_F(AvatarBuilderTest, WithoutItsTablesTheBuilderRefuses)
{
    AvatarBuilder::CleanupStaticTables();
    EXPECT_EQ(std::string("AvatarBuilder 'Rig': the avatar builder's tables are not initialised"),
              AvatarBuilder::BuildAvatar(*avatar, rig->Root().GetGameObject(), HumanDescription(), AvatarBuilder::kGeneric, AvatarBuilderOptions()).c_str());
}
} // namespace
