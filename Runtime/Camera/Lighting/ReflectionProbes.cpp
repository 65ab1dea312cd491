/*
 * Keeps the list of reflection probes and works out which of them a renderer samples.
 * RebuildSampleData flattens the listed probes into parallel arrays and gives each cube or card
 * probe its index there; GetSample reads only those arrays, so it sees probes as they stood at the
 * last rebuild or entry update. GetClosestProbes reads the probes themselves and so sees their
 * present state. Both take the anchor rule from FindAnchorProbe, the ranking from
 * ProbeCandidateBefore and the weight from CalculateProbeBlendWeight, which keeps their choices
 * alike. The default reflection fills in wherever no probe overlaps.
 */
#include "Runtime/Camera/Lighting/ReflectionProbes.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Lighting/ReflectionProbe.h"
#include "Runtime/Camera/Lighting/ReflectionProbeSelection.h"
#include "Runtime/Graphics/BuiltinTextures/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Graphics/Textures/TextureDecodeValues.h"
#include "Runtime/Graphics/Textures/TextureSettings.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Profiler/Profiler.h"

#include <algorithm>
#include <limits>

namespace
{
const ProfilerInformation gGetSampleMarker("ReflectionProbes.GetSample", kProfilerRender);

// The colour-space value the decode values get outside linear colour space: none, so the
// intensity is taken as it is.
const int kNoColorSpace = 0;
// With this usage the best probe gets weight 1 and no blend weight is calculated.
const int kUsageSimple = 3;

Vector4f DecodeValues(const Texture* texture, float intensity)
{
    // Without a texture the intensity plays no part: the result is the plain decode values of no
    // texture.
    if (texture == nullptr)
        return GetTextureDecodeValues(kTexUsageNone, kNoColorSpace);
    const int colorSpace = GetActiveColorSpace() == 1 ? texture->GetStoredColorSpace() : kNoColorSpace;
    return GetTextureDecodeValuesWithIntensity(texture->GetUsageMode(), colorSpace, intensity);
}

// Null gives a default TextureID, so callers may pass on a built-in texture that does not exist
// yet.
TextureID IDOf(const Texture* texture)
{
    return texture != nullptr ? texture->GetTextureID() : TextureID();
}

// Null when the probe has no game object or the object no transform; UpdateSampleData then places
// the card at the identity with scale 1.
const Transform* TransformOf(const ReflectionProbe& probe)
{
    const Tolva::GameObject* gameObject = probe.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
}

// The first three rows of a column: columns 0 to 2 are the matrix's axes, column 3 its
// translation.
Vector3f Column(const Matrix4x4f& m, int column)
{
    return Vector3f(m.Get(0, column), m.Get(1, column), m.Get(2, column));
}

// Joins two parallel arrays into one slot, so both arguments must come from the same sample index.
ReflectionProbeSample::Probe SlotOf(const AABB& bounds, const ReflectionProbeSampleData::Cube& cube)
{
    return ReflectionProbeSample::Probe{bounds.GetCenter(), bounds.GetExtent(), cube.texture, cube.decode, cube.position};
}
}

ReflectionProbes::~ReflectionProbes()
{
    // The pool entries belong to the manager; the probes in m_Probes are only pointed to and are
    // not deleted.
    for (ProbeRenderTarget* target : m_RenderTargets)
        delete target;
}

void ReflectionProbes::AddProbe(ReflectionProbe& probe)
{
    // The size before the push is the place the probe is about to take. For a probe already in the
    // map emplace changes nothing and reports false, so the list gets no duplicate.
    if (m_ProbeIndices.emplace(&probe, m_Probes.size()).second)
        m_Probes.push_back(&probe);
}

void ReflectionProbes::RemoveProbe(ReflectionProbe& probe)
{
    // The flat arrays keep the probe's entry until they are rebuilt; index -1 stops
    // FindAnchorProbe and SetSampleTexture from reaching it through the probe.
    probe.SetSampleIndex(-1);
    const std::unordered_map<const ReflectionProbe*, size_t>::iterator found = m_ProbeIndices.find(&probe);
    if (found != m_ProbeIndices.end())
    {
        const size_t index = found->second;
        m_ProbeIndices.erase(found);
        // Removing B from A, B, C, D copies D to place 1, sets D's map entry to 1 and pops the
        // end, leaving A, D, C. The last probe skips this: it would be its own replacement, and
        // the map's operator[] would put back the key just erased.
        if (index + 1 != m_Probes.size())
        {
            m_Probes[index] = m_Probes.back();
            m_ProbeIndices[m_Probes[index]] = index;
        }
        m_Probes.pop_back();
    }
    // Requests hold plain pointers, so any left behind would outlive the probe's listing. Both
    // lists are swept even when the probe was not listed, and the other requests keep their order.
    const auto ofProbe = [&probe](const ProbeUpdateRequest& request) { return request.probe == &probe; };
    m_Immediate.erase(std::remove_if(m_Immediate.begin(), m_Immediate.end(), ofProbe), m_Immediate.end());
    m_Queue.erase(std::remove_if(m_Queue.begin(), m_Queue.end(), ofProbe), m_Queue.end());
}

