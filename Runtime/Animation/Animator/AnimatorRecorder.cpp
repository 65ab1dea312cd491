#include "Runtime/Animation/Animator/AnimatorRecorder.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorBindings.h"
#include "Runtime/Animation/Animator/AnimatorValueConversions.h"
#include "Runtime/Animation/Animator/AnimatorWriteBack.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/kinetra/AvatarEvaluation.h"
#include "Runtime/kinetra/ControllerMemory.h"
#include "Runtime/kinetra/CopyBlob.h"

AvatarPlayback::~AvatarPlayback()
{
    Clear();
}

void AvatarPlayback::FreeFrame(RecordedFrame& frame)
{
    m_Allocator.Deallocate(frame.m_AvatarMemory);
    m_Allocator.Deallocate(frame.m_ControllerMemory);
    frame = RecordedFrame();
}

void AvatarPlayback::Clear()
{
    for (RecordedFrame& frame : m_Frames)
        FreeFrame(frame);
    m_Frames.clear();
}

void AvatarPlayback::StartRecording(int frameCount)
{
    Clear();
    if (frameCount < 1)
        m_Capacity = 0;
    else
    {
        if (frameCount > kMaxFrames)
        {
            WarningString("Could not allocate requested frameCount for Animator Recording. 10000 frames where allocated.");
            frameCount = kMaxFrames;
        }
        m_Frames.resize(size_t(frameCount));
        m_Capacity = int(m_Frames.size());
    }
    m_StartIndex = m_StopIndex = m_CurrentIndex = -1;
}

void AvatarPlayback::RecordFrame(float delta, const kinetra::AvatarMemory& avatar, const kinetra::ControllerMemory* controller)
{
    if (m_Capacity == -1)
    {
        WarningString("Could not record Animator. Frame allocation has failed.");
        return;
    }
    RecordedFrame frame;
    frame.m_Time = m_StartIndex == -1 ? 0.0f : TimeAt(m_CurrentIndex) + delta;
    size_t avatarSize = 0;
    frame.m_AvatarMemory = kinetra::CopyBlob(avatar, m_Allocator, &avatarSize);
    if (controller != nullptr)
        frame.m_ControllerMemory = kinetra::CopyBlob(*controller, m_Allocator, &frame.m_ControllerMemorySize);
    if (frame.m_AvatarMemory == nullptr || (controller != nullptr && frame.m_ControllerMemory == nullptr))
    {
        FreeFrame(frame);
        WarningString("Could not record Animator. Frame allocation has failed.");
        return;
    }
    m_CurrentIndex = m_Capacity > 0 ? (m_CurrentIndex + 1) % m_Capacity : m_CurrentIndex + 1;
    if (m_StartIndex == -1 || m_CurrentIndex == m_StartIndex)
        m_StartIndex = m_Capacity > 0 ? (m_StartIndex + 1) % m_Capacity : m_StartIndex + 1;
    m_StopIndex = m_CurrentIndex;
    if (m_Capacity == 0)
        m_Frames.push_back(frame);
    else
    {
        FreeFrame(m_Frames[size_t(m_CurrentIndex)]);
        m_Frames[size_t(m_CurrentIndex)] = frame;
    }
}

const AvatarPlayback::RecordedFrame* AvatarPlayback::Seek(float time)
{
    if (m_StartIndex == -1)
        return nullptr;
    const int count = int(m_Frames.size());
    int picked = m_StopIndex;
    for (int i = m_StartIndex, previous = -1;; previous = i, i = (i + 1) % count)
    {
        if (TimeAt(i) > time)
        {
            picked = previous == -1 ? i : previous;
            break;
        }
        if (i == m_StopIndex)
            break;
    }
    m_CurrentIndex = picked;
    return &m_Frames[size_t(picked)];
}

float AvatarPlayback::GetCurrentTime() const    { return m_CurrentIndex == -1 ? -1.0f : TimeAt(m_CurrentIndex); }
float AvatarPlayback::GetStartTime() const      { return m_CurrentIndex == -1 ? -1.0f : TimeAt(m_StartIndex); }
float AvatarPlayback::GetStopTime() const       { return m_CurrentIndex == -1 ? -1.0f : TimeAt(m_StopIndex); }

void AnimatorRecorderDeleter::operator()(AnimatorRecorder* recorder) const
{
    TOLVA_DELETE(recorder, kMemAnimation);
}

void Animator::StartRecording(int frameCount)
{
    if (!m_AvatarDataSet.m_Initialized)
        return;
    if (m_Recorder == nullptr)
        m_Recorder.reset(TOLVA_NEW(AnimatorRecorder, kMemAnimation)());
    PrepareMemoriesForRecording();
    if (m_Recorder->m_Mode == kRecorderPlayback)
        return;
    m_Recorder->m_Playback.StartRecording(frameCount);
    m_Recorder->m_Mode = kRecorderRecord;
}

void Animator::StopRecording()
{
    if (m_Recorder != nullptr)
        m_Recorder->m_Mode = kRecorderOffline;
}

void Animator::StartPlayback()
{
    if (m_Recorder == nullptr)
        m_Recorder.reset(TOLVA_NEW(AnimatorRecorder, kMemAnimation)());
    if (m_Recorder->m_Mode == kRecorderRecord)
        return;
    m_Recorder->m_Mode = kRecorderPlayback;
    if (!m_Controller.IsNull() && m_OwnControllerPlayable != nullptr)
        m_OwnControllerPlayable->SetInPlayback(true);
}

