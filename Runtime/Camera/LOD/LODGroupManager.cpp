/*
 * Keeps one selection record per LOD group and, for each camera seen, a mask and a fade per
 * record. Adding or updating a group turns its screen heights into distances and fade parameters;
 * a camera request scales the view distance by field of view and bias and picks levels from them.
 * Animated fades read the camera's previous result back as their state, so records and camera
 * arrays must keep the same length and order.
 */
#include "Runtime/Camera/LOD/LODGroupManager.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Utilities/UniqueIDGenerator.h"
#include "Runtime/VirtualFileSystem/RealtimeClock.h"

#include <cmath>
#include <cstring>

namespace
{
const ProfilerInformation gComputeLODMarker("LOD.ComputeLOD", kProfilerRender);

const float kMinimumLODBias = 0.0001f;

UniqueIDGenerator* gManagerIndices = nullptr;
LODGroupManager* gLODGroupManager = nullptr;
LODGroupManager::IndexChangedCallback gIndexChanged = nullptr;
LODGroupManager::Clock gClock = ElapsedRealtimeSeconds;

UniqueIDGenerator& ManagerIndices()
{
    if (gManagerIndices == nullptr)
        gManagerIndices = new UniqueIDGenerator(kMemRenderer);
    return *gManagerIndices;
}

// The manager goes first because its destructor hands its index back to the generator.
void DestroyGlobalManager(void*)
{
    delete gLODGroupManager;
    gLODGroupManager = nullptr;
    delete gManagerIndices;
    gManagerIndices = nullptr;
}

InitCleanupRegistration gLODGroupManagerCleanup(nullptr, DestroyGlobalManager);

uint32_t LODFloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

float LODBitsFloat(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

bool IsAnimatedMarker(uint32_t bits)
{
    return (bits & ~2u) == kLODFadeAnimatedFromCoarser;
}

// Bit n of mask stands for level n, the finest being bit 0. With two bits set by a fade, fade is
// the weight of the finer one; with one bit it is the percentage position or 0.
struct LODSelection
{
    uint8_t mask;
    float fade;
};

// Animated cross-fade into the level of bit b from a neighbour; false when no transition decides.
bool AnimateLODCrossFade(uint32_t marker, uint8_t b, float step, uint8_t lastMask, float lastFade, LODSelection& out)
{
    if (step <= 0.0f)
        return false;
    const uint8_t finer = static_cast<uint8_t>(b >> 1);
    const uint8_t coarser = static_cast<uint8_t>(b << 1);
    if ((marker & 2u) != 0)
    {
        if (lastMask == finer)
        {
            out = {static_cast<uint8_t>(finer | b), 1.0f};
            return true;
        }
        if (lastMask == (finer | b))
        {
            // The finer level's weight runs down to 0, where b stays alone. If the camera turns
            // back halfway, the same mask reaches the growing branch below and the fade goes on
            // from its current value.
            out = {lastMask, lastFade - step};
            if (out.fade <= 0.0f)
                out = {b, 0.0f};
            return true;
        }
    }
    if (lastMask == coarser)
    {
        out = {static_cast<uint8_t>(b | coarser), 0.0f};
        return true;
    }
    if (lastMask == (b | coarser))
    {
        out = {lastMask, lastFade + step};
        if (out.fade >= 1.0f)
            out = {b, 0.0f};
        return true;
    }
    // Reached when the level is unchanged or the last mask was not a neighbour, such as 0 for a
    // new camera or a jump of two levels.
    return false;
}

// Animated fade-out of the last level toward the culled bit k.
bool AnimateLODFadeOut(uint8_t k, float step, uint8_t lastMask, float lastFade, LODSelection& out)
{
    if (step <= 0.0f)
        return false;
    const uint8_t last = static_cast<uint8_t>(k >> 1);
    if (lastMask == last)
    {
        out = {static_cast<uint8_t>(last | k), 1.0f};
        return true;
    }
    if (lastMask == (last | k))
    {
        out = {lastMask, lastFade - step};
        if (out.fade <= 0.0f)
            out = {k, 0.0f};
        return true;
    }
    return false;
}

// Returns the mask and fade for one record. distance is already scaled by view height and bias,
// startBit must be the bit of maximumLevel where that level exists, and lastMask and lastFade are
// the camera's previous result for this record.
LODSelection SelectLODLevels(const LODSelectionData& record, float distance, int maximumLevel, uint8_t startBit, float step, uint8_t lastMask,
                       float lastFade)
{
    // Tested before distance and maximum level, so a forced mask holds even where the group would
    // be culled.
    if (record.forceLODMask != 0)
        return {static_cast<uint8_t>(record.forceLODMask & 0xFFu), 0.0f};
    const int count = record.lodCount;
    // Cast to unsigned, a negative maximum level becomes a huge value and is culled like one past
    // the last level. A count of 0 ends here too.
    if (distance > record.maxDistance || static_cast<unsigned>(maximumLevel) >= static_cast<unsigned>(count))
    {
        LODSelection out = {0, 0.0f};
        if (count > 0 && IsAnimatedMarker(record.fadeParameters[count - 1]))
        {
            // The culled state keeps this extra bit in the mask so that a return to the last level
            // sees it as the coarser neighbour and fades in.
            const uint8_t culled = static_cast<uint8_t>(1u << count);
            if (!AnimateLODFadeOut(culled, step, lastMask, lastFade, out))
                out = {culled, 0.0f};
        }
        return out;
    }
    int i = maximumLevel;
    uint8_t bit = startBit;
    // Starts at the maximum level, so finer ones are skipped. With distances 2 and 10, a distance
    // of exactly 2 already belongs to level 1.
    while (i < count && distance >= record.lodDistances[i])
    {
        ++i;
        bit = static_cast<uint8_t>(bit << 1);
    }
    if (i >= count)
        return {0, 0.0f};

    const uint32_t p = record.fadeParameters[i];
    const float band = LODBitsFloat(p);
    // Compared as bits, because 0x80000000 read as a float is -0.0 and would equal an ordinary
    // zero band.
    if (p == kLODFadePercentageMarker)
    {
        // Level 0 starts at the world size, the distance at which the relative height is 1. Nearer
        // than that the result is negative, which CalculateRendererLODFade turns into 0.
        const float start = i == 0 ? record.worldSize : record.lodDistances[i - 1];
        return {bit, (distance - start) / (record.lodDistances[i] - start)};
    }
    if (IsAnimatedMarker(p))
    {
        LODSelection out;
        if (AnimateLODCrossFade(p, bit, step, lastMask, lastFade, out))
            return out;
        return {bit, 0.0f};
    }
    if (band > 0.0f)
    {
        // t is what remains of the level. With an end at 2, a band of 0.5 and a distance of 1.8, t
        // is 0.2 and the finer level has weight 0.4.
        const float t = record.lodDistances[i] - distance;
        if (band > t)
            return {static_cast<uint8_t>(bit | (bit << 1)), t / band};
    }
    return {bit, 0.0f};
}

// Must mirror the swap done on the records, or masks would belong to other groups. The last index
// is simply dropped.
void SwapRemoveLODEntry(dynamic_array<uint8_t>& masks, dynamic_array<float>& fades, int index)
{
    masks[size_t(index)] = masks.back();
    fades[size_t(index)] = fades.back();
    masks.pop_back();
    fades.pop_back();
}
}

LODGroupManager::LODGroupManager(MemLabelId label)
    : m_ManagerIndex(static_cast<int>(ManagerIndices().CreatePureIndex()) - 1), m_Label(label), m_SelectionData(label), m_LODBias(1.0f),
      m_MaximumLODLevel(0), m_CrossFadeAnimationDuration(0.5f), m_CameraLODData(label)
{
    LODSelectionData reserved;
    std::memset(&reserved, 0, sizeof(reserved));
    m_SelectionData.push_back(reserved);
}

LODGroupManager::~LODGroupManager()
{
    for (CameraLODData* data : m_CameraLODData)
        delete data;
    if (gManagerIndices != nullptr)
        gManagerIndices->DestroyPureIndex(static_cast<uint32_t>(m_ManagerIndex + 1));
}

void LODGroupManager::SetIndexChangedCallback(IndexChangedCallback callback)
{
    gIndexChanged = callback;
}

void LODGroupManager::SetClock(Clock clock)
{
    gClock = clock != nullptr ? clock : ElapsedRealtimeSeconds;
}

void LODGroupManager::SetLODBias(float bias)
{
    m_LODBias = bias > kMinimumLODBias ? bias : kMinimumLODBias;
}

int LODGroupManager::AddLODGroup(LODGroup* group, const LODGroupDescription& description, const Vector3f& point, float size)
{
    LODSelectionData record;
    std::memset(&record, 0, sizeof(record));
    m_SelectionData.push_back(record);
    const int index = GetRecordCount() - 1;
    UpdateLODGroupParameters(index, group, description, point, size);
    m_SelectionData[size_t(index)].forceLODMask = 0;
    // Keeps the camera arrays as long as the records. Growing them can move their storage, so a
    // LODDataArray handed out earlier must be fetched again.
    for (CameraLODData* data : m_CameraLODData)
    {
        data->activeLODMasks.push_back(0);
        data->lodFades.push_back(0.0f);
    }
    return index;
}

void LODGroupManager::RemoveLODGroup(int index)
{
    const int last = GetRecordCount() - 1;
    // Called before the copy, while the last record still sits at its old place. index must be 1
    // or more, or the reserved record would be overwritten.
    if (index != last && gIndexChanged != nullptr)
        gIndexChanged(m_SelectionData[size_t(last)].lodGroup, index);
    m_SelectionData[size_t(index)] = m_SelectionData[size_t(last)];
    m_SelectionData.pop_back();
    for (CameraLODData* data : m_CameraLODData)
        SwapRemoveLODEntry(data->activeLODMasks, data->lodFades, index);
}

void LODGroupManager::UpdateLODGroupParameters(int index, LODGroup* group, const LODGroupDescription& description, const Vector3f& point,
                                               float size)
{
    LODSelectionData& record = m_SelectionData[size_t(index)];
    const int count = description.lodCount < 0 ? 0 : (description.lodCount > kMaximumLODLevels ? kMaximumLODLevels : description.lodCount);
    record.worldReferencePoint = point;
    record.worldSize = size;
    record.lodGroup = group;
    record.lodCount = count;
    record.maxDistance = 0.0f;

    // First level that cross-fades. In tree mode three levels give 2, or 1 with a billboard, and
    // the levels before it use the percentage marker; otherwise it is 0.
    int firstFading = 0;
    if (description.fadeMode == 2)
    {
        if (count == 0)
            firstFading = 0;
        else if (description.endsInBillboard)
            firstFading = count < 2 ? 0 : count - 2;
        else
            firstFading = count - 1;
    }
    bool animated = description.animateCrossFading;
    // The fade-out needs the bit after the last level, and with eight levels that bit no longer
    // fits the 8-bit mask.
    if (animated && count == kMaximumLODLevels)
    {
        DebugStringToFile(Format("Animated Cross-fading is disabled for LODGroups with %d LODs.", count).c_str(), 0, __FILE__, __LINE__,
                          kLogModeWarning, description.instanceID);
        animated = false;
    }
    if (count == 0)
        return;

    const bool sizeIsZero = std::fabs(size - 0.0f) <= 1e-6f;
    float maxDistance = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const float height = description.screenRelativeHeights[i];
        const float distance = static_cast<float>(static_cast<double>(size) / static_cast<double>(height));
        maxDistance = distance > maxDistance ? distance : maxDistance;
        record.lodDistances[i] = distance;
        record.fadeParameters[i] = LODFloatBits(0.0f);
        if (sizeIsZero)
            continue;
        if (description.fadeMode != 0 && i >= firstFading)
        {
            const float width = description.fadeTransitionWidths[i];
            // The first fading level has no finer neighbour that cross-fades: it is level 0 or
            // follows percentage levels. Widths are ignored here.
            if (animated)
                record.fadeParameters[i] = i > firstFading ? kLODFadeAnimatedBothWays : kLODFadeAnimatedFromCoarser;
            else if (width > 1e-5f)
            {
                const float previous = i == 0 ? 1.0f : description.screenRelativeHeights[i - 1];
                // The band is the level's end minus the distance where fading begins. For size 2,
                // heights 0.5 then 0.25 and width 0.5, fading begins at height 0.375, so the band
                // is 8 - 5.33 = 2.67.
                record.fadeParameters[i] = LODFloatBits(distance - size / ((previous - height) * width + height));
            }
        }
        else if (description.fadeMode == 2 && i < firstFading)
            record.fadeParameters[i] = kLODFadePercentageMarker;
    }
    record.maxDistance = maxDistance;
}

