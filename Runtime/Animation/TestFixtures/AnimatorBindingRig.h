/*
 * Builds in memory what binding code takes as input: a live transform hierarchy, an avatar
 * constant and animation sets. The avatar and the sets meet through path hashes: skeleton IDs and
 * transform bindings both come from HandMadeSet::PathHash, so equal paths give equal IDs. A set is
 * filled with the Add calls and closed with Finish, whose result points into the set. The rig
 * builds everything in its constructor, and its transforms and avatar are to be used only while it
 * lives.
 */
#pragma once

// A small character for the animator binding tests: a hierarchy Root/{Hips/{Spine, Tail}, Prop},
// where Prop carries a component with two float fields that counts its animation awakenings; an
// avatar whose skeleton names Root, Hips, Hips/Spine and Hips/Tail, humanoid with Hips and Spine
// as its human bones; and hand-made animation sets over it.

#include "Runtime/Animation/Bindings/AnimationSet.h"
#include "Runtime/Animation/Bindings/AnimationSetBinding.h"
#include "Runtime/Animation/Bindings/GenericAnimationBindingCache.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/kinetra/AvatarConstant.h"
#include "Runtime/kinetra/BlobAllocator.h"
#include "Runtime/kinetra/HumanSetup.h"
#include "Runtime/kinetra/SkeletonPoseOps.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/kinetra/RuntimeAllocator.h"
#include "Runtime/kinetra/ValueArray.h"

#include <vector>

namespace AnimatorBindingTests
{
// Two float fields on one component (registered by the binding tests); counts the awakenings after animated writes.
class AnimatedPair : public Tolva::Component
{
    TOLVA_DECLARE_OBJECT_CLASS(AnimatedPair, Tolva::Component, 251, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()
    AnimatedPair(MemLabelId label, ObjectCreationMode mode) : Tolva::Component(label, mode) {}

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(a, "m_A");
        transfer.Transfer(b, "m_B");
    }
    void AwakeFromLoad(AwakeFromLoadMode mode) override
    {
        // Awakenings in other modes, such as one on creation, are left out, so a test can compare
        // the count with the number of animated writes it caused.
        if (mode == kAnimationWriteAwakeFromLoad)
            ++animationAwakenings;
    }

    float a = 0.0f;
    float b = 0.0f;
    int animationAwakenings = 0;

protected:
    // Protected, so outside code can neither delete a component directly nor put one on the stack;
    // the rig's own goes with its game object through DestroyGameObjectHierarchy.
    ~AnimatedPair() override {}
};

// An animation set made by hand: floats first, then transform bindings (animated ones first),
// each transform binding one value of its type, as the animation-set binding lays them out.
class HandMadeSet
{
public:
    HandMadeSet() = default;
    // The bindings that Finish returns hold pointers to this object's vectors and animation set. A
    // copy would still point into the original, and both destructors would destroy the same value
    // array.
    HandMadeSet(const HandMadeSet&) = delete;
    HandMadeSet& operator=(const HandMadeSet&) = delete;
    ~HandMadeSet()                                          { kinetra::DestroyValueArrayConstant(m_AnimationSet.m_Values, m_Heap); }

