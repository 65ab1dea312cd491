// The animator's side of what scripts read and drive: parameters, layers and states, Play and
// CrossFade requests, all forwarded to the controller playables its root playable holds, and the
// hash of the names scripts use for them.

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Clips/FiringChangeStamp.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/File/ConvertUTF.h"
#include "Runtime/Utilities/CRC32.h"

#include <cmath>

namespace
{
// The UTF-8 form of a non-ASCII name is hashed in pieces of this many bytes.
const size_t kUTF8Chunk = 256;

// Carries one running CRC across the pieces, so a name of any length is hashed through a fixed
// buffer as if it were converted whole. The start value and the closing CRC32Finish are the same
// as in StringToHash.
uint32_t HashUTF8Form(const char16_t* units, size_t count)
{
    uint32_t crc = CRC32Finish(0);
    const char16_t* source = units;
    const char16_t* end = units + count;
    uint8_t buffer[kUTF8Chunk];
    while (source < end)
    {
        // At most 3 bytes per unit (4 per surrogate pair): a piece of a quarter of the buffer's
        // size in units always fits.
        const char16_t* pieceEnd = source + std::min<size_t>(size_t(end - source), kUTF8Chunk / 4);
        // Cutting between the halves would convert each alone and change the hash. The piece grows
        // from 64 to 65 units, at most 195 bytes, which still fits in 256. The test against end
        // keeps a lone high surrogate at the end of the name from reading past it.
        if (pieceEnd < end && *(pieceEnd - 1) >= 0xD800 && *(pieceEnd - 1) <= 0xDBFF)
            ++pieceEnd;     // keep a surrogate pair whole
        uint8_t* target = buffer;
        ConvertUTF16toUTF8(&source, pieceEnd, &target, buffer + kUTF8Chunk, true);
        // The conversion moves source forward, and the loop depends on that. If it wrote nothing,
        // stopping here prevents an endless loop, and the hash covers the pieces converted so far.
        if (target == buffer)
            break;
        crc = CRC32Update(crc, buffer, size_t(target - buffer));
    }
    return CRC32Finish(crc);
}
} // namespace

uint32_t Animator::StringToHash(const char16_t* units, size_t count)
{
    // A null or empty name hashes to 0 without touching the CRC.
    if (units == nullptr || count == 0)
        return 0;
    uint32_t wide = 0;
    const uint32_t crc = CRC32UpdateLowBytes(CRC32Finish(0), units, count, wide);
    // For ASCII the low bytes are already the UTF-8 form, so the first pass is the answer. A name
    // such as "Süd" contains 0xFC, which is not below 0x80, so that CRC is dropped and the name is
    // hashed again as UTF-8.
    return wide < 0x80 ? CRC32Finish(crc) : HashUTF8Form(units, count);
}

// Fills the list on first use and then reuses it. An empty list is the only sign of "not collected
// yet", so a root that holds no controllers is asked again on each call. The result is a reference
// to the member, so it follows later changes to the list.
const std::vector<AnimatorControllerPlayable*>& Animator::ControllerPlayables()
{
    if (m_ControllerPlayables.empty() && m_RootPlayable != nullptr)
    {
        m_RootPlayable->CollectControllers(m_ControllerPlayables);
        // Collecting also happens on behalf of getters, so even a read can move the stamp.
        MoveFiringChangeStamp();
    }
    return m_ControllerPlayables;
}

// The parameter, layer and state queries below answer from this one playable, the first that the
// root collected, while most value setters reach all of them.
AnimatorControllerPlayable* Animator::FirstControllerPlayable()
{
    const std::vector<AnimatorControllerPlayable*>& playables = ControllerPlayables();
    return playables.empty() ? nullptr : playables.front();
}

namespace
{
// A setter over every controller playable: the OR of their results, 0 when none exists;
// kParameterNoPlayable without a root playable.
template<class T>
int SetOnEvery(const AnimationPlayable* root, const std::vector<AnimatorControllerPlayable*>& playables, uint32_t id, T value,
               int (AnimatorControllerPlayable::*set)(uint32_t, T))
{
    if (root == nullptr)
        return Animator::kParameterNoPlayable;
    int result = 0;
    // Results are combined as bits and no result stops the loop: 1 from one playable and 4 from
    // another return 5, and both have been asked to store the value.
    for (AnimatorControllerPlayable* playable : playables)
        result |= (playable->*set)(id, value);
    return result;
}

// A getter of the first controller playable; the value is T() unless it answers.
template<class T>
int GetFromFirst(AnimatorControllerPlayable* playable, uint32_t id, T& value, int (AnimatorControllerPlayable::*get)(uint32_t, T&) const)
{
    // Reset before the playable is asked, so the caller's old content never passes for an answer.
    value = T();
    return playable != nullptr ? (playable->*get)(id, value) : int(Animator::kParameterNoPlayable);
}
} // namespace

