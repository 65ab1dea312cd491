// The legacy component's sampler: the curves of every state's clip bound to the hierarchy, the
// states kept in layer order, the share of each state worked out per curve, the clips evaluated
// at the states' wrapped times, blended and written to their targets.

#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Legacy/AnimationSampleWrite.h"
#include "Runtime/Animation/Legacy/AnimationState.h"
#include "Runtime/Animation/Bindings/AnimationClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Utilities/Prefetch.h"

#include <algorithm>
#include <cmath>

namespace
{
const float kSampleMinWeight = 0.0001f;
const int kAnimatePhysicsChange = 0x10;

bool IsTransformKind(BindingKind kind)
{
    return kind >= kBindingLocalPosition && kind <= kBindingLocalEuler;
}

// Picks states for the blending pass only; additive ones are gathered separately by
// ApplyAdditiveStates. The weight test is strict, so a state at exactly 0.0001 is left out.
bool Eligible(const AnimationState& state)
{
    return state.GetClip() != nullptr && state.GetEnabled() && state.GetWeight() > kSampleMinWeight &&
           state.GetBlendMode() == AnimationState::kBlend;
}

// Higher layers first; within a layer, names in descending byte order.
bool StateOrder(const AnimationState* a, const AnimationState* b)
{
    // ShareLayerWeights depends on this order: states of one layer must be adjacent, and higher
    // layers must come first to claim their weight.
    if (a->GetLayer() != b->GetLayer())
        return a->GetLayer() > b->GetLayer();
    return a->GetName() > b->GetName();
}

// Adds one key per curve. A hash of 0 means not computed yet; ComputeCurveKeyHash never returns 0,
// so the value kept in the curve serves later rebuilds. The key points into the curve's own path
// string, so the curves must stay in place for as long as the lookup is used.
template<class Curves>
void InsertKeys(CurveKeyLookup& lookup, Curves& curves, const char* attribute)
{
    for (auto& curve : curves)
    {
        if (curve.hash == 0)
            curve.hash = ComputeCurveKeyHash(curve.path.c_str(), attribute);
        CurveBindingKey key;
        key.path = curve.path.c_str();
        key.classID = kTransformClassID;
        key.attribute = attribute;
        key.hash = curve.hash;
        lookup.InsertCurveKey(key);
    }
}

// Used both to insert and to find, so the two passes of a rebuild cannot disagree on a float
// curve's identity. Unlike transform curves, the class and script come from the curve itself.
CurveBindingKey FloatKey(FloatCurve& curve)
{
    if (curve.hash == 0)
        curve.hash = ComputeCurveKeyHash(curve.path.c_str(), curve.attribute.c_str());
    CurveBindingKey key;
    key.path = curve.path.c_str();
    key.classID = curve.classID;
    key.attribute = curve.attribute.c_str();
    key.scriptInstanceID = curve.script.GetInstanceID();
    key.hash = curve.hash;
    return key;
}

// Enters a clip's transform curves in the state's table at the index of their record. It must run
// after InsertKeys, as it takes the stored hash without computing it. Curves without keys are left
// out, which lets the additive pass read key 0 unchecked; unbound curves and transforms the state
// does not mix are left out as well.
template<class Curves>
void FillTable(AnimationState& state, const CurveKeyLookup& lookup, const std::vector<BoundCurveRecord>& records, Curves& curves,
               const char* attribute)
{
    for (auto& curve : curves)
    {
        if (curve.curve.GetKeyCount() == 0)
            continue;
        CurveBindingKey key;
        key.path = curve.path.c_str();
        key.classID = kTransformClassID;
        key.attribute = attribute;
        key.hash = curve.hash;
        const int32_t index = lookup.Find(key);
        if (index < 0 || records[static_cast<size_t>(index)].GetKind() == kBindingUnbound)
            continue;
        Transform& target = *static_cast<Transform*>(records[static_cast<size_t>(index)].target);
        if (!state.IsTransformMixed(target))
            continue;
        // The table drops the curve's type; the kind of the record at the same index is what tells
        // readers which type to cast back to. Should a clip name the same target twice, the later
        // curve replaces the earlier.
        state.GetCurveTable()[static_cast<size_t>(index)] = &curve;
    }
}

// A table shorter than the record list counts as not animating the curve, so a state whose table
// has not been filled yet adds nothing.
const void* CurveAt(const AnimationState& state, size_t curve)
{
    const std::vector<const void*>& table = state.GetCurveTable();
    return curve < table.size() ? table[curve] : nullptr;
}

Vector3f EvaluateVector(const void* curve, float time)
{
    return static_cast<const Vector3Curve*>(curve)->curve.EvaluateClamp(time);
}

Quaternionf EvaluateRotation(const void* curve, BindingKind kind, float time)
{
    // The angles are interpolated first and converted afterwards, so a curve from 0 to 360 degrees
    // makes a full turn, which interpolating between the two end quaternions would not.
    if (kind == kBindingLocalEuler)
        return EulerDegreesToQuaternion(EvaluateVector(curve, time));
    return static_cast<const QuaternionCurve*>(curve)->curve.EvaluateClamp(time);
}

// One state's value of a bound curve into the blend.
inline __attribute__((always_inline)) void AddCurveValue(BlendedValue& value, BindingKind kind, const void* curve, float time, float weight)
{
    if (kind == kBindingLocalRotation || kind == kBindingLocalEuler)
        value.AddRotation(EvaluateRotation(curve, kind, time), weight);
    else if (kind == kBindingLocalPosition || kind == kBindingLocalScale)
        value.AddVector(EvaluateVector(curve, time), weight);
    else
        value.AddFloat(static_cast<const FloatCurve*>(curve)->curve.EvaluateClamp(time), weight);
}

// The targets of custom-binding writes, each told once it has its values: when the next write
// goes to another target, and the last at the end of the blend.
class FieldWriteNotifier
{
public:
    ~FieldWriteNotifier()
    {
        if (m_Written != nullptr)
            m_Written->AwakeFromLoad(kDefaultAwakeFromLoad);
    }
    void Written(const BoundCurveRecord& record, const BlendedValue& value)
    {
        // Only a change of target triggers a call, so three fields of one component written in a
        // row lead to a single AwakeFromLoad. A target that comes up again after another one is
        // told again.
        if (record.GetKind() != kBindingCustomBinding || !value.any || record.target == m_Written)
            return;
        if (m_Written != nullptr)
            m_Written->AwakeFromLoad(kDefaultAwakeFromLoad);
        m_Written = record.target;
    }

private:
    Object* m_Written = nullptr;
};

Quaternionf FirstKeyRotation(const void* curve, BindingKind kind)
{
    if (kind == kBindingLocalEuler)
        return EulerDegreesToQuaternion(static_cast<const Vector3Curve*>(curve)->curve.GetKey(0).value);
    return static_cast<const QuaternionCurve*>(curve)->curve.GetKey(0).value;
}
} // namespace