    void AddFloat(const GenericBinding& binding)            { m_Floats.push_back(binding); }
    // Call it before the first AddConstant: the count is set to the full length of the list, so a
    // constant added earlier would be counted as animated.
    void AddAnimated(const char* path, uint32_t attribute)
    {
        m_Transforms.push_back(TransformBinding{ PathHash(path), attribute });
        m_AnimatedCount = uint32_t(m_Transforms.size());
    }
    // 3 floats, or 4 for a quaternion rotation.
    void AddConstant(const char* path, uint32_t attribute, const std::vector<float>& values)
    {
        m_Transforms.push_back(TransformBinding{ PathHash(path), attribute });
        // The values are packed without padding, in the order of the constant bindings: a position
        // followed by a rotation takes floats 0 to 2 and 3 to 6. The length is not checked against
        // the attribute.
        m_Constants.insert(m_Constants.end(), values.begin(), values.end());
    }
    // Call it once, after the last Add. The result points at the vectors' storage, which a later
    // push_back may move, and a second call would replace the value array that the destructor is
    // to destroy.
    const AnimationSetBindings& Finish()
    {
        const uint32_t count = uint32_t(m_Floats.size() + m_Transforms.size());
        // Every entry starts as a float; the loop below retypes those after the float bindings, so
        // the first m_Floats.size() entries stay floats.
        m_AnimationSet.m_Values = kinetra::CreateValueArrayConstant(kinetra::kFloatType, count, m_Heap);
        kinetra::ValueConstant* entries = m_AnimationSet.m_Values->m_ValueArray.Get();
        uint32_t perType[3] = { 0, 0, 0 };
        for (size_t t = 0; t < m_Transforms.size(); ++t)
        {
            const uint32_t attribute = m_Transforms[t].m_Attribute;
            // Attribute 1 is a position and 3 a scale; any other value counts as a rotation. The
            // kind is also the slot in perType: 0 position, 1 rotation, 2 scale.
            const int kind = attribute == 1 ? 0 : attribute == 3 ? 2 : 1;
            kinetra::ValueConstant& entry = entries[m_Floats.size() + t];
            entry.m_ID = m_Transforms[t].m_Path;
            entry.m_Type = kind == 0 ? kinetra::kPositionType : kind == 1 ? kinetra::kQuaternionType : kinetra::kScaleType;
            // The index counts within one type, not across the set. With two floats, then a
            // position, a rotation and another position, entries 2, 3 and 4 get the indices 0, 0
            // and 1.
            entry.m_Index = perType[kind]++;
        }
        m_Set.m_FloatBindingCount = uint32_t(m_Floats.size());
        m_Set.m_FloatBindings = m_Floats.data();
        m_Set.m_AnimatedTransformCount = m_AnimatedCount;
        m_Set.m_TransformBindingCount = uint32_t(m_Transforms.size());
        m_Set.m_TransformBindings = m_Transforms.data();
        m_Set.m_ConstantValueCount = uint32_t(m_Constants.size());
        m_Set.m_ConstantValues = m_Constants.data();
        m_Set.m_AnimationSet = &m_AnimationSet;
        return m_Set;
    }
    // The empty path stands for the root and gives 0 without a checksum. The path is dereferenced,
    // so it must not be null.
    static uint32_t PathHash(const char* path) { return *path == 0 ? 0u : ComputeStringCRC32(path); }

private:
    std::vector<GenericBinding>     m_Floats;
    std::vector<TransformBinding>   m_Transforms;
    uint32_t                        m_AnimatedCount = 0;
    std::vector<float>              m_Constants;
    kinetra::HeapRuntimeAllocator   m_Heap;
    AnimationSet                    m_AnimationSet;
    AnimationSetBindings            m_Set;
};

class AnimatorBindingRig
{
public:
    AnimatorBindingRig()
    {
        // A cache that already exists is used and left alone; only one created here is destroyed
        // with the rig.
        if (GetGenericAnimationBindingCache() == nullptr)
        {
            CreateGenericAnimationBindingCache();
            m_OwnsCache = true;
        }
        // The typed null ends the list of component names.
        m_RootObject = &CreateGameObject("Root", "Transform", static_cast<const char*>(nullptr));
        m_Root = m_RootObject->QueryComponent<Transform>();
        m_Hips = &Child("Hips", *m_Root);
        m_Spine = &Child("Spine", *m_Hips);
        m_Tail = &Child("Tail", *m_Hips);
        Tolva::GameObject& prop = CreateGameObject("Prop", "Transform", "AnimatedPair", static_cast<const char*>(nullptr));
        m_Prop = prop.QueryComponent<Transform>();
        m_Prop->SetParent(m_Root);
        m_Pair = prop.QueryComponent<AnimatedPair>();
        // Local poses are set after parenting, so nothing SetParent does to a local pose can
        // change them. The fractions 0.25, 0.125 and 0.5 are exact in binary floating point.
        m_Hips->SetLocalPosition(Vector3f(0, 1, 0));
        m_Spine->SetLocalPosition(Vector3f(0, 0.25f, 0.125f));
        // Already of unit length: 0.36 + 0.64 = 1.
        m_Spine->SetLocalRotation(Quaternionf(0, 0.6f, 0, 0.8f));
        m_Tail->SetLocalPosition(Vector3f(0, -0.5f, -0.25f));
        BuildHumanoid();
    }
    ~AnimatorBindingRig()
    {
        // Hips, Spine, Tail and Prop all hang below the root, so this one call takes the whole
        // character, the AnimatedPair included.
        if (m_RootObject != nullptr)
            DestroyGameObjectHierarchy(*m_RootObject);
        if (m_OwnsCache)
            DestroyGenericAnimationBindingCache();
    }

