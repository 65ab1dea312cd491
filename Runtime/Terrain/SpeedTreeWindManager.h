#pragma once

// Keeps the tree winds that renderers use up to date, once a frame, and gives each renderer the
// wind it draws with. Every wind asset registers its shared wind, which follows the global wind
// (the directional zones' sum); a renderer inside a spherical zone gets a private local wind
// (the shared one plus the zones around it) until that has settled back to the global wind.
// Each renderer keeps its own clocks, so renderers sharing a wind sway out of step. The manager
// exists from the start-up registry's pass (order 1, after the wind-zone ring) to its cleanup;
// it installs the player-loop hook WindUpdate, which advances the winds just before the
// scripts' Update. Main thread only.

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Misc/WindZone.h"
#include "Runtime/Terrain/SpeedTreeWind.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class ShaderPropertySheet;

// A renderer's wind phase: the manager time it last accumulated at and its own ten clocks.
struct SpeedTreeWindInstance
{
    float lastUpdateTime = 0.0f;
    float clocks[SpeedTreeWind::kClockCount] = {};
};

// A renderer's private wind while spherical zones reach it.
struct SpeedTreeLocalWind
{
    AABB box;                                   // the renderer's box as last passed in
    SpeedTreeWind wind;
    bool used = false;                          // asked for since the last update
};

class SpeedTreeWindManager
{
public:
    SpeedTreeWindManager();                     // installs the WindUpdate hook
    ~SpeedTreeWindManager();                    // returns every local wind to the pool

    // Puts a new wind at rest at the last update time and appends it; nothing when registered.
    void RegisterWind(SpeedTreeWind* wind);
    // Removes it, keeping the others' order; nothing when not registered.
    void UnregisterWind(SpeedTreeWind* wind);
    // The frame's step at time t: flagged shared winds follow the global wind, used local winds
    // the spherical zones at their box plus it; the others only take t as their last time.
    void Update(float t);

    // The wind the renderer draws with, null for none. slot is the renderer's local-wind slot,
    // which only the manager fills and clears; assetWind is the renderer's asset's shared wind.
    const SpeedTreeWind* GetWindForRenderer(const AABB& box, SpeedTreeLocalWind** slot, SpeedTreeWind& assetWind);
    // GetWindForRenderer, then the renderer's clocks: accumulated once per update with the
    // wind's increments, all zero without wind.
    const SpeedTreeWind* UpdateRendererWind(SpeedTreeWindInstance& instance, SpeedTreeLocalWind** slot, const AABB& box,
                                            SpeedTreeWind& assetWind);
    // Back to the pool (null: nothing); the caller clears its slot.
    void ReleaseLocalWind(SpeedTreeLocalWind* wind);

    float  GetLastUpdateTime() const            { return m_LastUpdateTime; }
    size_t GetRegisteredWindCount() const       { return m_Winds.size(); }
    size_t GetLocalWindCount() const            { return m_LocalWinds.size(); }
    // Whether a renderer asked for the registered wind since the last update.
    bool   NeedsUpdate(const SpeedTreeWind* wind) const;
    // The hash of a sheet of the layout whose values are all zero.
    uint32_t GetZeroHash(bool billboard) const  { return billboard ? m_ZeroBillboardHash : m_ZeroFullHash; }

private:
    struct RegisteredWind
    {
        SpeedTreeWind* wind;
        bool needsUpdate;
    };

    void RefreshGlobalWind();
    RegisteredWind* FindRegistered(const SpeedTreeWind* wind);
    void RemoveLocalWind(SpeedTreeLocalWind* wind);

    dynamic_array<RegisteredWind> m_Winds;
    dynamic_array<SpeedTreeLocalWind*> m_LocalWinds;    // sorted by address
    Vector3f m_GlobalWind;
    float m_GlobalWindTime;                     // not a number until first computed
    float m_LastUpdateTime;
    uint32_t m_ZeroFullHash;
    uint32_t m_ZeroBillboardHash;
};

// The manager; it must exist (between start-up and shutdown).
SpeedTreeWindManager& GetSpeedTreeWindManager();
// The manager, or null before start-up and after shutdown.
SpeedTreeWindManager* GetSpeedTreeWindManagerPtr();
// Makes and destroys the manager and its local-wind pool (the start-up registry's entry).
void InitializeSpeedTreeWindManager(void*);
void CleanupSpeedTreeWindManager(void*);

// The sum of direction x main strength over the ring's zones of the mode that reach the box.
Vector3f ComputeZoneWindSum(const AABB& box, WindZoneMode mode);

// Wind sheets. Full: float "_WindEnabled" and the fifteen "_ST_Wind..." vectors, 61 floats
// ([0] enabled, [1 + i] shader table entry i). Billboard: "_WindEnabled", "_ST_WindVector",
// "_ST_WindGlobal" and "_ST_WindBranchAdherences", 13 floats.
enum { kWindSheetFullFloats = 61, kWindSheetBillboardFloats = 13 };
// Empties the sheet (keeping its storage) and adds the layout's properties, all zero.
void SetupWindPropertySheet(ShaderPropertySheet& sheet, bool billboard);
// Writes the wind's values with the renderer's clocks; without wind zeroes the values unless
// the sheet already holds the zero hash. A sheet of another layout is laid out first. The
// sheet's hash follows the values written (a sheet hashes what it owns when asked).
void FillWindPropertySheet(ShaderPropertySheet& sheet, bool billboard, const SpeedTreeWind* wind, const SpeedTreeWindInstance& instance);
// Lays out the billboard sheet and copies the full sheet's values it shows into it, with no
// global clock; the caller refreshes the hash.
void CopyBillboardWindProperties(ShaderPropertySheet& billboard, const ShaderPropertySheet& full);