void Animation::FreeBoundCurves()
{
    UnwatchBoundTargets();
    m_BoundCurves.clear();
    m_AffectedRoots.clear();
    m_ChannelMask = 0;
}

// Registers one destroy handler per distinct target, however many curves write to it: position,
// rotation and scale of one transform give one entry. The list is left sorted by address because
// OnBoundTargetEvent searches it by bisection.
void Animation::WatchBoundTargets()
{
    UnwatchBoundTargets();
    for (const BoundCurveRecord& record : m_BoundCurves)
        if (record.GetKind() != kBindingUnbound && record.target != nullptr)
            m_WatchedTargets.push_back(record.target);
    std::sort(m_WatchedTargets.begin(), m_WatchedTargets.end());
    m_WatchedTargets.erase(std::unique(m_WatchedTargets.begin(), m_WatchedTargets.end()), m_WatchedTargets.end());
    for (Object* target : m_WatchedTargets)
        target->AddEvent(&Animation::OnBoundTargetEvent, this);
}

void Animation::UnwatchBoundTargets()
{
    for (Object* target : m_WatchedTargets)
        target->RemoveEvent(&Animation::OnBoundTargetEvent, this);
    m_WatchedTargets.clear();
    m_BoundTargetDestroyed = false;
}

void Animation::OnBoundTargetEvent(void* userData, void* sender, int event)
{
    if (event != kWillDestroyEvent)
        return;
    Animation& animation = *static_cast<Animation*>(userData);
    std::vector<Object*>& watched = animation.m_WatchedTargets;
    const auto found = std::lower_bound(watched.begin(), watched.end(), static_cast<Object*>(sender));
    // Erasing keeps the list sorted and prevents UnwatchBoundTargets from later calling
    // RemoveEvent on the destroyed object.
    if (found != watched.end() && *found == sender)
        watched.erase(found);                   // its events go with it
    // Only a flag is set here. The records go on holding the dead pointer until
    // ValidateBoundCurves drops them, so that call has to come before any use of the records.
    animation.m_BoundTargetDestroyed = true;
}