    Transform& Root() const     { return *m_Root; }
    Transform& Hips() const     { return *m_Hips; }
    Transform& Spine() const    { return *m_Spine; }
    Transform& Tail() const     { return *m_Tail; }
    Transform& Prop() const     { return *m_Prop; }
    AnimatedPair& Pair() const  { return *m_Pair; }
    const kinetra::AvatarConstant* Humanoid() const { return m_Humanoid; }
    // Goes through the global binding cache, which the constructor makes sure exists. The path is
    // relative to the root, so the pair itself is reached with "Prop".
    GenericBinding PairBinding(const char* path, const char* attribute) const
    {
        GenericBinding binding;
        GetGenericAnimationBindingCache()->CreateGenericBinding(path, AnimatedPair::GetClassIDStatic(), 0, attribute, false, binding);
        return binding;
    }

    // Positions in the path list of the avatar's skeleton in BuildHumanoid; a change to the order
    // there has to be made here too.
    enum { kRootNode = 0, kHipsNode = 1, kSpineNode = 2, kTailNode = 3 };

private:
    static Transform& Child(const char* name, Transform& parent)
    {
        Transform& t = *CreateGameObject(name, "Transform", static_cast<const char*>(nullptr)).QueryComponent<Transform>();
        t.SetParent(&parent);
        return t;
    }
    // The two lists run in parallel: parents[i] is the index of the parent of paths[i] in the same
    // list, or -1 for the root. Each path is written in full from the root, since its hash becomes
    // the node's ID.
    kinetra::Skeleton* Skeleton(const std::vector<const char*>& paths, const std::vector<int32_t>& parents)
    {
        kinetra::Skeleton* skeleton = m_Blob.Construct<kinetra::Skeleton>();
        kinetra::Node* nodes = m_Blob.ConstructArray<kinetra::Node>(paths.size());
        uint32_t* ids = m_Blob.ConstructArray<uint32_t>(paths.size());
        for (size_t i = 0; i < paths.size(); ++i)
        {
            nodes[i].m_ParentId = parents[i];
            ids[i] = HandMadeSet::PathHash(paths[i]);
        }
        skeleton->m_Count = uint32_t(paths.size());
        skeleton->m_Node.Set(nodes);
        skeleton->m_ID.Set(ids);
        return skeleton;
    }
    void BuildHumanoid()
    {
        kinetra::Skeleton* rig = Skeleton({ "", "Hips", "Hips/Spine", "Hips/Tail" }, { -1, 0, 1, 1 });
        // The human skeleton leaves out Hips/Tail, so the avatar has one node that is no part of
        // the human. Prop is in neither skeleton.
        kinetra::Skeleton* body = Skeleton({ "", "Hips", "Hips/Spine" }, { -1, 0, 1 });
        kinetra::Human* human = kinetra::CreateHuman(body, kinetra::CreateSkeletonPose(*body, m_Blob), 0, 0, m_Blob);
        // The values are node indices in the human skeleton. They equal kHipsNode and kSpineNode
        // because that skeleton lists the same first three paths as the full one.
        human->m_HumanBoneIndex[0] = 1;     // hips
        human->m_HumanBoneIndex[7] = 2;     // spine
        m_Humanoid = kinetra::CreateAvatarConstant(rig, kinetra::CreateSkeletonPose(*rig, m_Blob), kinetra::CreateSkeletonPose(*rig, m_Blob),
                                                   human, nullptr, -1, kinetra::xform(), m_Blob);
    }

    // The skeletons, the human and the avatar constant are all built with this allocator, so it
    // has to live as long as m_Humanoid is used.
    kinetra::BlobAllocator      m_Blob;
    kinetra::AvatarConstant*    m_Humanoid = nullptr;
    Tolva::GameObject*          m_RootObject = nullptr;
    Transform*                  m_Root = nullptr;
    Transform*                  m_Hips = nullptr;
    Transform*                  m_Spine = nullptr;
    Transform*                  m_Tail = nullptr;
    Transform*                  m_Prop = nullptr;
    AnimatedPair*               m_Pair = nullptr;
    bool                        m_OwnsCache = false;
};
}