// Writes to every controller playable, whereas GetFloat reads the first only, so a read after a
// write shows just that one's value.
int Animator::SetFloat(uint32_t id, float value)
{
    return SetOnEvery(m_RootPlayable, ControllerPlayables(), id, value, &AnimatorControllerPlayable::SetFloat);
}

int Animator::SetFloatDamp(uint32_t id, float value, float dampTime, float deltaTime)
{
    if (m_RootPlayable == nullptr)
        return kParameterNoPlayable;
    if (dampTime > 0.0f)
    {
        float current = 0.0f;
        // All playables read into the same variable, so the last one to write it supplies the
        // starting point. The damped result is then set on all of them.
        for (AnimatorControllerPlayable* playable : ControllerPlayables())
            playable->GetFloat(id, current);
        const float step = std::fabs(deltaTime);
        // Moves the value part of the way to its target: from 0 towards 10 with dampTime and
        // deltaTime both 0.1 gives 5, and the same call again gives 7.5. A deltaTime of 0 leaves
        // it at current, and the positive dampTime keeps the divisor above 0.
        value = current + (value - current) * step / (step + dampTime);
    }
    return SetFloat(id, value);
}

int Animator::GetFloat(uint32_t id, float& value)
{
    return GetFromFirst(FirstControllerPlayable(), id, value, &AnimatorControllerPlayable::GetFloat);
}

int Animator::SetInteger(uint32_t id, int32_t value)
{
    return SetOnEvery(m_RootPlayable, ControllerPlayables(), id, value, &AnimatorControllerPlayable::SetInteger);
}

int Animator::GetInteger(uint32_t id, int32_t& value)
{
    return GetFromFirst(FirstControllerPlayable(), id, value, &AnimatorControllerPlayable::GetInteger);
}

int Animator::SetBool(uint32_t id, bool value)
{
    return SetOnEvery(m_RootPlayable, ControllerPlayables(), id, value, &AnimatorControllerPlayable::SetBool);
}

int Animator::GetBool(uint32_t id, bool& value)
{
    return GetFromFirst(FirstControllerPlayable(), id, value, &AnimatorControllerPlayable::GetBool);
}

// Unlike the bool, integer and float setters, a trigger goes to the first playable only, and
// ResetTrigger matches it.
int Animator::SetTrigger(uint32_t id)
{
    AnimatorControllerPlayable* playable = FirstControllerPlayable();
    return playable != nullptr ? playable->SetTrigger(id) : int(kParameterNoPlayable);
}

int Animator::ResetTrigger(uint32_t id)
{
    AnimatorControllerPlayable* playable = FirstControllerPlayable();
    return playable != nullptr ? playable->ResetTrigger(id) : int(kParameterNoPlayable);
}

int Animator::IsParameterControlledByCurve(uint32_t id)
{
    AnimatorControllerPlayable* playable = FirstControllerPlayable();
    return playable != nullptr ? playable->IsParameterControlledByCurve(id) : int(kParameterNoPlayable);
}

std::vector<AnimatorControllerParameterInfo> Animator::GetParameters()
{
    AnimatorControllerPlayable* playable = FirstControllerPlayable();
    return playable != nullptr ? playable->GetParameters() : std::vector<AnimatorControllerParameterInfo>();
}

void Animator::ReportParameterError(int result, const TolvaStr& name)
{
    AnimatorControllerPlayable* playable = FirstControllerPlayable();
    // The message needs a playable to produce it, so kParameterNoPlayable from a missing playable
    // is not reported here.
    if (m_LogWarnings && playable != nullptr)
        playable->ReportParameterError(result, name);
}

int Animator::GetLayerCount()
{
    AnimatorControllerPlayable* playable = FirstControllerPlayable();
    return playable != nullptr ? playable->GetLayerCount() : 0;
}