// Returns false when the bindings had to be dropped. FreeBoundCurves resets the destroyed flag
// through UnwatchBoundTargets, and the rebuild flag makes the next sample bind again.
bool Animation::ValidateBoundCurves()
{
    if (!m_BoundTargetDestroyed)
        return true;
    FreeBoundCurves();
    m_RebuildFlags |= kRebuildBindings;
    return false;
}

void Animation::SortStates()
{
    std::stable_sort(m_States.begin(), m_States.end(), StateOrder);
    m_RebuildFlags &= ~static_cast<uint32_t>(kResortStates);
    // The bits of the cached masks follow the order of the states. With the count at 0, the next
    // RefreshActiveStates finds a mismatch as soon as one state is eligible and builds the masks
    // anew.
    m_ActiveStateCount = 0;
}

// Works in two passes over the states: the first collects the keys of all clips and binds them
// together, the second fills each state's table. A key's number in the lookup, its record's index
// and its slot in every table are the same number, which is what lets the sampler go without
// lookups.
void Animation::RebuildInternalState()
{
    SortStates();
    CurveKeyLookup lookup;
    Tolva::GameObject* gameObject = GetGameObjectPtr();
    Transform* root = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    if (root != nullptr)
    {
        // Disabled and weightless states are bound too, so enabling one or changing its weight
        // later needs no rebuild.
        for (AnimationState* state : m_States)
        {
            AnimationClip* clip = state->GetClip();
            if (clip == nullptr)
                continue;
            InsertKeys(lookup, clip->GetRotationCurves(), "m_LocalRotation");
            InsertKeys(lookup, clip->GetEulerCurves(), "m_LocalEuler");
            InsertKeys(lookup, clip->GetPositionCurves(), "m_LocalPosition");
            InsertKeys(lookup, clip->GetScaleCurves(), "m_LocalScale");
            for (FloatCurve& curve : clip->GetFloatCurves())
                lookup.InsertCurveKey(FloatKey(curve));
        }
        BindCurves(lookup, *root, m_BoundCurves, m_AffectedRoots, m_ChannelMask);
        WatchBoundTargets();
    }
    else
        FreeBoundCurves();
    for (AnimationState* state : m_States)
    {
        // Done even for states without a clip, so that no table keeps curve pointers from an
        // earlier binding.
        state->GetCurveTable().assign(m_BoundCurves.size(), nullptr);
        AnimationClip* clip = state->GetClip();
        if (clip == nullptr || root == nullptr)
            continue;
        FillTable(*state, lookup, m_BoundCurves, clip->GetRotationCurves(), "m_LocalRotation");
        FillTable(*state, lookup, m_BoundCurves, clip->GetEulerCurves(), "m_LocalEuler");
        FillTable(*state, lookup, m_BoundCurves, clip->GetPositionCurves(), "m_LocalPosition");
        FillTable(*state, lookup, m_BoundCurves, clip->GetScaleCurves(), "m_LocalScale");
        for (FloatCurve& curve : clip->GetFloatCurves())
        {
            if (curve.curve.GetKeyCount() == 0)
                continue;
            const int32_t index = lookup.Find(FloatKey(curve));
            if (index >= 0 && m_BoundCurves[static_cast<size_t>(index)].GetKind() != kBindingUnbound)
                state->GetCurveTable()[static_cast<size_t>(index)] = &curve;
        }
    }
    m_RebuildFlags &= ~static_cast<uint32_t>(kRebuildBindings);
    m_ActiveStateCount = 0;
}

