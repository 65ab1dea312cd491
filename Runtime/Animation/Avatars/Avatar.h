#pragma once

// The asset that tells the animation system how a character's transform hierarchy is built:
// one avatar constant (the skeleton of every transform, its poses, the humanoid description
// when there is one, the root-motion node) in a blob of the avatar's own allocator, and the
// table from node path hashes back to transform paths. Its users (animators) hear of every
// change through "OnDidModifyAvatar". Main thread only, except loading.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/UserList.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/TolvaString.h"
#include "Runtime/kinetra/AvatarConstant.h"
#include "Runtime/kinetra/StoredBlobRoot.h"

#include <map>

class Avatar : public NamedObject
{
    TOLVA_DECLARE_OBJECT_CLASS(Avatar, NamedObject, 90, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

public:
    typedef std::map<uint32_t, TolvaStr> PathTable;         // CRC-32 of a path to the path

    enum HumanParameter
    {
        kArmTwist, kForeArmTwist, kUpperLegTwist, kLegTwist, kArmStretch, kLegStretch, kFeetSpacing,
    };

    Avatar(MemLabelId label, ObjectCreationMode mode);

    // A copy of constant (written as one blob into the avatar's freshly released allocator) and
    // of table (unless it is the avatar's own); the users are told. A null constant empties it.
    void        SetAvatarConstant(const kinetra::AvatarConstant* constant, const PathTable& table);
    const kinetra::AvatarConstant* GetAvatarConstant() const { return m_Avatar; }
    uint32_t    GetAvatarSize() const                       { return m_AvatarSize; }
    const PathTable& GetPathTable() const                   { return m_TOS; }
    // Changes whenever the constant is replaced, emptied or reloaded: a borrower of the constant
    // compares it with the one it saw.
    uint32_t    GetConstantVersion() const                  { return m_ConstantVersion; }
    void        AddUser(UserList& user)                     { m_UserList.AddUser(user); }
    // CRC-32 of path, inserted unless the hash is there already.
    static uint32_t AddPath(PathTable& table, const TolvaStr& path);

    bool        IsValid() const                             { return m_Avatar != nullptr; }
    bool        IsHuman() const;                            // a human whose skeleton has nodes
    bool        HasRootMotion() const;
    float       GetHumanScale() const;                      // 1 unless humanoid
    float       GetLeftFeetBottomHeight() const;            // 0 unless humanoid
    float       GetRightFeetBottomHeight() const;
    void        SetParameter(int parameter, float value);   // a HumanParameter; others do nothing

    // Queries by human bone (0-23 body, 24-38 left fingers, 39-53 right fingers); each answers
    // its default for an empty or generic avatar, a bone out of range or one without node or axes.
    int32_t     HumanBoneToSkeletonIndex(int bone) const;   // human-skeleton node, -1
    bool        HasCollider(int bone) const;                // body bones only
    float       GetAxisLength(int bone) const;              // 0
    Quaternionf GetPreRotation(int bone) const;             // normalised; identity
    Quaternionf GetPostRotation(int bone) const;
    Vector3f    GetLimitSign(int bone) const;               // (1, 1, 1)
    Quaternionf GetZYRoll(int bone, const Vector3f& uvw) const;  // the Z-Y roll rotation of muscle values, normalised
    // The rotation without its roll about the bone's twist axis, relative to the parent's.
    Quaternionf GetZYPostQ(int bone, const Quaternionf& parentRotation, const Quaternionf& rotation) const;
    // The muscle's degree-of-freedom limits, given in degrees, stored in radians.
    void        SetMuscleMinMax(int muscle, float minimum, float maximum);

    // An older humanoid constant without (or with a stale) human-skeleton index map gets one.
    void        CheckConsistency() override;
    void        AwakeFromLoad(AwakeFromLoadMode mode) override; // users told
    void        MainThreadCleanup() override;               // users told, then unlinked

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~Avatar() override;

private:
    const kinetra::Axes* BoneAxes(int bone) const;          // via the bone's node; null for none
    kinetra::Axes*       BoneAxes(int bone);
    void        Empty();

    kinetra::BlobAllocator      m_Allocator;
    kinetra::AvatarConstant*    m_Avatar;
    PathTable                   m_TOS;
    uint32_t                    m_AvatarSize;
    uint32_t                    m_ConstantVersion = 0;
    UserList                    m_UserList;
};

template<class TransferFunction>
void Avatar::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AvatarSize, "m_AvatarSize");
    kinetra::TransferStoredBlobRoot(transfer, m_Avatar, m_AvatarSize, m_Allocator, "m_Avatar");
    // A constant whose stored counts do not fit the stream (refused with its error) leaves the
    // avatar empty rather than half read.
    if constexpr (kinetra::ReadsStoredBytes<TransferFunction>::value)
        if (transfer.IsReading() && transfer.GetCachedReader().IsOutOfBounds())
            Empty();
    transfer.Transfer(m_TOS, "m_TOS");
}