void LODGroupManager::Clear()
{
    m_SelectionData.resize_uninitialized(1);
    for (CameraLODData* data : m_CameraLODData)
    {
        data->activeLODMasks.resize_uninitialized(1);
        data->lodFades.resize_uninitialized(1);
    }
}

void LODGroupManager::Reserve(int count)
{
    m_SelectionData.reserve(size_t(count));
    for (CameraLODData* data : m_CameraLODData)
    {
        data->activeLODMasks.reserve(size_t(count));
        data->lodFades.reserve(size_t(count));
    }
}

LODDataArray LODGroupManager::PrepareLODDataForCamera(const CullingParameters& parameters, const void* camera, float deltaTime)
{
    ProfilerAutoSample sample(&gComputeLODMarker);
    CameraLODData* data = nullptr;
    for (CameraLODData* candidate : m_CameraLODData)
        if (candidate->camera == camera)
        {
            data = candidate;
            break;
        }
    // A camera's first request always selects, however early in the clock's life it comes.
    const bool first = data == nullptr;
    if (first)
    {
        data = new CameraLODData();
        data->camera = camera;
        data->activeLODMasks = dynamic_array<uint8_t>(m_Label);
        data->lodFades = dynamic_array<float>(m_Label);
        data->activeLODMasks.resize_initialized(m_SelectionData.size(), 0);
        data->lodFades.resize_initialized(m_SelectionData.size(), 0.0f);
        m_CameraLODData.push_back(data);
    }
    const double now = gClock();
    // A second request within a millisecond gets the stored arrays; computing again would advance
    // animated fades twice.
    if (first || now - data->lastUpdateTime > 0.001)
    {
        data->lastUpdateTime = now;
        ComputeLOD(parameters, deltaTime, *data);
    }
    LODDataArray result;
    // These point into the camera's own arrays, so they hold until the camera is removed or the
    // arrays are resized.
    result.masks = data->activeLODMasks.data();
    result.fades = data->lodFades.data();
    result.count = static_cast<int32_t>(data->activeLODMasks.size());
    return result;
}