void Animation::SampleInternal()
{
    // The result can be ignored: when the bindings were dropped, the rebuild flag is set and the
    // next test picks it up.
    ValidateBoundCurves();
    if ((m_RebuildFlags & kRebuildBindings) != 0)
        RebuildInternalState();
    if ((m_RebuildFlags & kResortStates) != 0)
        SortStates();
    if (m_BoundCurves.empty())
        return;
    if (!RefreshActiveStates())
    {
        std::vector<AnimationState*>& eligible = m_Scratch.states;
        eligible.clear();
        for (AnimationState* state : m_States)
            if (Eligible(*state))
                eligible.push_back(state);
        // The uncached path for more states than the cache can hold; it works out the shares
        // afresh for every curve.
        BlendBoundCurves(eligible.data(), eligible.size());
    }
    else if (m_ActiveStateCount > 0)
        BlendActiveStates();
    // Has to follow the blend, since it reads the local values just written and adds its
    // differences to them. It also reuses the scratch state list, which the blend no longer needs
    // by now.
    ApplyAdditiveStates();
    const int mask = m_ChannelMask | (m_AnimatePhysics ? kAnimatePhysicsChange : 0);
    // The writes above were silent, so the change is announced here, once for each top-most
    // animated transform.
    for (Transform* root : m_AffectedRoots)
        root->SendTransformChanged(mask);
}

// Brings the cache of eligible states, their curves and their targets up to date; false means the
// caller must blend without it. Weights and times are not cached, so fading or playing on does not
// force a refill.
bool Animation::RefreshActiveStates()
{
    AnimationState* collected[kMaxActiveStates];
    int count = 0;
    for (size_t i = 0; i < m_States.size(); ++i)
    {
        if (!Eligible(*m_States[i]))
            continue;
        collected[count++] = m_States[i];
        // Reaching the limit with states still to look at counts as too many, even if none of
        // those is eligible. Exactly kMaxActiveStates states with nothing after them still fit.
        if (count == kMaxActiveStates && i + 1 < m_States.size())
        {
            // More states than the masks have bits: the cache is left for the next refresh to fill.
            m_ActiveStateCount = 0;
            return false;
        }
    }
    // Compares the states and their order, as bit i of a mask stands for entry i.
    bool same = count == m_ActiveStateCount;
    for (int i = 0; same && i < count; ++i)
        same = collected[i] == m_ActiveStates[i];
    if (same)
        return true;
    std::copy(collected, collected + count, m_ActiveStates);
    m_ActiveStateCount = count;
    m_ActiveCurves.clear();
    m_ActiveTargets.clear();
    for (size_t c = 0; c < m_BoundCurves.size(); ++c)
    {
        BoundCurveRecord& record = m_BoundCurves[c];
        record.activeStateMask = 0;
        for (int i = 0; i < count; ++i)
            if (const void* curve = CurveAt(*collected[i], c))
            {
                record.activeStateMask |= 1u << i;
                // Curves are stored without gaps, in ascending bit order: a mask of binary 101
                // adds the curve of state 0, then that of state 2. BlendActiveStates relies on
                // this order to read them back.
                m_ActiveCurves.push_back(curve);
            }
        if (record.activeStateMask != 0)
            m_ActiveTargets.push_back(ActiveTarget{record.target, record.activeStateMask, static_cast<uint32_t>(c), record.GetKind()});
    }
    return true;
}

