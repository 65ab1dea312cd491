/*
 * Builds a complete test human from a few proportions: a skeleton, a global reference pose, a bone
 * map, hands, axes and colliders. StandingPositions lays out the joints, and the StandingHumanoid
 * constructor adds parents, identifiers and rotations before it runs the human setup functions on
 * the result. Node numbering is the shared contract: the parent table, the finger lookup and the
 * positions rely on the same layout. The records come from the struct's own allocator, so human
 * and reference are usable as long as the struct lives.
 */
#pragma once

#include "Runtime/kinetra/BlobAllocator.h"
#include "Runtime/kinetra/Human.h"
#include "Runtime/kinetra/HumanSetup.h"
#include "Runtime/kinetra/HumanTraits.h"
#include "Runtime/kinetra/PoseMath.h"
#include "Runtime/kinetra/SkeletonPoseOps.h"

#include <cmath>

// A humanoid standing in the standard pose, built as an avatar builder builds one: node 0 the
// rig's root, body bone b at node b + 1, then the five fingers of three phalanges of the left and
// the right hand. It faces +Z with its right side towards +X, its feet on the ground; the legs,
// arms and torso are scaled by the proportions given, and every node's global rotation is turned
// by a fixed amount of its own (as exported rigs are) so that nothing depends on identity frames.
// Only mapped nodes carry axes.
namespace kinetra_test
{
// The three factors scale lengths. The flags decide whether a bone is mapped: a bone switched off
// keeps its node, position and children, but gets no axes and a bone index of -1.
struct HumanoidProportions
{
    float   m_Legs = 1.0f;
    float   m_Arms = 1.0f;
    float   m_Torso = 1.0f;
    bool    m_Chest = true;
    bool    m_Neck = true;
    bool    m_Shoulders = true;
};

// Parents are body bone indices, not nodes, and the constructor adds 1 to convert them. Bone 3 has
// parent 1, so node 4 hangs under node 2, and the hips' -1 becomes node 0. Each parent stands
// before its children, an order to keep when editing the table.
const int32_t kStandingParent[kinetra::kHumanBoneCount] = {-1, 0, 0, 1, 2, 3, 4, 0, 7, 8, 9, 8, 8, 11, 12, 13, 14, 15, 16, 5, 6, 10, 10, 10};
// With 24 body bones and 15 bones per hand this is 1 + 24 + 30 = 55 nodes.
const uint32_t kStandingNodeCount = 1 + kinetra::kHumanBoneCount + 2 * kinetra::kHandBoneCount;

// The fingerBone index is finger * kPhalanxCount + phalanx. With 24 body bones and 15 per hand,
// the left hand fills nodes 25 to 39 and the right 40 to 54, so right finger bone 4 is node 44.
inline int32_t StandingFingerNode(bool left, int fingerBone)
{
    return 1 + kinetra::kHumanBoneCount + (left ? 0 : kinetra::kHandBoneCount) + fingerBone;
}

// The global positions of the standard pose, node by node.
inline void StandingPositions(const HumanoidProportions& p, kinetra::float4* at)
{
    using kinetra::float4;
    // Each height is stacked on the one before, so longer legs lift everything above them. At
    // scale 1 the knee is at 0.5, the upper leg at 0.95 and the hips at 1.0; with m_Legs 2 they
    // are at 0.92, 1.82 and 1.87.
    const float footY = 0.08f, kneeY = footY + 0.42f * p.m_Legs, legY = kneeY + 0.45f * p.m_Legs, hipsY = legY + 0.05f;
    const float spineY = hipsY + 0.1f * p.m_Torso, chestY = spineY + 0.2f * p.m_Torso, neckY = chestY + 0.2f * p.m_Torso;
    const float armY = chestY + 0.15f * p.m_Torso;
    // Shifted by one so that b can be indexed by body bone while at is indexed by node. The array
    // behind at must hold kStandingNodeCount entries.
    float4* b = at + 1;
    at[0] = float4(0, 0, 0, 0);
    b[kinetra::kHips] = float4(0, hipsY, 0, 0);
    b[kinetra::kSpine] = float4(0, spineY, 0, 0);
    b[kinetra::kChest] = float4(0, chestY, 0, 0);
    b[kinetra::kNeck] = float4(0, neckY, 0, 0);
    b[kinetra::kHead] = float4(0, neckY + 0.1f, 0, 0);
    b[kinetra::kJaw] = float4(0, neckY + 0.08f, 0.05f, 0);
    for (int side = 0; side < 2; ++side)
    {
        const float s = side == 0 ? -1.0f : 1.0f;   // left towards -X
        // Adding side to a left bone gives its right twin, which relies on the two being
        // neighbours in the bone numbering.
        b[kinetra::kLeftUpperLeg + side] = float4(0.1f * s, legY, 0, 0);
        b[kinetra::kLeftLowerLeg + side] = float4(0.1f * s, kneeY, 0.01f, 0);
        b[kinetra::kLeftFoot + side] = float4(0.1f * s, footY, 0, 0);
        b[kinetra::kLeftToes + side] = float4(0.1f * s, 0.02f, 0.12f, 0);
        b[kinetra::kLeftShoulder + side] = float4(0.05f * s, armY, 0, 0);
        b[kinetra::kLeftUpperArm + side] = float4(0.18f * s, armY, 0, 0);
        b[kinetra::kLeftLowerArm + side] = float4((0.18f + 0.27f * p.m_Arms) * s, armY, -0.01f, 0);
        b[kinetra::kLeftHand + side] = float4((0.18f + 0.52f * p.m_Arms) * s, armY, 0, 0);
        b[kinetra::kLeftEye + side] = float4(0.03f * s, neckY + 0.15f, 0.08f, 0);
        const float4 hand = b[kinetra::kLeftHand + side];
        for (int finger = 0; finger < kinetra::kFingerCount; ++finger)
            for (int phalanx = 0; phalanx < kinetra::kPhalanxCount; ++phalanx)
            {
                // Finger offsets are fixed sizes that m_Arms does not scale. Finger 0 runs
                // outwards, forwards and slightly down; the others run straight out at 0.05, 0.08
                // and 0.11, spaced by 0.02 in Z from -0.02 for finger 1 to 0.04 for finger 4.
                const float along = 0.05f + 0.03f * float(phalanx);
                const float4 offset = finger == 0 ? float4((0.02f + 0.025f * float(phalanx)) * s, -0.01f, 0.04f + 0.01f * float(phalanx), 0)
                                                  : float4(along * s, 0, 0.02f * float(finger - 2), 0);
                at[StandingFingerNode(side == 0, finger * kinetra::kPhalanxCount + phalanx)] = hand + offset;
            }
    }
}

struct StandingHumanoid
{
    kinetra::BlobAllocator      allocator;
    kinetra::Human*             human = nullptr;
    kinetra::SkeletonPose*      reference = nullptr;        // the standard pose, global

