#pragma once

// Building an avatar's constant from a game object's transform hierarchy and a description: a
// generic avatar makes every gathered transform a skeleton node (one of them may carry the root
// motion); a humanoid one also maps the human bones onto transforms and sets up the human, its
// hands, axes and limits. Everything is checked first and the first problem is reported; on
// success the avatar's constant and path table are replaced at once. Main thread only.

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/TolvaString.h"

#include <vector>

class Avatar;
namespace Tolva { class GameObject; }

// The range of a human bone, in degrees per degree of freedom (x, y, z).
struct HumanBoneLimit
{
    Vector3f    m_Min = Vector3f::zero;
    Vector3f    m_Max = Vector3f::zero;
    Vector3f    m_Centre = Vector3f::zero;
    float       m_AxisLength = 0.0f;
    bool        m_Custom = false;                           // replaces the bone's default range
};

// One human bone (a name of the human trait vocabulary) on one transform, by name.
struct HumanBone
{
    TolvaStr        m_TransformName;
    TolvaStr        m_HumanBoneName;
    HumanBoneLimit  m_Limit;
};

// The local reference (T-)pose of one transform, by name.
struct SkeletonBone
{
    TolvaStr    m_Name;
    Vector3f    m_Position = Vector3f::zero;
    Quaternionf m_Rotation = Quaternionf::identity();
    Vector3f    m_Scale = Vector3f::one;
    bool        m_PoseGiven = false;
};

struct HumanDescription
{
    std::vector<::HumanBone>      m_Human;
    std::vector<SkeletonBone>   m_Skeleton;
    float       m_ArmTwist = 0.5f;
    float       m_ForeArmTwist = 0.5f;
    float       m_UpperLegTwist = 0.5f;
    float       m_LegTwist = 0.5f;
    float       m_ArmStretch = 0.05f;
    float       m_LegStretch = 0.05f;
    float       m_FeetSpacing = 0.0f;
    TolvaStr    m_RootMotionBoneName;                       // a generic avatar's root-motion transform; empty for none
    bool        m_HasTranslationDoF = false;
};

struct AvatarBuilderOptions
{
    bool    readCurrentPose = false;                        // the reference pose starts from the transforms' local values
    bool    describedTransformsOnly = false;                // only the transforms named in m_Skeleton become nodes
};

namespace AvatarBuilder
{
enum AvatarType
{
    kGeneric = 2,                                           // any type but kHumanoid builds generic; only this one checks the root motion
    kHumanoid = 3,
};

// Empty on success; otherwise "AvatarBuilder '<game object>': <first problem>", the avatar
// untouched.
TolvaStr    BuildAvatar(Avatar& avatar, Tolva::GameObject& gameObject, const HumanDescription& description, int avatarType,
                        const AvatarBuilderOptions& options);

// The builder's tables of the human bones by name (built by the Animator's class
// initialisation, freed by its cleanup); a build without them fails with an error.
void        InitializeStaticTables();
void        CleanupStaticTables();
}
