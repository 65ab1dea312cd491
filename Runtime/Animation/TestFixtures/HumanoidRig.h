#pragma once

// A standing humanoid of the 24 body bones under a top "Rig" transform (Y up, facing +Z, its
// left towards +X), made of plain game objects, and the description that maps every body bone
// onto the transform of the same name; and the fixture of the avatar builder's and the pose
// handler's tests: the rig, an avatar and the builder's tables.

#include "Runtime/Animation/Avatars/Avatar.h"
#include "Runtime/Animation/Avatars/AvatarBuilder.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/kinetra/HumanTraitVocabulary.h"

#include <map>
#include <string>

namespace AvatarBuilderTests
{
struct RigBone
{
    const char* name;
    const char* parent;
    float x, y, z;                                          // local position
};

// Parents before children; positions in metres.
const RigBone kHumanoidRig[] = {
    {"Hips", "Rig", 0.0f, 1.0f, 0.0f},
    {"LeftUpperLeg", "Hips", 0.1f, -0.05f, 0.0f},
    {"RightUpperLeg", "Hips", -0.1f, -0.05f, 0.0f},
    {"LeftLowerLeg", "LeftUpperLeg", 0.0f, -0.45f, 0.0f},
    {"RightLowerLeg", "RightUpperLeg", 0.0f, -0.45f, 0.0f},
    {"LeftFoot", "LeftLowerLeg", 0.0f, -0.4f, 0.0f},
    {"RightFoot", "RightLowerLeg", 0.0f, -0.4f, 0.0f},
    {"Spine", "Hips", 0.0f, 0.1f, 0.0f},
    {"Chest", "Spine", 0.0f, 0.15f, 0.0f},
    {"Neck", "Chest", 0.0f, 0.2f, 0.0f},
    {"Head", "Neck", 0.0f, 0.1f, 0.0f},
    {"LeftShoulder", "Chest", 0.05f, 0.15f, 0.0f},
    {"RightShoulder", "Chest", -0.05f, 0.15f, 0.0f},
    {"LeftUpperArm", "LeftShoulder", 0.1f, 0.0f, 0.0f},
    {"RightUpperArm", "RightShoulder", -0.1f, 0.0f, 0.0f},
    {"LeftLowerArm", "LeftUpperArm", 0.3f, 0.0f, 0.0f},
    {"RightLowerArm", "RightUpperArm", -0.3f, 0.0f, 0.0f},
    {"LeftHand", "LeftLowerArm", 0.25f, 0.0f, 0.0f},
    {"RightHand", "RightLowerArm", -0.25f, 0.0f, 0.0f},
    {"LeftToes", "LeftFoot", 0.0f, -0.05f, 0.1f},
    {"RightToes", "RightFoot", 0.0f, -0.05f, 0.1f},
    {"LeftEye", "Head", 0.03f, 0.05f, 0.08f},
    {"RightEye", "Head", -0.03f, 0.05f, 0.08f},
    {"Jaw", "Head", 0.0f, -0.02f, 0.05f},
};

class HumanoidRig
{
public:
    HumanoidRig()
    {
        m_Transforms["Rig"] = &NewTransform("Rig");
        for (const RigBone& bone : kHumanoidRig)
            Add(bone.name, bone.parent, Vector3f(bone.x, bone.y, bone.z));
    }
    ~HumanoidRig()                                          { DestroyGameObjectHierarchy(Root().GetGameObject()); }

    Transform& Add(const char* name, const char* parent, const Vector3f& position)
    {
        Transform& transform = NewTransform(name);
        transform.SetParent(m_Transforms.at(parent), Transform::kKeepLocalTransform);
        transform.SetLocalPosition(position);
        m_Transforms[name] = &transform;
        return transform;
    }
    Transform& Root()                                       { return *m_Transforms.at("Rig"); }
    Transform& operator[](const std::string& name)          { return *m_Transforms.at(name); }

    // Every body bone on its namesake; the skeleton lists the root and every bone at its pose.
    HumanDescription Description() const
    {
        HumanDescription description;
        for (int bone = 0; bone < kinetra::HumanTrait::kBodyBoneCount; ++bone)
        {
            ::HumanBone entry;
            entry.m_HumanBoneName = entry.m_TransformName = kinetra::HumanTrait::BoneName(bone);
            description.m_Human.push_back(entry);
        }
        description.m_Skeleton.push_back(Pose("Rig"));
        for (const RigBone& bone : kHumanoidRig)
            description.m_Skeleton.push_back(Pose(bone.name));
        return description;
    }
    // Two phalanges of the left index finger under the left hand; the description of the rig
    // with them mapped.
    HumanDescription AddLeftIndexFinger()
    {
        Add("LeftIndex1", "LeftHand", Vector3f(0.08f, 0.0f, 0.02f));
        Add("LeftIndex2", "LeftIndex1", Vector3f(0.03f, 0.0f, 0.0f));
        HumanDescription description = Description();
        const char* const fingers[][2] = {{"Left Index Proximal", "LeftIndex1"}, {"Left Index Intermediate", "LeftIndex2"}};
        for (const auto& finger : fingers)
        {
            description.m_Skeleton.push_back(Pose(finger[1]));
            ::HumanBone entry;
            entry.m_HumanBoneName = finger[0];
            entry.m_TransformName = finger[1];
            description.m_Human.push_back(entry);
        }
        return description;
    }
    SkeletonBone Pose(const char* name) const
    {
        SkeletonBone pose;
        pose.m_Name = name;
        pose.m_Position = m_Transforms.at(name)->GetLocalPosition();
        return pose;
    }

private:
    static Transform& NewTransform(const char* name)
    {
        return *CreateGameObject(name, "Transform", static_cast<const char*>(nullptr)).QueryComponent<Transform>();
    }

    std::map<std::string, Transform*> m_Transforms;
};

class HumanoidRigTest : public ObjectTests::ObjectTest
{
protected:
    static void SetUpTestSuite()
    {
        EditorExtension::RegisterClassA();
        NamedObject::RegisterClassA();
        Avatar::RegisterClassA();
        Object::InitializeAllClasses();
    }
    void SetUp() override
    {
        ObjectTest::SetUp();
        AvatarBuilder::InitializeStaticTables();
        rig = new HumanoidRig();
        avatar = Produce<Avatar>();
    }
    void TearDown() override
    {
        DestroySingleObject(avatar);
        delete rig;
        AvatarBuilder::CleanupStaticTables();
        ObjectTest::TearDown();
    }

    HumanoidRig* rig = nullptr;
    Avatar* avatar = nullptr;
};
}