bool ReflectionProbes::IsRegistered(const ReflectionProbe& probe) const
{
    return m_ProbeIndices.count(&probe) != 0;
}

void ReflectionProbes::SetDefaultReflection(Texture* cubemap, float intensity)
{
    m_DefaultReflection = cubemap;
    m_DefaultIntensity = intensity;
    RebuildSampleData();
}

Texture* ReflectionProbes::GetDefaultReflection() const
{
    return m_DefaultReflection;
}

void ReflectionProbes::GetDefaultSample(ReflectionProbeSample& sample) const
{
    const Texture* cubemap = GetDefaultReflection();
    const float infinity = std::numeric_limits<float>::infinity();
    ReflectionProbeSample::Probe probe;
    probe.center = Vector3f(0.0f, 0.0f, 0.0f);
    probe.extents = Vector3f(infinity, infinity, infinity);
    probe.cube = IDOf(GetCubemapOrBlackCube(cubemap));
    // Takes the cube map itself, not the black cube, so without one the decode values are those of
    // no texture and the intensity drops out.
    probe.decode = DecodeValues(cubemap, m_DefaultIntensity);
    // A w of 0 also makes GetSample's last loop pass over this slot, which keeps the infinite
    // extents out of its box arithmetic.
    probe.position = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    sample.probes[0] = sample.probes[1] = probe;
    sample.blend = 0.0f;
}

// Cubes and cards are numbered apart: a list of cube, card, cube gets the indices 0, 0, 1. A
// sample index therefore means something only together with the probe's type. Clearing first drops
// the entries of probes no longer listed.
void ReflectionProbes::RebuildSampleData()
{
    ReflectionProbeSampleData& data = m_SampleData;
    data.cubeBounds.clear();
    data.cubes.clear();
    data.cardPlanes.clear();
    data.cards.clear();
    int cubes = 0, cards = 0;
    for (ReflectionProbe* probe : m_Probes)
    {
        if (probe->GetType() == kReflectionProbeCube)
            UpdateSampleData(*probe, cubes++);
        else if (probe->GetType() == kReflectionProbeCard)
            UpdateSampleData(*probe, cards++);
    }
}

void ReflectionProbes::UpdateSampleData(ReflectionProbe& probe, int index)
{
    if (index < 0)
        return;
    probe.SetSampleIndex(index);
    const Texture* texture = probe.GetTexture();
    ReflectionProbeSampleData& data = m_SampleData;
    if (probe.GetType() == kReflectionProbeCube)
    {
        // Both arrays grow together, since GetSample reads them with one index. In a rebuild the
        // indices rise by one, so each call appends; an index already present is overwritten in
        // place.
        if (size_t(index) >= data.cubes.size())
        {
            data.cubes.resize(size_t(index) + 1);
            data.cubeBounds.resize(size_t(index) + 1);
        }
        data.cubeBounds[size_t(index)] = probe.GetGlobalAABB();
        ReflectionProbeSampleData::Cube& cube = data.cubes[size_t(index)];
        cube.texture = IDOf(texture != nullptr ? texture : GetBlackCubeTexture());
        cube.decode = probe.GetTextureHDRDecodeValues();
        const Vector3f position = probe.GetPosition();
        cube.position = Vector4f(position.x, position.y, position.z, probe.GetBoxProjection() ? 1.0f : 0.0f);
        cube.importance = probe.GetImportance();
        return;
    }
    if (probe.GetType() != kReflectionProbeCard)
        return;
    if (size_t(index) >= data.cards.size())
    {
        data.cards.resize(size_t(index) + 1);
        data.cardPlanes.resize(size_t(index) + 1);
    }
    const Transform* transform = TransformOf(probe);
    const Matrix4x4f matrix = transform != nullptr ? transform->GetLocalToWorldMatrixNoScale() : Matrix4x4f::identity;
    const Vector3f scale = transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1.0f, 1.0f, 1.0f);
    // The matrix has no scale, so its columns are unit axes. Dividing by a scale of 4 makes a
    // world offset of 4 along the axis give a dot product of 1. The floor of 0.01 keeps a zero
    // scale from dividing by zero and also replaces negative scales.
    const float sx = std::max(scale.x, 0.01f), sy = std::max(scale.y, 0.01f);
    // The card's plane passes through the translation, with the z axis as its normal.
    data.cardPlanes[size_t(index)] = ReflectionProbeSampleData::CardPlane{Column(matrix, 3), Column(matrix, 2)};
    ReflectionProbeSampleData::Card& card = data.cards[size_t(index)];
    card.xAxis = Column(matrix, 0) / sx;
    card.yAxis = Column(matrix, 1) / sy;
    card.texture = IDOf(texture != nullptr ? texture : GetBuiltinBlackTexture());
    card.decode = probe.GetTextureHDRDecodeValues();
}

