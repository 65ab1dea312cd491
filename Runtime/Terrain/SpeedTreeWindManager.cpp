/*
 * Turns the wind zones into per-tree wind and writes it into shader sheets. Control runs in a
 * loop: a renderer's query flags the wind it is given, and the next Update, called through the
 * player-loop hook, advances the flagged winds, so a wind first asked for in one frame starts to
 * move in the next. m_LastUpdateTime ties the steps together, since it keys both the cached
 * directional sum and the once-per-update clock accumulation. FillWindPropertySheet then copies
 * the wind's table and lays the renderer's own clocks over it. Local winds live in gLocalWindPool,
 * which has to exist before the manager and outlive it.
 */
#include "Runtime/Terrain/SpeedTreeWindManager.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/WindManager.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/MemoryPool.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace
{
using Tintforge::FastPropertyName;

FastPropertyName kWindEnabled("_WindEnabled");
// The order is a layout contract: vector i fills floats 1 + 4i to 4 + 4i of a full sheet, which
// lets the fill copy the shader table in one block. Vector 6, for example, starts at float 25,
// table entry 24.
FastPropertyName kWindVectors[15] = {
    FastPropertyName("_ST_WindVector"),           FastPropertyName("_ST_WindGlobal"),       FastPropertyName("_ST_WindBranch"),
    FastPropertyName("_ST_WindBranchTwitch"),     FastPropertyName("_ST_WindBranchWhip"),   FastPropertyName("_ST_WindBranchAnchor"),
    FastPropertyName("_ST_WindBranchAdherences"), FastPropertyName("_ST_WindTurbulences"),  FastPropertyName("_ST_WindLeaf1Ripple"),
    FastPropertyName("_ST_WindLeaf1Tumble"),      FastPropertyName("_ST_WindLeaf1Twitch"),  FastPropertyName("_ST_WindLeaf2Ripple"),
    FastPropertyName("_ST_WindLeaf2Tumble"),      FastPropertyName("_ST_WindLeaf2Twitch"),  FastPropertyName("_ST_WindFrondRipple")};
FastPropertyName kWindAnimation("_ST_WindAnimation");
// The billboard layout's vectors among the fifteen: the wind vector, global and adherences.
const int kBillboardVectors[3] = {0, 1, 6};
// Where the renderer's clocks go in a full sheet's buffer, clock k at kClockSlots[k].
const int kClockSlots[SpeedTreeWind::kClockCount] = {5, 9, 11, 33, 37, 43, 45, 49, 55, 57};

// Non-null just while the manager can hand out local winds; GetWindForRenderer and
// ReleaseLocalWind both check it.
MemoryPool* gLocalWindPool = nullptr;
SpeedTreeWindManager* gSpeedTreeWindManager = nullptr;

InitCleanupRegistration gSpeedTreeWindManagerRegistration(InitializeSpeedTreeWindManager, CleanupSpeedTreeWindManager, 1);

// The hook of slot 32: advances the winds at the frame's time.
void SpeedTreeWindManagerUpdate()
{
    const TimeManager* time = GetTimeManager();
    if (gSpeedTreeWindManager != nullptr)
        gSpeedTreeWindManager->Update(time != nullptr ? static_cast<float>(time->GetCurTime()) : 0.0f);
}

// (v / |v|, |v|), or the wind's own direction target with no strength for no wind.
Vector4f TargetFrom(const Vector3f& v, const SpeedTreeWind& wind)
{
    const float length = Magnitude(v);
    // The threshold keeps a tiny length out of the division. A wind of (0, 0, 2) gives direction
    // (0, 0, 1) and strength 2; a calm one keeps its old direction target, so it dies down without
    // turning.
    if (length > 1e-6f)
        return Vector4f(v / length, length);
    return Vector4f(wind.GetDirectionTarget(), 0.0f);
}

// Exact comparison on purpose of the callers: even a very weak sum counts as wind.
bool IsZero(const Vector3f& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

float* SheetFloats(ShaderPropertySheet& sheet)
{
    return reinterpret_cast<float*>(sheet.GetWritableValueData());
}
}

// ---- Zone sums -------------------------------------------------------------------------------

Vector3f ComputeZoneWindSum(const AABB& box, WindZoneMode mode)
{
    Vector3f sum(0, 0, 0);
    const WindManager* zones = GetWindManagerPtr();
    if (zones == nullptr)
        return sum;
    // Zones add as vectors, so opposite ones can cancel: direction (1, 0, 0) at strength 2 plus
    // (0, 0, 1) at strength 1 gives (2, 0, 1).
    for (const ListNode<WindZone>& node : zones->GetZones())
    {
        const WindZone& zone = *node.GetData();
        Vector4f wind;
        if (zone.GetMode() == mode && zone.ComputeSpeedTreeWindVector(box, wind))
            sum += Vector3f(wind.x, wind.y, wind.z) * wind.w;
    }
    return sum;
}

// ---- The manager -----------------------------------------------------------------------------

SpeedTreeWindManager::SpeedTreeWindManager()
    : m_Winds(kMemTerrain), m_LocalWinds(kMemTerrain), m_GlobalWind(0, 0, 0),
      m_GlobalWindTime(std::numeric_limits<float>::quiet_NaN()), m_LastUpdateTime(0.0f)
{
    gPlayerLoopCallbacks.WindUpdate = &SpeedTreeWindManagerUpdate;
    // One temporary sheet serves both layouts because the setup clears it first. The two hashes
    // let FillWindPropertySheet recognise a sheet that is already zero without reading its values.
    ShaderPropertySheet sheet(kMemTempAlloc);
    SetupWindPropertySheet(sheet, false);
    m_ZeroFullHash = sheet.ComputeHash();
    SetupWindPropertySheet(sheet, true);
    m_ZeroBillboardHash = sheet.ComputeHash();
}

SpeedTreeWindManager::~SpeedTreeWindManager()
{
    // ReleaseLocalWind erases the entry from m_LocalWinds, which is what ends this loop.
    while (!m_LocalWinds.empty())
        ReleaseLocalWind(m_LocalWinds.back());
}

// The result points into m_Winds, so it must not be kept across a registration or removal.
SpeedTreeWindManager::RegisteredWind* SpeedTreeWindManager::FindRegistered(const SpeedTreeWind* wind)
{
    for (RegisteredWind& entry : m_Winds)
        if (entry.wind == wind)
            return &entry;
    return nullptr;
}

bool SpeedTreeWindManager::NeedsUpdate(const SpeedTreeWind* wind) const
{
    for (const RegisteredWind& entry : m_Winds)
        if (entry.wind == wind)
            return entry.needsUpdate;
    return false;
}

void SpeedTreeWindManager::RegisterWind(SpeedTreeWind* wind)
{
    if (wind == nullptr || FindRegistered(wind) != nullptr)
        return;
    // Resting the wind at the manager's last time makes its first enabled advance count only the
    // time since that update.
    wind->Advance(false, m_LastUpdateTime);
    m_Winds.push_back(RegisteredWind{wind, false});
}

void SpeedTreeWindManager::UnregisterWind(SpeedTreeWind* wind)
{
    RegisteredWind* entry = FindRegistered(wind);
    if (entry != nullptr)
        m_Winds.erase(entry);
}

void SpeedTreeWindManager::RefreshGlobalWind()
{
    // One sum serves every query between two updates. The initial not-a-number time equals
    // nothing, so the first call computes the sum even though m_LastUpdateTime starts at 0.
    if (m_GlobalWindTime == m_LastUpdateTime)
        return;
    // The directional sum does not depend on the box.
    m_GlobalWind = ComputeZoneWindSum(AABB(Vector3f::zero, Vector3f::zero), kWindZoneDirectional);
    m_GlobalWindTime = m_LastUpdateTime;
}

void SpeedTreeWindManager::Update(float t)
{
    // Runs before m_LastUpdateTime moves to t, so a sum cached by the queries since the previous
    // update is reused here.
    RefreshGlobalWind();
    const Vector3f global = m_GlobalWind;
    for (RegisteredWind& entry : m_Winds)
    {
        if (entry.needsUpdate)
        {
            entry.wind->SetDirectionAndStrength(TargetFrom(global, *entry.wind));
            entry.wind->Advance(true, t);
            // The flag lasts for one update; a renderer has to ask again to keep the wind moving.
            entry.needsUpdate = false;
        }
        else
            entry.wind->SetLastTime(t);
    }
    for (SpeedTreeLocalWind* local : m_LocalWinds)
    {
        if (local->used)
        {
            const Vector3f v = ComputeZoneWindSum(local->box, kWindZoneSpherical) + global;
            local->wind.SetDirectionAndStrength(TargetFrom(v, local->wind));
            local->wind.Advance(true, t);
            local->used = false;
        }
        else
            local->wind.SetLastTime(t);
    }
    // Set last, since the new time is what invalidates the cached global sum and lets each
    // renderer accumulate its clocks again.
    m_LastUpdateTime = t;
}

const SpeedTreeWind* SpeedTreeWindManager::GetWindForRenderer(const AABB& box, SpeedTreeLocalWind** slot, SpeedTreeWind& assetWind)
{
    RefreshGlobalWind();
    const Vector3f global = m_GlobalWind;

    // A calm shared wind with no global wind needs no update, and draws as no wind.
    RegisteredWind* shared = FindRegistered(&assetWind);
    if (shared != nullptr)
    {
        // IsChanging keeps a wind flagged while it still eases towards calm; without it the sway
        // would be cut off part-way.
        if (shared->wind->GetStrengthTarget() != 0.0f || shared->wind->IsChanging() || !IsZero(global))
            shared->needsUpdate = true;
        else
            shared = nullptr;
    }

    const Vector3f spherical = ComputeZoneWindSum(box, kWindZoneSpherical);
    // An existing local wind is kept, so moving between zones retargets it in Update instead of
    // restarting it.
    if (*slot == nullptr && !IsZero(spherical) && gLocalWindPool != nullptr)
    {
        void* memory = gLocalWindPool->Allocate();
        if (memory != nullptr)
        {
            SpeedTreeLocalWind* local = new (memory) SpeedTreeLocalWind();
            // A moving shared wind is copied with its state, so the tree goes on from its current
            // sway. A calm one gives only its parameters, and the advance that follows fixes the
            // time the new wind counts from.
            if (shared != nullptr)
                local->wind = *shared->wind;
            else
            {
                local->wind.CopyStoredPart(assetWind);
                local->wind.Advance(true, m_LastUpdateTime);
            }
            local->wind.SetDirectionAndStrength(TargetFrom(spherical + global, local->wind));
            // Inserting at the lower bound keeps the array sorted by address, which
            // RemoveLocalWind's binary search relies on.
            m_LocalWinds.insert(std::lower_bound(m_LocalWinds.begin(), m_LocalWinds.end(), local), local);
            *slot = local;
        }
    }

    if (SpeedTreeLocalWind* local = *slot)
    {
        // Stored before the settling test so that the next Update sums the zones around the
        // renderer's present position.
        local->box = box;
        const SpeedTreeWind& wind = local->wind;
        // Compares whole vectors, direction times strength. With a global wind of (0, 0, 1), a
        // target of direction (0, 0, 1) and strength 1 leaves zero, so the local wind can go once
        // its transition has ended; a zone's extra push leaves a remainder and keeps it.
        const Vector3f settled = global - wind.GetDirectionTarget() * wind.GetStrengthTarget();
        if (!wind.IsChanging() && SqrMagnitude(settled) <= 1e-5f * 1e-5f)
        {
            ReleaseLocalWind(local);
            *slot = nullptr;
        }
        else
        {
            local->used = true;
            return &local->wind;
        }
    }
    return shared != nullptr ? shared->wind : nullptr;
}

const SpeedTreeWind* SpeedTreeWindManager::UpdateRendererWind(SpeedTreeWindInstance& instance, SpeedTreeLocalWind** slot,
                                                              const AABB& box, SpeedTreeWind& assetWind)
{
    const SpeedTreeWind* wind = GetWindForRenderer(box, slot, assetWind);
    if (wind == nullptr)
        instance = SpeedTreeWindInstance();
    else if (instance.lastUpdateTime != m_LastUpdateTime)
    {
        instance.lastUpdateTime = m_LastUpdateTime;
        wind->AccumulateInstanceTimes(instance.clocks);
    }
    return wind;
}

void SpeedTreeWindManager::RemoveLocalWind(SpeedTreeLocalWind* wind)
{
    SpeedTreeLocalWind** at = std::lower_bound(m_LocalWinds.begin(), m_LocalWinds.end(), wind);
    // The lower bound may land on a neighbour when the wind is not in the array, hence the
    // equality test before erasing.
    if (at != m_LocalWinds.end() && *at == wind)
        m_LocalWinds.erase(at);
}

void SpeedTreeWindManager::ReleaseLocalWind(SpeedTreeLocalWind* wind)
{
    if (wind == nullptr)
        return;
    RemoveLocalWind(wind);
    // The wind was built with placement new in pool memory, so its destructor is run by hand
    // before the memory goes back.
    wind->~SpeedTreeLocalWind();
    if (gLocalWindPool != nullptr)
        gLocalWindPool->Deallocate(wind);
}

// ---- Start-up and shutdown -------------------------------------------------------------------

void InitializeSpeedTreeWindManager(void*)
{
    if (gSpeedTreeWindManager != nullptr)
        return;
    // The pool comes first so that it is ready for the manager's first local wind.
    gLocalWindPool = TOLVA_NEW(MemoryPool, kMemPoolAlloc)(false, "SpeedTreeLocalWind", int(sizeof(SpeedTreeLocalWind)),
                                                         int(20 * sizeof(SpeedTreeLocalWind)), kMemTerrain);
    gSpeedTreeWindManager = TOLVA_NEW(SpeedTreeWindManager, kMemTerrain)();
}

void CleanupSpeedTreeWindManager(void*)
{
    // The manager goes before the pool because its destructor returns the remaining local winds to
    // it.
    if (gSpeedTreeWindManager != nullptr)
        TOLVA_DELETE(gSpeedTreeWindManager, kMemTerrain);
    gSpeedTreeWindManager = nullptr;
    if (gLocalWindPool != nullptr)
        TOLVA_DELETE(gLocalWindPool, kMemPoolAlloc);
    gLocalWindPool = nullptr;
}

SpeedTreeWindManager& GetSpeedTreeWindManager()
{
    return *gSpeedTreeWindManager;
}

SpeedTreeWindManager* GetSpeedTreeWindManagerPtr()
{
    return gSpeedTreeWindManager;
}

// ---- Wind sheets -----------------------------------------------------------------------------

void SetupWindPropertySheet(ShaderPropertySheet& sheet, bool billboard)
{
    sheet.Clear(true);
    sheet.Reserve(billboard ? 4 : 16);
    // Insertion order sets the offsets: the flag takes float 0 and the vectors follow, giving 1 +
    // 15 x 4 = 61 floats or 1 + 3 x 4 = 13.
    sheet.SetFloat(kWindEnabled.index, 0.0f);
    const Vector4f zero(0, 0, 0, 0);
    if (billboard)
        for (int vector : kBillboardVectors)
            sheet.SetVector(kWindVectors[vector].index, zero, false);
    else
        for (const FastPropertyName& name : kWindVectors)
            sheet.SetVector(name.index, zero, false);
}

void FillWindPropertySheet(ShaderPropertySheet& sheet, bool billboard, const SpeedTreeWind* wind, const SpeedTreeWindInstance& instance)
{
    const uint32_t expected = billboard ? kWindSheetBillboardFloats : kWindSheetFullFloats;
    // The layout is recognised by its size alone, 61 or 13 floats.
    if (sheet.GetValueSize() != expected * sizeof(float))
        SetupWindPropertySheet(sheet, billboard);
    if (wind == nullptr)
    {
        const SpeedTreeWindManager* manager = GetSpeedTreeWindManagerPtr();
        if (manager != nullptr && sheet.GetHash() == manager->GetZeroHash(billboard))
            return;
        std::fill(SheetFloats(sheet), SheetFloats(sheet) + expected, 0.0f);
        return;
    }
    float* values = SheetFloats(sheet);
    const float* table = wind->GetShaderTable();
    values[0] = 1.0f;
    if (billboard)
    {
        // Table entries 0 to 7, the first two vectors, land at floats 1 to 8, and entries 24 to
        // 27, vector 6, at 9 to 12.
        std::memcpy(values + 1, table, 8 * sizeof(float));
        std::memcpy(values + 9, table + 24, 4 * sizeof(float));
        // Float 5 took table entry 4, the wind's own first clock, which billboards leave at zero.
        values[5] = 0.0f;
    }
    else
    {
        std::memcpy(values + 1, table, SpeedTreeWind::kShaderTableSize * sizeof(float));
        // Has to follow the block copy, which brings the wind's shared clocks along; clock 0, for
        // instance, replaces table entry 4 at float 5.
        for (int k = 0; k < SpeedTreeWind::kClockCount; ++k)
            values[kClockSlots[k]] = instance.clocks[k];
    }
}

void CopyBillboardWindProperties(ShaderPropertySheet& billboard, const ShaderPropertySheet& full)
{
    // Laying the sheet out first means an early return leaves a valid billboard sheet with no
    // wind.
    SetupWindPropertySheet(billboard, true);
    if (full.GetValueSize() != kWindSheetFullFloats * sizeof(float))
        return;
    const float* from = reinterpret_cast<const float*>(full.GetValueData());
    float* values = SheetFloats(billboard);
    std::memcpy(values, from, 9 * sizeof(float));
    // The offset is 25 and not 24 because the full sheet has the enabled flag in front of the
    // table.
    std::memcpy(values + 9, from + 25, 4 * sizeof(float));
    values[5] = 0.0f;
}
