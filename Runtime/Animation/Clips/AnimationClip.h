#pragma once

// The animation clip asset: keyframed curves bound to objects by transform path (rotation,
// Euler, position and scale of transforms, float and object-reference properties), the muscle
// clip the animation core evaluates with the bindings of its values, and the events that call
// script methods at given times. Legacy clips may be edited by scripts. Main thread only, except
// loading and the stream's segment table.

#include "Runtime/Animation/Clips/AnimationClipBindings.h"
#include "Runtime/Animation/Clips/AnimationClipCurves.h"
#include "Runtime/Animation/Clips/AnimationEvent.h"
#include "Runtime/Animation/Clips/Motion.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Containers/ListElement.h"
#include "Runtime/Graphics/Meshes/Mesh/CompressedAnimationCurve.h"
#include "Runtime/Serialize/TransferInstructionFlags.h"
#include "Runtime/kinetra/ClipMuscleConstant.h"

#include <atomic>
#include <type_traits>
#include <utility>
#include <vector>

namespace kinetra { struct StreamedSegmentTable; }

class RemapPPtrTransfer;
class SafeBinaryRead;
template<int kSwap> class StreamedBinaryRead;
template<int kSwap> class StreamedBinaryWrite;

// Written with this option, a compressed clip stores its rotation curves neither plain nor packed
// (the unload dependency walk sets it: rotations hold no references).
const TransferInstructionFlags kOmitCompressedRotationCurves = kPerformUnloadDependencyTracking;

// What a clip's muscle clip animates, for the profiler's view of a clip.
struct AnimationClipStats
{
    int32_t size = 0;                   // muscle clip bytes
    int32_t positionCurves = 0;
    int32_t quaternionCurves = 0;
    int32_t eulerCurves = 0;
    int32_t scaleCurves = 0;
    int32_t muscleCurves = 0;
    int32_t genericCurves = 0;
    int32_t pptrCurves = 0;
    int32_t totalCurves = 0;
    int32_t constantCurves = 0;
    int32_t denseCurves = 0;
    int32_t streamedCurves = 0;
};