void ReflectionProbes::SetSampleTexture(ReflectionProbe& probe, Texture* texture)
{
    // A negative index wraps to a huge value here, but the test below returns before it is used.
    const size_t index = size_t(probe.GetSampleIndex());
    if (probe.GetSampleIndex() < 0)
        return;
    // Decoded from the texture passed in, not through the probe's own decode values, because the
    // two textures may differ. The position, bounds and importance of the entry stay as they are.
    const Vector4f decode = DecodeValues(texture, probe.GetIntensity());
    if (probe.GetType() == kReflectionProbeCube && index < m_SampleData.cubes.size())
    {
        m_SampleData.cubes[index].texture = IDOf(texture != nullptr ? texture : GetBlackCubeTexture());
        m_SampleData.cubes[index].decode = decode;
    }
    else if (probe.GetType() == kReflectionProbeCard && index < m_SampleData.cards.size())
    {
        m_SampleData.cards[index].texture = IDOf(texture != nullptr ? texture : GetBuiltinBlackTexture());
        m_SampleData.cards[index].decode = decode;
    }
}

// Either returns a probe index and leaves the bounds alone, or returns -1 with the bounds centred
// on the anchor. A null anchor gives -1 and untouched bounds.
int ReflectionProbes::FindAnchorProbe(Transform* anchor, AABB& bounds) const
{
    if (anchor == nullptr)
        return -1;
    const Tolva::GameObject* gameObject = anchor->GetGameObjectPtr();
    if (gameObject != nullptr)
    {
        const ReflectionProbe* probe = gameObject->QueryComponent<ReflectionProbe>();
        // GetSample uses the result to index the cube arrays without a further test, so the index
        // has to lie within them here.
        if (probe != nullptr && probe->GetType() == kReflectionProbeCube && probe->GetSampleIndex() >= 0 &&
            size_t(probe->GetSampleIndex()) < m_SampleData.cubes.size())
            return probe->GetSampleIndex();
    }
    // Only the centre moves. A box of extent 1 around x = 0 with its anchor at x = 10 is tested
    // against the probes as 9 to 11.
    bounds.m_Center = anchor->GetPosition();
    return -1;
}