void Animator::StopPlayback()
{
    if (m_Recorder != nullptr)
        m_Recorder->m_Mode = kRecorderOffline;
    if (m_Speed < 0.0f)
        m_Speed = 0.0f;
    if (!m_Controller.IsNull() && m_OwnControllerPlayable != nullptr)
        m_OwnControllerPlayable->SetInPlayback(false);
}

float Animator::GetPlaybackTime() const
{
    return GetRecorderMode() == kRecorderPlayback ? m_Recorder->m_PlaybackTime : -1.0f;
}

void Animator::SetPlaybackTime(float time)
{
    if (GetRecorderMode() == kRecorderPlayback)
        SeekRecording(time);
}

float Animator::GetRecorderStartTime() const
{
    if (m_Recorder == nullptr || m_Recorder->m_Playback.GetStartIndex() == -1)
        return -1.0f;
    return m_Recorder->m_Playback.GetStartTime();
}

float Animator::GetRecorderStopTime() const
{
    return m_Recorder != nullptr ? m_Recorder->m_Playback.GetStopTime() : -1.0f;
}

int Animator::GetRecorderMode() const
{
    return m_Recorder != nullptr ? m_Recorder->m_Mode : int(kRecorderOffline);
}

// The avatar memory is the animator's own record already; the controller memory becomes one block.
void Animator::PrepareMemoriesForRecording()
{
    if (!m_Controller.IsNull() && m_OwnControllerPlayable != nullptr)
        m_OwnControllerPlayable->CopyMemoryTo(m_Allocator);
}

void Animator::SeekRecording(float time)
{
    AnimatorRecorder& recorder = *m_Recorder;
    const AvatarPlayback::RecordedFrame* frame = recorder.m_Playback.Seek(time);
    if (frame == nullptr)
    {
        recorder.m_PlaybackTime = recorder.m_PendingDelta = 0.0f;
        return;
    }
    PrepareMemoriesForRecording();
    // The controller's state first: when it cannot come back, nothing does.
    AnimatorControllerPlayable* own = m_OwnControllerPlayable;
    if (own != nullptr && frame->m_ControllerMemory != nullptr &&
        !own->EnterPlayback(*frame->m_ControllerMemory, frame->m_ControllerMemorySize, m_Allocator))
    {
        DebugStringToFile("Could not restore the recorded controller state; the seek is abandoned.", 0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        recorder.m_PlaybackTime = recorder.m_PendingDelta = 0.0f;
        return;
    }
    recorder.m_PlaybackTime = time;
    m_AvatarDataSet.m_Memory = *frame->m_AvatarMemory;
    // Outside the recorded range the end frame itself is shown, not a state evaluated beyond it.
    const AvatarPlayback& playback = recorder.m_Playback;
    const bool inside = time >= playback.GetStartTime() && time <= playback.GetStopTime();
    recorder.m_PendingDelta = inside ? time - frame->m_Time : 0.0f;
}

bool Animator::IsReplayingRecording() const
{
    const int mode = GetRecorderMode();
    return mode == kRecorderPlayback || (mode == kRecorderRecord && m_Speed < 0.0f);
}

bool Animator::ApplyRecordedRoot(Transform& transform)
{
    if (!IsReplayingRecording())
        return false;
    const kinetra::xform& root = m_AvatarDataSet.m_Memory.m_AvatarX;
    if (m_ApplyRootMotion)
        transform.SetPositionAndRotationSafe(ToVector3(root.t), ToQuaternion(root.q));
    const AnimatorGenericBindings* bindings = m_ControllerDataSet.m_GenericBindings;
    if (bindings != nullptr && IsRootTransformAnimated(*bindings, m_ApplyRootMotion))
        WriteRootTransform(*bindings, *m_AvatarDataSet.m_Output->m_Values, transform, m_ApplyRootMotion);
    return true;
}

bool Animator::ReplayRecording()
{
    if (!IsReplayingRecording())
        return false;
    AnimatorRecorder& recorder = *m_Recorder;
    if (recorder.m_Mode == kRecorderRecord)
        SeekRecording(recorder.m_Playback.GetCurrentTime() + m_Speed * m_Delta);
    kinetra::AvatarInput& input = *m_AvatarDataSet.m_Input;
    input.m_DeltaTime = recorder.m_PendingDelta;
    recorder.m_PendingDelta = 0.0f;
    if (m_OwnControllerPlayable != nullptr)
    {
        m_OwnControllerPlayable->AdvanceFromAnimator(input.m_DeltaTime, !GetEnabled());
        AnimationPlayable::AllocateTree(*m_OwnControllerPlayable, m_EvaluationInputs);
    }
    return true;
}

void Animator::RecordEvaluatedFrame()
{
    if (GetRecorderMode() != kRecorderRecord || m_Speed < 0.0f || m_Controller.IsNull() || m_OwnControllerPlayable == nullptr)
        return;
    m_Recorder->m_Playback.RecordFrame(m_Speed * m_Delta, m_AvatarDataSet.m_Memory, m_OwnControllerPlayable->GetMemory());
}