void LODGroupManager::ComputeLOD(const CullingParameters& parameters, float deltaTime, CameraLODData& data) const
{
    ProfilerAutoSample sample(&gComputeLODMarker);
    float viewHeight;
    if (parameters.isOrthographic)
        viewHeight = 2.0f * parameters.orthoSize;
    else
    {
        // Half the field of view in radians: 60 degrees give 0.5236, and the view height becomes
        // 1.1547.
        const float halfAngle = parameters.lodFieldOfView / 360.0f * 2.0f * static_cast<float>(M_PI) * 0.5f;
        viewHeight = 2.0f * std::tan(halfAngle);
    }
    const float scaledHeight = viewHeight / m_LODBias;
    data.lodFades[0] = 0.0f;
    const int maximumLevel = m_MaximumLODLevel;
    // Keeps the shift within eight bits. A negative level also becomes 7 here, and SelectLODLevels
    // then rejects the level itself.
    const unsigned startShift = static_cast<unsigned>(maximumLevel) < 7u ? static_cast<unsigned>(maximumLevel) : 7u;
    const uint8_t startBit = static_cast<uint8_t>(1u << startShift);
    const float step = deltaTime / m_CrossFadeAnimationDuration;
    const float scaledSquare = scaledHeight * scaledHeight;

    for (size_t r = 1; r < m_SelectionData.size(); ++r)
    {
        const LODSelectionData& record = m_SelectionData[r];
        float distance = scaledHeight;
        if (!parameters.isOrthographic)
        {
            const float dx = record.worldReferencePoint.x - parameters.lodPosition.x;
            const float dy = record.worldReferencePoint.y - parameters.lodPosition.y;
            const float dz = record.worldReferencePoint.z - parameters.lodPosition.z;
            const float squared = static_cast<float>(double(dx) * dx + double(dy) * dy + double(dz) * dz);
            distance = std::sqrt(static_cast<float>(double(squared) * double(scaledSquare)));
        }
        const LODSelection selection = SelectLODLevels(record, distance, maximumLevel, startBit, step, data.activeLODMasks[r], data.lodFades[r]);
        data.activeLODMasks[r] = selection.mask;
        data.lodFades[r] = selection.fade;
    }
}