void ReflectionProbes::GetSample(const AABB& rendererBounds, Transform* anchor, int usage, ReflectionProbeSample& sample) const
{
    AABB bounds = rendererBounds;
    const int anchorProbe = FindAnchorProbe(anchor, bounds);
    const ReflectionProbeSampleData& data = m_SampleData;
    if (data.cubes.empty())
    {
        GetDefaultSample(sample);
        return;
    }
    ProfilerAutoSample profile(&gGetSampleMarker);
    std::vector<ProbeCandidate> candidates;
    if (anchorProbe >= 0)
    {
        // A lone candidate is not sorted, so its volume of 1 is never compared.
        candidates.push_back(ProbeCandidate{anchorProbe, 1.0f, data.cubes[size_t(anchorProbe)].importance,
                                            data.cubeBounds[size_t(anchorProbe)].GetCenter()});
        usage = kUsageSimple;
    }
    else
    {
        for (size_t i = 0; i < data.cubes.size(); ++i)
        {
            // Boxes that do not overlap give no candidate, however near they are.
            const float volume = CalculateIntersectionVolume(bounds, data.cubeBounds[i]);
            if (volume > 0.0f)
                candidates.push_back(ProbeCandidate{int(i), volume, data.cubes[i].importance, data.cubeBounds[i].GetCenter()});
        }
        const Vector3f center = bounds.GetCenter();
        std::sort(candidates.begin(), candidates.end(),
                  [&center](const ProbeCandidate& a, const ProbeCandidate& b) { return ProbeCandidateBefore(a, b, center); });
    }
    if (candidates.empty())
    {
        GetDefaultSample(sample);
        return;
    }
    ReflectionProbeSample defaults;
    GetDefaultSample(defaults);
    const size_t first = size_t(candidates[0].index);
    sample.probes[0] = SlotOf(data.cubeBounds[first], data.cubes[first]);
    const AABB* secondBounds = nullptr;
    // Null bounds and importance -1 tell the weight calculation that there is no second probe.
    int secondImportance = -1;
    if (candidates.size() > 1)
    {
        const size_t second = size_t(candidates[1].index);
        sample.probes[1] = SlotOf(data.cubeBounds[second], data.cubes[second]);
        secondBounds = &data.cubeBounds[second];
        secondImportance = data.cubes[second].importance;
    }
    else
        sample.probes[1] = defaults.probes[0];
    // The first slot's share, the second getting the rest. With a single candidate the second slot
    // is the default reflection, so the probe fades into that.
    sample.blend = usage == kUsageSimple ? 1.0f
                                         : CalculateProbeBlendWeight(bounds, data.cubeBounds[first], data.cubes[first].importance,
                                                                     secondBounds, secondImportance, usage);
    // Box projection needs a box that holds the whole renderer. A probe box from -5 to 5 and a
    // renderer from -1 to 7 give -5 to 7: centre 1, extent 6. This comes after the blend weight,
    // which is taken from the probes' real boxes, and changes only the sample, not the shared
    // arrays.
    for (ReflectionProbeSample::Probe& slot : sample.probes)
    {
        if (slot.position.w <= 0.0f)
            continue;
        MinMaxAABB grown(slot.center - slot.extents, slot.center + slot.extents);
        grown.Encapsulate(bounds.GetMin());
        grown.Encapsulate(bounds.GetMax());
        const AABB box(grown);
        slot.center = box.GetCenter();
        slot.extents = box.GetExtent();
    }
}

void ReflectionProbes::GetClosestProbes(const AABB& rendererBounds, Transform* anchor, int usage,
                                        std::vector<ReflectionProbeBlendInfo>& result) const
{
    if (usage == 0)
        return;
    result.clear();
    AABB bounds = rendererBounds;
    if (FindAnchorProbe(anchor, bounds) >= 0)
    {
        // An index of 0 or more proves that the anchor, its game object and the probe component
        // exist, so none is tested again.
        result.push_back(ReflectionProbeBlendInfo{anchor->GetGameObject().QueryComponent<ReflectionProbe>(), 1.0f});
        return;
    }
    std::vector<ProbeCandidate> candidates;
    for (size_t i = 0; i < m_Probes.size(); ++i)
    {
        const AABB box = m_Probes[i]->GetGlobalAABB();
        const float volume = CalculateIntersectionVolume(bounds, box);
        // The index here is a place in m_Probes, not a sample index, as cards and cubes are ranked
        // together.
        if (volume > 0.0f)
            candidates.push_back(ProbeCandidate{int(i), volume, m_Probes[i]->GetImportance(), box.GetCenter()});
    }
    const Vector3f center = bounds.GetCenter();
    std::sort(candidates.begin(), candidates.end(),
              [&center](const ProbeCandidate& a, const ProbeCandidate& b) { return ProbeCandidateBefore(a, b, center); });
    // Weights start at 0 and only the first two are set below; later probes are listed without a
    // share.
    for (const ProbeCandidate& candidate : candidates)
        result.push_back(ReflectionProbeBlendInfo{m_Probes[size_t(candidate.index)], 0.0f});
    if (result.empty())
        return;
    if (usage == kUsageSimple)
    {
        result[0].weight = 1.0f;
        return;
    }
    const ReflectionProbe& first = *result[0].probe;
    const AABB firstBox = first.GetGlobalAABB();
    AABB secondBox;
    const bool hasSecond = result.size() > 1;
    if (hasSecond)
        secondBox = result[1].probe->GetGlobalAABB();
    const float weight = CalculateProbeBlendWeight(bounds, firstBox, first.GetImportance(), hasSecond ? &secondBox : nullptr,
                                                   hasSecond ? result[1].probe->GetImportance() : -1, usage);
    // Two probes share exactly 1. With one, the remainder has no entry here; in GetSample it goes
    // to the default reflection.
    result[0].weight = weight;
    if (hasSecond)
        result[1].weight = 1.0f - weight;
}

ReflectionProbes& GetReflectionProbes()
{
    // Built on the first call and destroyed at program exit.
    static ReflectionProbes manager;
    return manager;
}

const Texture* GetCubemapOrBlackCube(const Texture* cubemap)
{
    return cubemap != nullptr ? cubemap : static_cast<const Texture*>(GetBlackCubeTexture());
}