// Packs the states of the mask together, shares the weights among them and spreads the result back
// to state positions. For a mask of binary 101 and three states, shares s0 and s1 come back as s0,
// 0, s1. The array needs room for m_ActiveStateCount entries.
void Animation::ShareActiveStateWeights(uint32_t mask, float* weights) const
{
    int layers[kMaxActiveStates];
    float shares[kMaxActiveStates];
    int used = 0;
    for (int i = 0; i < m_ActiveStateCount; ++i)
        if ((mask & (1u << i)) != 0)
        {
            layers[used] = m_ActiveStates[i]->GetLayer();
            shares[used++] = m_ActiveStates[i]->GetWeight();
        }
    ShareLayerWeights(layers, shares, static_cast<size_t>(used));
    used = 0;
    for (int i = 0; i < m_ActiveStateCount; ++i)
        weights[i] = (mask & (1u << i)) != 0 ? shares[used++] : 0.0f;
}

void Animation::BlendActiveStates()
{
    float weights[kMaxActiveStates];
    float times[kMaxActiveStates];
    for (int i = 0; i < m_ActiveStateCount; ++i)
        times[i] = m_ActiveStates[i]->GetWrappedTime();
    // Cached targets never have an empty mask, so 0 forces the first computation. Targets in a row
    // with the same mask then reuse the shares.
    uint32_t weighedMask = 0;
    FieldWriteNotifier notifier;
    const void* const* curve = m_ActiveCurves.data();      // per active target, one per bit of its mask
    for (const ActiveTarget& target : m_ActiveTargets)
    {
        if (target.mask != weighedMask)
        {
            ShareActiveStateWeights(target.mask, weights);
            weighedMask = target.mask;
        }
        BlendedValue value;
        // Each round clears the lowest set bit: binary 110 visits state 1, then state 2. The curve
        // pointer moves on even when the share is 0; otherwise all later targets would read the
        // wrong curves.
        for (uint32_t bits = target.mask; bits != 0; bits &= bits - 1, ++curve)
        {
            const int i = __builtin_ctz(bits);
            // A share of exactly 0 (a lower layer left nothing) adds nothing.
            if (weights[i] != 0.0f)
                AddCurveValue(value, target.kind, *curve, times[i], weights[i]);
        }
        if (IsTransformKind(target.kind))
            WriteBlendedTransform(target.kind, *static_cast<Transform*>(target.object), value);
        else
        {
            const BoundCurveRecord& record = m_BoundCurves[target.record];
            WriteBlendedValue(record, value);
            notifier.Written(record, value);
        }
    }
}

// Goes through the watched targets rather than the records, as each bound object stands there only
// once.
void Animation::PrefetchSampleData() const
{
    PrefetchRange(m_BoundCurves.data(), m_BoundCurves.size() * sizeof(BoundCurveRecord));
    PrefetchRange(m_ActiveTargets.data(), m_ActiveTargets.size() * sizeof(ActiveTarget));
    PrefetchRange(m_ActiveCurves.data(), m_ActiveCurves.size() * sizeof(const void*));
    // Most targets are transforms; fetching past the end of a smaller one is harmless.
    for (const Object* target : m_WatchedTargets)
        PrefetchRange(target, sizeof(Transform));
}