class AnimationClip : public Motion
{
    TOLVA_DECLARE_OBJECT_CLASS(AnimationClip, Motion, 74, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

public:
    typedef std::vector<QuaternionCurve>        QuaternionCurves;
    typedef std::vector<Vector3Curve>           Vector3Curves;
    typedef std::vector<FloatCurve>             FloatCurves;
    typedef std::vector<PPtrCurve>              PPtrCurves;
    typedef std::vector<AnimationEvent>         Events;
    // Told of every change of a clip's content (null at its cleanup) with the head of its states.
    typedef void (*ClipModifiedCallback)(AnimationClip* clip, ListRoot& states);

    AnimationClip(MemLabelId label, ObjectCreationMode mode);

    // Motion's queries, from the muscle clip (0, false or zero without one).
    float       GetAverageDuration() const override;            // stop minus start time
    float       GetAverageAngularSpeed() const override;
    Vector3f    GetAverageSpeed() const override;
    float       GetApparentSpeed() const override;              // |speed| (1 + (angular / 2)^2)
    bool        IsHumanMotion() const override;                 // animates goals, muscles, fingers or translations
    bool        IsLooping() const override;
    bool        IsLegacy() const override                       { return m_Legacy; }
    void        SetLegacy(bool legacy)                          { m_Legacy = legacy; }

    // The muscle clip when one was loaded with a size, else null.
    const kinetra::ClipMuscleConstant* GetMuscleClip() const    { return m_MuscleClipSize != 0 ? m_MuscleClip : nullptr; }
    uint32_t    GetMuscleClipSize() const                       { return m_MuscleClipSize; }
    // The segments of the muscle clip's stream after each of its frames, shared by every memory
    // that plays it: made on the first call from any thread, kept until the muscle clip changes;
    // null without a stream or for one whose table would be too large.
    const kinetra::StreamedSegmentTable* GetStreamedSegmentTable() const;
    // Start and stop over every curve and event, cached until the next change; (0, 1) for none.
    std::pair<float, float> GetRange();
    // A muscle clip's duration when not legacy, else the stop of the range.
    float       GetLength();
    float       GetSampleRate() const                           { return m_SampleRate; }
    // A rate below 0.00001 is refused with a log message.
    void        SetSampleRate(float rate);
    int32_t     GetWrapMode() const                             { return m_WrapMode; }
    void        SetWrapMode(int32_t mode)                       { m_WrapMode = mode; }
    const AABB& GetBounds() const                               { return m_Bounds; }
    void        SetBounds(const AABB& bounds)                   { m_Bounds = bounds; }
    bool        GetCompressed() const                           { return m_Compressed; }
    void        SetCompressed(bool compressed)                  { m_Compressed = compressed; }
    void        GetStatistics(AnimationClipStats& stats) const;

    // Edits of legacy clips: a float curve merged into one component of a transform curve, or
    // given to a property; no curve removes one. Misuse is logged and changes nothing.
    void        SetCurve(const TolvaStr& path, int classID, PPtr<MonoScript> script, const TolvaStr& attribute,
                         const AnimationCurve* curve, bool notify);
    void        ClearCurves();                                  // every curve and the muscle clip
    void        EnsureQuaternionContinuity();                   // each rotation key on the hemisphere of the one before
    void        AddEvent(const AnimationEvent& event);          // before events of the same time
    void        SetEvents(const AnimationEvent* events, size_t count); // sorted by time
    const Events& GetEvents() const                             { return m_Events; }
    // The events a step from one clip time to another passes, in the order to fire them;
    // a step going forward to a smaller time wrapped around the end, one going in reverse to a
    // larger time around the start.
    void        CollectEventsToFire(float from, float to, bool reverse, dynamic_array<const AnimationEvent*>& events) const;

    // Gives the clip a muscle clip its build tool made in the clip's own blob allocator, with
    // the constant's blob size; the bindings of its values go into the binding constant.
    kinetra::BlobAllocator&         GetMuscleClipAllocator()    { return m_Allocator; }
    void        SetMuscleClip(kinetra::ClipMuscleConstant* constant, uint32_t size);
    AnimationClipBindingConstant&   GetBindingConstant()        { return m_ClipBindingConstant; }

    void        ClipWasModified();                              // muscle clip dropped, users told, range recomputed
    void        ClearMuscleClip();                              // muscle clip and its bindings dropped

    QuaternionCurves&   GetRotationCurves()                     { return m_RotationCurves; }
    Vector3Curves&      GetEulerCurves()                        { return m_EulerCurves; }
    Vector3Curves&      GetPositionCurves()                     { return m_PositionCurves; }
    Vector3Curves&      GetScaleCurves()                        { return m_ScaleCurves; }
    FloatCurves&        GetFloatCurves()                        { return m_FloatCurves; }
    PPtrCurves&         GetPPtrCurves()                         { return m_PPtrCurves; }
    const QuaternionCurves& GetRotationCurves() const           { return m_RotationCurves; }
    const Vector3Curves&    GetEulerCurves() const              { return m_EulerCurves; }
    const Vector3Curves&    GetPositionCurves() const           { return m_PositionCurves; }
    const Vector3Curves&    GetScaleCurves() const              { return m_ScaleCurves; }
    const FloatCurves&      GetFloatCurves() const              { return m_FloatCurves; }
    const AnimationClipBindingConstant& GetBindingConstant() const { return m_ClipBindingConstant; }

    // The clip as the only entry of a new array.
    virtual dynamic_array<PPtr<AnimationClip>> GetAnimationClips();

    ListRoot&   GetLegacyStates()                               { return m_States; }    // the legacy states that play it
    static void SetClipModifiedCallback(ClipModifiedCallback callback);
    static void InitializeClass();                              // older field names

    void SetName(const char* name) override;                    // a new name is a change of content
    void AwakeFromLoad(AwakeFromLoadMode mode) override;        // users told, range recomputed on demand
    void MainThreadCleanup() override;                          // states and users hear of the deletion

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~AnimationClip() override;

private:
    template<class TransferFunction>
    void TransferRotationCurves(TransferFunction& transfer);
    void NotifyModified();                                      // users, stale range, the callback
    void DropSegmentTable();                                    // before the muscle clip changes
    void ConvertLegacyRootMotionNames();

    kinetra::BlobAllocator          m_Allocator;
    ListRoot                        m_States;                   // the legacy states that play it
    float                           m_SampleRate;
    bool                            m_Compressed;
    bool                            m_UseHighQualityCurve;
    int32_t                         m_WrapMode;
    QuaternionCurves                m_RotationCurves;
    Vector3Curves                   m_EulerCurves;
    Vector3Curves                   m_PositionCurves;
    Vector3Curves                   m_ScaleCurves;
    FloatCurves                     m_FloatCurves;
    PPtrCurves                      m_PPtrCurves;
    Events                          m_Events;
    bool                            m_Legacy;
    kinetra::ClipMuscleConstant*    m_MuscleClip;
    uint32_t                        m_MuscleClipSize;
    mutable std::atomic<const kinetra::StreamedSegmentTable*> m_SegmentTable;
    AnimationClipBindingConstant    m_ClipBindingConstant;
    std::pair<float, float>         m_CachedRange;
    AABB                            m_Bounds;
};

// The rotation curves packed (one record per curve) or unpacked again; packing warns once when
// a curve's first key lies before 0, which the packed form cannot keep.
void CompressRotationCurves(const AnimationClip& clip, const AnimationClip::QuaternionCurves& curves,
                            std::vector<CompressedAnimationCurve>& compressed);
void DecompressRotationCurves(const std::vector<CompressedAnimationCurve>& compressed, AnimationClip::QuaternionCurves& curves);

namespace AnimationClipTransfer
{
// The kinds that store rotation curves packed when the clip is compressed: the native streamed
// writer and the readers of files. Every other kind sees the plain curves.
template<class T> struct PacksRotations : std::false_type {};
template<> struct PacksRotations<StreamedBinaryWrite<0>> : std::true_type {};
template<int kSwap> struct PacksRotations<StreamedBinaryRead<kSwap>> : std::true_type {};
template<> struct PacksRotations<SafeBinaryRead> : std::true_type {};
}

template<class TransferFunction>
void AnimationClip::TransferRotationCurves(TransferFunction& transfer)
{
    std::vector<CompressedAnimationCurve> compressed;
    if (!AnimationClipTransfer::PacksRotations<TransferFunction>::value || !m_Compressed)
    {
        transfer.Transfer(m_RotationCurves, "m_RotationCurves", kTransferHideInEditor);
        transfer.Transfer(compressed, "m_CompressedRotationCurves", kTransferHideInEditor);
        return;
    }
    const bool omit = (transfer.GetFlags() & kOmitCompressedRotationCurves) != 0;
    QuaternionCurves plain;
    transfer.Transfer(plain, "m_RotationCurves", kTransferHideInEditor);
    if (omit)
    {
        if (transfer.IsReading())
            m_RotationCurves.clear();
        return;
    }
    if (!transfer.IsReading())
        CompressRotationCurves(*this, m_RotationCurves, compressed);
    transfer.Transfer(compressed, "m_CompressedRotationCurves", kTransferHideInEditor);
    if (!transfer.IsReading())
        return;
    // A type tree without the packed curves leaves the clip without rotations.
    const bool stored = !transfer.IsReadingBackwardsCompatible() || transfer.DidReadLastProperty();
    m_RotationCurves.clear();
    if (stored)
        DecompressRotationCurves(compressed, m_RotationCurves);
}

template<class TransferFunction>
void AnimationClip::Transfer(TransferFunction& transfer)
{
    const TransferMetaFlags kClipSettingFlags = TransferMetaFlags(0x10);
    Super::Transfer(transfer);
    transfer.SetVersion(6);
    transfer.Transfer(m_Legacy, "m_Legacy");
    transfer.Transfer(m_Compressed, "m_Compressed", kClipSettingFlags);
    transfer.Transfer(m_UseHighQualityCurve, "m_UseHighQualityCurve", kClipSettingFlags);
    transfer.Align();
    TransferRotationCurves(transfer);
    transfer.Transfer(m_EulerCurves, "m_EulerCurves", kTransferHideInEditor);
    transfer.Transfer(m_PositionCurves, "m_PositionCurves", kTransferHideInEditor);
    transfer.Transfer(m_ScaleCurves, "m_ScaleCurves", kTransferHideInEditor);
    transfer.Transfer(m_FloatCurves, "m_FloatCurves", kTransferHideInEditor);
    transfer.Transfer(m_PPtrCurves, "m_PPtrCurves", kTransferHideInEditor);
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_Bounds, "m_Bounds");
    const bool older = transfer.IsReadingBackwardsCompatible();
    if (older && transfer.IsVersionSmallerOrEqual(5))
    {
        int32_t animationType = 1;      // legacy when the field is absent
        transfer.Transfer(animationType, "m_AnimationType");
        m_Legacy = animationType == 1;
    }
    if (transfer.IsReading())
        DropSegmentTable();
    if constexpr (!std::is_same<TransferFunction, RemapPPtrTransfer>::value)       // the constant holds no references
        kinetra::TransferMuscleClip(transfer, m_MuscleClip, m_MuscleClipSize, m_Allocator);
    transfer.Transfer(m_ClipBindingConstant, "m_ClipBindingConstant");
    if (older)
        BuildGenericBindingsFromClipBinding(m_MuscleClip, m_ClipBindingConstant.genericBindings);
    transfer.Transfer(m_Events, "m_Events", kTransferHideInEditor);
    if (older && transfer.IsVersionSmallerOrEqual(4) && !IsHumanMotion())
        ConvertLegacyRootMotionNames();
}
