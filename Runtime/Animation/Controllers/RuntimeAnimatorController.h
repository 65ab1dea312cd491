#pragma once

// What an animator or a controller playable plays: a controller constant, the clips its blend
// trees index, the animation-set bindings of those clips, the names behind its hashes and its
// state-machine behaviours. Its users (animators, playables, override controllers) are linked to
// its user list and hear of every change as "OnDidModifyAnimatorController"; it is linked to the
// user lists of its clips, whose changes it forwards. Main thread only, except loading.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/UserList.h"
#include "Runtime/Utilities/TolvaString.h"

#include <map>
#include <vector>

class AnimationClip;
class MonoBehaviour;
struct AnimationSetBindings;
struct MessageIdentifier;
namespace kinetra { struct ControllerConstant; }

// A state (full-path hash) or a state machine (path hash) of one layer.
struct StateKey
{
    uint32_t    m_StateID = 0;
    int32_t     m_LayerIndex = -1;

    bool operator<(const StateKey& other) const
    {
        return m_StateID != other.m_StateID ? m_StateID < other.m_StateID : m_LayerIndex < other.m_LayerIndex;
    }
    static const char* GetTypeString()              { return "StateKey"; }
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StateID, "m_StateID");
        transfer.Transfer(m_LayerIndex, "m_LayerIndex");
    }
};

// Positions m_StartIndex .. m_StartIndex + m_Count - 1 of the behaviour index list.
struct StateRange
{
    uint32_t    m_StartIndex = 0;
    uint32_t    m_Count = 0;

    static const char* GetTypeString()              { return "StateRange"; }
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StartIndex, "m_StartIndex");
        transfer.Transfer(m_Count, "m_Count");
    }
};

struct StateMachineBehaviourVectorDescription
{
    std::map<StateKey, StateRange>  m_StateMachineBehaviourRanges;
    std::vector<uint32_t>           m_StateMachineBehaviourIndices;    // positions in the behaviour list

    StateRange  FindRange(const StateKey& key) const;   // (0, 0) for a key without one
    // Whether every range lies inside the index list; logs the first one that does not.
    bool        IsValid() const;
    void        Clear();

    static const char* GetTypeString()              { return "StateMachineBehaviourVectorDescription"; }
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StateMachineBehaviourRanges, "m_StateMachineBehaviourRanges");
        transfer.Transfer(m_StateMachineBehaviourIndices, "m_StateMachineBehaviourIndices");
    }
};

// A clip of the overridden controller and what plays in its place (null: the original).
struct AnimationClipOverride
{
    PPtr<AnimationClip> m_OriginalClip;
    PPtr<AnimationClip> m_OverrideClip;

    static const char* GetTypeString()              { return "AnimationClipOverride"; }
    static bool MightContainPPtr()                  { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_OriginalClip, "m_OriginalClip");
        transfer.Transfer(m_OverrideClip, "m_OverrideClip");
    }
};

class RuntimeAnimatorController : public NamedObject
{
    TOLVA_DECLARE_OBJECT_CLASS(RuntimeAnimatorController, NamedObject, 93, kObjectClassAbstract)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

public:
    typedef std::vector<PPtr<AnimationClip>>    AnimationClipVector;
    typedef std::vector<PPtr<MonoBehaviour>>    BehaviourVector;
    typedef std::vector<AnimationClipOverride>  ClipOverrides;

    RuntimeAnimatorController(MemLabelId label, ObjectCreationMode mode);

    virtual const kinetra::ControllerConstant*  GetControllerConstant() const = 0;   // null for none
    virtual AnimationSetBindings*               GetAnimationSetBindings() = 0;       // null for none
    virtual const AnimationClipVector&          GetAnimationClips() = 0;             // index = blend-tree clip index
    virtual TolvaStr                            GetNameFromHash(uint32_t hash) const = 0;   // "" for an unknown hash
    virtual const BehaviourVector&              GetStateMachineBehaviours() const = 0;
    virtual const StateMachineBehaviourVectorDescription& GetStateMachineBehaviourVectorDescription() const = 0;
    virtual const ClipOverrides*                GetClipOverrides() const            { return nullptr; }
    // The clip-dependency list linked to the user lists of the clips that can be had.
    virtual void                                RebuildClipDependencies();
    virtual void                                CollectAnimationClips(AnimationClipVector& clips) { clips = GetAnimationClips(); }

    void    AddUser(UserListNode& node)                 { m_UserList.AddUser(node); }
    void    AddUser(UserList& list)                     { m_UserList.AddUser(list); }
    void    NotifyObjectUsers(const MessageIdentifier& message);
    size_t  GetUserCount() const                        { return m_UserList.GetSize(); }

    // Users told of the change, then both lists unlinked.
    void    MainThreadCleanup() override;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)           { Super::Transfer(transfer); }

protected:
    ~RuntimeAnimatorController() override {}
    // Sends "OnDidModifyAnimatorController" to the users of the controller receiving a message.
    static void ForwardChange(void* receiver, int messageID, MessageData& data);

private:
    UserList    m_UserList;
    UserList    m_ClipDependencies;
};