void LODGroupManager::PruneCameraLODData()
{
    const double now = gClock();
    for (size_t i = 0; i < m_CameraLODData.size();)
    {
        if (static_cast<float>(now - m_CameraLODData[i]->lastUpdateTime) > m_CrossFadeAnimationDuration)
        {
            delete m_CameraLODData[i];
            // The last camera fills the gap, so i stays put to test it too.
            m_CameraLODData[i] = m_CameraLODData.back();
            m_CameraLODData.pop_back();
            continue;
        }
        ++i;
    }
}

void LODGroupManager::RemoveCamera(const void* camera)
{
    for (size_t i = 0; i < m_CameraLODData.size(); ++i)
        if (m_CameraLODData[i]->camera == camera)
        {
            delete m_CameraLODData[i];
            m_CameraLODData[i] = m_CameraLODData.back();
            m_CameraLODData.pop_back();
            return;
        }
}

void LODGroupManager::RemoveAllCameras()
{
    for (CameraLODData* data : m_CameraLODData)
        delete data;
    m_CameraLODData.clear();
}

float CalculateRendererLODFade(int index, uint32_t rendererMask, const uint8_t* masks, const float* fades)
{
    if (rendererMask == 0)
        return 0.0f;
    const uint32_t mask = masks[index];
    const float fade = fades[index];
    const int bits = __builtin_popcount(mask);
    // A single level is reported as a negated position. A fade of 0 gives -0.0, and a position
    // below 0 gives 0.
    if (bits == 1)
        return fade >= 0.0f ? -fade : 0.0f;
    if (bits == 0 || bits >= 3 || (mask & rendererMask) == mask)
        return 0.0f;
    const uint32_t finer = mask & (~mask + 1u);
    const float v = (rendererMask & finer) != 0 ? fade : 1.0f - fade;
    // The two levels' weights add up to 1; clamping keeps the value off 0, 0.5 and 1, so 0.5
    // becomes 0.4999.
    if (v <= 0.5f)
        return v < 0.0001f ? 0.0001f : (v > 0.4999f ? 0.4999f : v);
    return v < 0.5001f ? 0.5001f : (v > 0.9999f ? 0.9999f : v);
}

LODGroupManager& GetLODGroupManager()
{
    if (gLODGroupManager == nullptr)
        gLODGroupManager = new LODGroupManager(kMemRenderer);
    return *gLODGroupManager;
}

int GetLODGroupManagerSlotCount()
{
    return static_cast<int>(ManagerIndices().GetSlotCount());
}