    explicit StandingHumanoid(const HumanoidProportions& proportions = HumanoidProportions())
    {
        using namespace kinetra;
        bool mapped[kStandingNodeCount];
        for (uint32_t i = 0; i < kStandingNodeCount; ++i)
        {
            const int bone = int(i) - 1;
            mapped[i] = i != 0;
            if (bone == kChest)
                mapped[i] = proportions.m_Chest;
            else if (bone == kNeck)
                mapped[i] = proportions.m_Neck;
            else if (bone == kLeftShoulder || bone == kRightShoulder)
                mapped[i] = proportions.m_Shoulders;
        }
        // Counted first because the skeleton is created with its axes count. The node loop numbers
        // axes from the same mapped array, so nextAxes ends exactly at this count.
        uint32_t axesCount = 0;
        for (bool m : mapped)
            axesCount += m ? 1 : 0;
        Skeleton* skeleton = CreateSkeleton(allocator, kStandingNodeCount, axesCount);
        int32_t nextAxes = 0;
        for (uint32_t i = 0; i < kStandingNodeCount; ++i)
        {
            Node& node = skeleton->m_Node[i];
            const int bone = int(i) - 1;
            if (i == 0)
                node.m_ParentId = -1;
            else if (bone < kHumanBoneCount)
                node.m_ParentId = kStandingParent[bone] + 1;
            else
            {
                // A first phalanx hangs on its hand and a later one on the node just before it.
                // With 24 body bones and 15 per hand, node 40 gives (40 - 25) % 15 = 0 and is not
                // left, so its parent is the right hand; node 41 gives 1, so its parent is node
                // 40.
                const int fingerBone = int(i - 1 - kHumanBoneCount) % kHandBoneCount;
                const bool left = i < 1 + uint32_t(kHumanBoneCount + kHandBoneCount);
                node.m_ParentId = fingerBone % kPhalanxCount == 0 ? 1 + (left ? kLeftHand : kRightHand) : int32_t(i) - 1;
            }
            node.m_AxesId = mapped[i] ? nextAxes++ : -1;
            skeleton->m_ID[i] = 1000u + i;
        }
        reference = CreateSkeletonPose(*skeleton, allocator);
        float4 positions[kStandingNodeCount];
        StandingPositions(proportions, positions);
        for (uint32_t i = 0; i < kStandingNodeCount; ++i)
        {
            const float k = float(i);
            reference->m_X[i].t = positions[i];
            // The rotation depends on the node index alone, so every run builds the same rig.
            // Starting from w = 1 keeps the length above zero for the normalisation.
            reference->m_X[i].q = Normalize4(float4(0.2f * std::sin(1.3f * k), 0.2f * std::sin(2.1f * k + 1.0f), 0.2f * std::sin(0.7f * k + 2.0f), 1.0f));
        }
        human = CreateHuman(skeleton, CreateSkeletonPose(*skeleton, allocator), 0, kHumanBoneCount, allocator);
        for (int bone = 0; bone < kHumanBoneCount; ++bone)
            human->m_HumanBoneIndex[bone] = mapped[bone + 1] ? bone + 1 : -1;
        Hand* hands[2] = {CreateHand(allocator), CreateHand(allocator)};
        for (int side = 0; side < 2; ++side)
            for (int f = 0; f < kHandBoneCount; ++f)
                hands[side]->m_HandBoneIndex[f] = StandingFingerNode(side == 0, f);
        human->m_LeftHand.Set(hands[0]);
        human->m_RightHand.Set(hands[1]);
        human->m_HasLeftHand = true;
        human->m_HasRightHand = true;
        // These calls take the finished human, so the bone indices and hands are filled in before
        // them, and the reference pose before the axes and colliders.
        FoldMissingBoneMass(*human);
        HumanSetupAxes(*human, *reference);
        HumanSetupColliders(*human, *reference);
    }

    // Gives -1 for a bone that the proportions left unmapped, so check before using it as a node
    // index.
    int32_t BoneNode(int bone) const    { return human->m_HumanBoneIndex[bone]; }
};
}