TolvaStr Animator::GetLayerName(int layer)
{
    AnimatorControllerPlayable* playable = FirstControllerPlayable();
    return playable != nullptr ? playable->GetLayerName(layer) : TolvaStr();
}

int Animator::GetLayerIndex(const TolvaStr& name)
{
    AnimatorControllerPlayable* playable = FirstControllerPlayable();
    return playable != nullptr ? playable->GetLayerIndex(name) : -1;
}

float Animator::GetLayerWeight(int layer)
{
    AnimatorControllerPlayable* playable = FirstControllerPlayable();
    // -1 marks the absence of a controller, which a weight of 0 could not do.
    return playable != nullptr ? playable->GetLayerWeight(layer) : -1.0f;
}

void Animator::SetLayerWeight(int layer, float weight)
{
    for (AnimatorControllerPlayable* playable : ControllerPlayables())
        playable->SetLayerWeight(layer, weight);
}

bool Animator::GetAnimatorStateInfo(int layer, int which, AnimatorStateInfo& info)
{
    AnimatorControllerPlayable* playable = FirstControllerPlayable();
    // Without a playable the result is false and info is left as the caller passed it.
    return playable != nullptr && playable->GetAnimatorStateInfo(layer, which, info);
}

bool Animator::GetAnimatorTransitionInfo(int layer, AnimatorTransitionInfo& info)
{
    AnimatorControllerPlayable* playable = FirstControllerPlayable();
    return playable != nullptr && playable->GetAnimatorTransitionInfo(layer, info);
}

bool Animator::GetAnimatorClipInfo(int layer, bool current, std::vector<AnimatorClipInfo>& clips)
{
    AnimatorControllerPlayable* playable = FirstControllerPlayable();
    if (playable == nullptr)
        return false;
    playable->GetAnimatorClipInfo(layer, current, clips);
    // True means only that a playable was asked; it says nothing about whether any clips were
    // found.
    return true;
}

bool Animator::IsInTransition(int layer)
{
    AnimatorControllerPlayable* playable = FirstControllerPlayable();
    return playable != nullptr && playable->IsInTransition(layer);
}

bool Animator::HasState(int layer, uint32_t stateHash)
{
    AnimatorControllerPlayable* playable = FirstControllerPlayable();
    return playable != nullptr && playable->HasState(layer, stateHash);
}

TolvaStr Animator::ResolveHash(uint32_t hash)
{
    // Looks in the animator's own controller playable, not the first collected one, and gives an
    // empty string without a controller.
    if (m_Controller.IsNull() || m_OwnControllerPlayable == nullptr)
        return TolvaStr();
    return m_OwnControllerPlayable->ResolveHash(hash);
}

void Animator::CrossFade(int layer, uint32_t stateHash, float normalizedTime, float duration)
{
    // The animator needs a controller of its own for the request to go anywhere, even though the
    // loop then passes it to every collected playable. CrossFadeInFixedTime has the same guard.
    if (m_Controller.IsNull() || m_OwnControllerPlayable == nullptr)
        return;
    for (AnimatorControllerPlayable* playable : ControllerPlayables())
        playable->GotoStateNormalizedTime(layer, stateHash, normalizedTime, duration);
}

void Animator::CrossFadeInFixedTime(int layer, uint32_t stateHash, float fixedTime, float duration)
{
    if (m_Controller.IsNull() || m_OwnControllerPlayable == nullptr)
        return;
    for (AnimatorControllerPlayable* playable : ControllerPlayables())
        playable->GotoStateFixedTime(layer, stateHash, fixedTime, duration);
}

void Animator::SetSpeed(float speed)
{
    const int mode = GetRecorderMode();
    // A negative speed is kept except when the recorder is offline: -1 is then stored as 0, while
    // in record mode it stays -1 and turns playback on below. That test reads the stored speed, so
    // this line must come first, and a later speed of 0 or more in record mode turns playback off
    // again.
    m_Speed = speed < 0.0f && mode == kRecorderOffline ? 0.0f : speed;
    // Recording backwards replays the recording, as playback does, instead of advancing the states.
    if (!m_Controller.IsNull() && m_OwnControllerPlayable != nullptr)
        m_OwnControllerPlayable->SetInPlayback(mode == kRecorderPlayback || (mode == kRecorderRecord && m_Speed < 0.0f));
}
