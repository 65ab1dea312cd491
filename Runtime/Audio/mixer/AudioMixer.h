#pragma once

#include "Runtime/Audio/mixer/AudioMixerAllocator.h"
#include "Runtime/Audio/mixer/AudioMixerConstant.h"
#include "Runtime/Audio/mixer/AudioMixerGroup.h"
#include "Runtime/Audio/mixer/AudioMixerSnapshot.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Containers/ListNode.h"

#include <string>
#include <vector>

class AudioMixerRuntime;
namespace FMOD
{
class ChannelGroup;
}

// A mixer as an asset (class 240): its routing references, its snapshots and the description of
// its signal graph, checked when it is loaded (a damaged description is refused and the mixer
// stays silent). Its graph is made on the kit by the first operation that needs it and lives
// until the asset goes, the kit closes or the mixer it outputs into releases its own. Every
// operation answers its neutral result while audio is disabled. Main thread only.
class AudioMixer : public NamedObject
{
    TOLVA_DECLARE_OBJECT_CLASS(AudioMixer, NamedObject, 240, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    AudioMixer(MemLabelId label, ObjectCreationMode mode);

    void MainThreadCleanup() override;          // releases the graph, frees the description, leaves the audio manager
    void AwakeFromLoad(AwakeFromLoadMode mode) override;    // checks the description, joins the audio manager
    void CheckConsistency() override;           // an unresolved start snapshot becomes the first snapshot
    void Reset() override;                      // suspend threshold -80 dB, suspension allowed

    // --- Graph description ---
    const AudioMixerConstant* GetConstant() const   { return m_Constant; }
    int   FindSnapshotIndex(const AudioMixerSnapshot* snapshot) const;  // by name hash; 0 (logged) when unknown
    int   FindSnapshot(const char* name) const;     // instance ID of the first snapshot of exactly that name, or 0
    // Every group below the master group whose path ("/Master/Music") contains subPath, in walk
    // order; empty when the graph cannot be made.
    void  FindMatchingGroups(const char* subPath, std::vector<PPtr<AudioMixerGroup>>& groups);

    // --- The live graph ---
    bool  EnsureInitialized();                  // makes the graph when needed; false when it cannot be had
    void  ReleaseRuntime();                     // the graph and, in turn, the graphs of the mixers routed into this one
    void  ReleaseOwnRuntime();                  // the graph alone (the kit is closing)
    FMOD::ChannelGroup* GetGroupChannelGroup(const TolvaGUID& group);   // the mute group while muted; null when unknown
    void  Update(float deltaTime);              // once a frame, from the audio manager
    void  UpdateOutputRouting();                // the master group under its output
    void  UpdateMuteSolo();                     // then every source and mixer routes again
    void  ResumeProcessing();                   // this mixer and every mixer it outputs into wake

    // --- Script operations ---
    bool  SetFloat(const char* name, float value);  // overrides an exposed parameter from the next update
    bool  ClearFloat(const char* name);         // the snapshots' value returns with the next update
    bool  GetFloat(const char* name, float* value); // the exposed parameter's value in force
    void  ClearExposedOverrides();
    void  TransitionToSnapshot(const AudioMixerSnapshot* snapshot, float time);
    // Towards the blend of the snapshots (instance IDs) by their weights; no transition at all
    // when one of them is unknown to the graph.
    void  TransitionToSnapshots(const int* snapshots, const float* weights, int count, float time);
    void  ResetToStartSnapshot();               // no overrides, the start snapshot at once
    // A group of another mixer (or none: the audio manager's output); refused with an error when
    // that mixer's output chain leads back here.
    void  SetOutputAudioMixerGroup(PPtr<AudioMixerGroup> group);
    AudioMixerGroup* GetOutputAudioMixerGroup() const   { return m_OutputGroup; }

    // --- Writing a mixer without a description ---
    // Asked for one when a mixer that has none is written; the player has none (the write logs
    // an error and stores an empty description), a tool that authors mixers gives one.
    typedef bool (*RuntimeDataGenerator)(AudioMixer& mixer);
    static void SetRuntimeDataGenerator(RuntimeDataGenerator generator);
    void  MakeEmptyConstant();                  // an empty description (every array empty) in place of any

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    ListNode<AudioMixer> m_Node;                // in the audio manager's mixers

protected:
    ~AudioMixer() override;

private:
    struct ConstantField;
    bool  CheckConstant();                      // refuses a damaged description once; whether one is there
    void  FreeConstant();
    bool  GenerateRuntimeData();                // the generator's description, when there is one
    bool  IsAudioOff() const;
    bool  EnsureInitializedOrLog();             // EnsureInitialized, logging "Mixer is not initialized" when it fails
    int   FindExposed(const char* name);        // index; -1 (logged) off, without a graph or for an unknown name

    PPtr<AudioMixerGroup> m_OutputGroup;
    PPtr<AudioMixerGroup> m_MasterGroup;
    std::vector<PPtr<AudioMixerSnapshot>> m_Snapshots;
    PPtr<AudioMixerSnapshot> m_StartSnapshot;
    float m_SuspendThreshold;                   // dB
    bool  m_EnableSuspend;
    AudioMixerAllocator m_Allocator;            // the description's arrays
    AudioMixerAllocator m_RuntimeAllocator;     // the live graph's arrays
    AudioMixerConstant* m_Constant;
    AudioMixerRuntime* m_Runtime;
    bool  m_ConstantChecked;                    // the description read last has been checked
};

// The stored form of the description: "m_MixerConstant" of type "AudioMixerConstant". A read
// replaces the mixer's description with the one read; a write of a mixer without one writes what
// the generator gives, else an empty description after the error.
struct AudioMixer::ConstantField
{
    AudioMixer& mixer;