// Does the work of BlendActiveStates straight from the tables, for any number of candidates. These
// must be in state order, because the layers are handed to ShareLayerWeights as they come. The
// scratch arrays are sized for all candidates, but only the first used entries belong to the
// current curve.
void Animation::BlendBoundCurves(AnimationState* const* candidates, size_t count)
{
    std::vector<const void*>& curves = m_Scratch.curves;
    std::vector<float>& weights = m_Scratch.weights;
    std::vector<int>& layers = m_Scratch.layers;
    std::vector<float>& times = m_Scratch.times;
    curves.resize(count);
    weights.resize(count);
    layers.resize(count);
    times.resize(count);
    FieldWriteNotifier notifier;
    for (size_t c = 0; c < m_BoundCurves.size(); ++c)
    {
        BoundCurveRecord& record = m_BoundCurves[c];
        const BindingKind kind = record.GetKind();
        if (kind == kBindingUnbound)
            continue;
        size_t used = 0;
        for (size_t i = 0; i < count; ++i)
        {
            const void* curve = CurveAt(*candidates[i], c);
            if (curve == nullptr)
                continue;
            curves[used] = curve;
            weights[used] = candidates[i]->GetWeight();
            layers[used] = candidates[i]->GetLayer();
            times[used] = candidates[i]->GetWrappedTime();
            ++used;
        }
        if (used == 0)
            continue;
        ShareLayerWeights(layers.data(), weights.data(), used);
        BlendedValue value;
        for (size_t k = 0; k < used; ++k)
            if (weights[k] > kSampleMinWeight)
                AddCurveValue(value, kind, curves[k], times[k], weights[k]);
        WriteBlendedValue(record, value);
        notifier.Written(record, value);
    }
}

// Adds to each transform how far the additive clips have moved away from their first key. Weights
// are not shared between layers here: each state applies its own, clamped to 0 to 1. Curves of
// other kinds are ignored in additive states.
void Animation::ApplyAdditiveStates()
{
    std::vector<AnimationState*>& additive = m_Scratch.states;
    additive.clear();
    for (AnimationState* state : m_States)
        if (state->GetClip() != nullptr && state->GetEnabled() && state->GetWeight() > kSampleMinWeight && state->GetBlendMode() == AnimationState::kAdditive)
            additive.push_back(state);
    if (additive.empty())
        return;
    for (size_t c = 0; c < m_BoundCurves.size(); ++c)
    {
        BoundCurveRecord& record = m_BoundCurves[c];
        const BindingKind kind = record.GetKind();
        if (!IsTransformKind(kind))
            continue;
        Transform& transform = *static_cast<Transform*>(record.target);
        bool contributed = false;
        Vector3f vector = kind == kBindingLocalScale ? transform.GetLocalScale() : transform.GetLocalPosition();
        Quaternionf rotation = transform.GetLocalRotation();
        for (AnimationState* state : additive)
        {
            const void* curve = CurveAt(*state, c);
            if (curve == nullptr)
                continue;
            contributed = true;
            const float weight = std::min(std::max(state->GetWeight(), 0.0f), 1.0f);
            const float time = state->GetWrappedTime();
            // Each delta is multiplied on the right of the rotation so far, and quaternion
            // products depend on order, so the order of the states affects the result.
            if (kind == kBindingLocalRotation || kind == kBindingLocalEuler)
                rotation = rotation * WeightedRotationDelta(FirstKeyRotation(curve, kind), EvaluateRotation(curve, kind, time), weight);
            else
                vector = vector + (EvaluateVector(curve, time) - static_cast<const Vector3Curve*>(curve)->curve.GetKey(0).value) * weight;
        }
        // Without this, transforms that no additive state animates would be written back
        // needlessly.
        if (!contributed)
            continue;
        // Repeated products drift away from unit length, so the result is normalised once at the
        // end.
        if (kind == kBindingLocalRotation || kind == kBindingLocalEuler)
            transform.SetLocalRotationWithoutNotification(NormalizedOrIdentity(rotation));
        else if (kind == kBindingLocalPosition)
            transform.SetLocalPositionWithoutNotification(vector);
        else
        {
            transform.SetLocalScaleWithoutNotification(vector);
            transform.RecalculateTransformType();
        }
    }
}