    static const char* GetTypeString()          { return "AudioMixerConstant"; }
    static bool MightContainPPtr()              { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        AudioMixerConstant standIn;
        AudioMixerConstant* constant = &standIn;
        if (transfer.IsReading())
        {
            mixer.FreeConstant();
            mixer.m_Constant = mixer.m_Allocator.ConstructArray<AudioMixerConstant>(1);
            constant = mixer.m_Constant != nullptr ? mixer.m_Constant : &standIn;
            mixer.m_ConstantChecked = false;
        }
        else if (mixer.m_Constant != nullptr)
            constant = mixer.m_Constant;
        else if (transfer.IsWriting())
        {
            if (mixer.GenerateRuntimeData())
                constant = mixer.m_Constant;
            else
                ErrorString(("Unable to generate valid runtime data for serialization of AudioMixer: " + std::string(mixer.GetName()) + ".").c_str());
        }
        void* userData = transfer.GetUserData();
        transfer.SetUserData(constant == &standIn ? nullptr : &mixer.m_Allocator);
        bool countsDiffer = false;
        constant->Transfer(transfer, countsDiffer);
        transfer.SetUserData(userData);
        if (countsDiffer && transfer.IsReading())
        {
            ErrorString(("AudioMixer " + std::string(mixer.GetName()) + " has damaged graph data (arrays of one count differ in length): the mixer stays silent").c_str());
            mixer.FreeConstant();
        }
    }
};

template<class TransferFunction>
void AudioMixer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_OutputGroup, "m_OutputGroup");
    transfer.Transfer(m_MasterGroup, "m_MasterGroup");
    transfer.Transfer(m_Snapshots, "m_Snapshots");
    transfer.Transfer(m_StartSnapshot, "m_StartSnapshot");
    transfer.Transfer(m_SuspendThreshold, "m_SuspendThreshold");
    transfer.Transfer(m_EnableSuspend, "m_EnableSuspend");
    transfer.Align();
    ConstantField field{*this};
    transfer.Transfer(field, "m_MixerConstant");
    transfer.Align();
}
