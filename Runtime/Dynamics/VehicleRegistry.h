#pragma once

// The registry of the scene's vehicles: one kit vehicle per rigid body that carries wheel
// colliders. It tags the vehicles' shapes and wheel rays with (index + 1) in the upper 16 bits
// of their query word2 so that a wheel's ray passes over its own car, casts every wheel's
// suspension ray through one batch query with the vehicle filter below, and runs the kit's
// vehicle update once per fixed step, before the scene steps. Indices are dense: removing a
// vehicle moves the last one into its place. Made on first use with the kit's scene; released
// before the kit goes and when the physics module is cleaned up. Main thread only.
//
// The vehicle filter ignores a hit on a shape of the casting vehicle, a ray that names no wheel,
// a trigger, a shape on a layer that ignores the wheel's, a collider the wheel ignores, and a
// shape whose or whose ray's word2 has bit 0x10.

#include "External/PhysX/PhysicsKitVehicle.h"

#include <memory>
#include <vector>

class Collider;

class VehicleRegistry
{
public:
    static constexpr int kInitialRaycasts = 128;    // raycast capacity before it grows
    static constexpr int kReserve = 256;

    VehicleRegistry();
    ~VehicleRegistry();                             // releases every registered vehicle; their bodies forget them
    VehicleRegistry(const VehicleRegistry&) = delete;
    VehicleRegistry& operator=(const VehicleRegistry&) = delete;

    // The vehicle's index; its wheels' results are where the update writes them.
    int   AddVehicle(KitVehicleNoDrive& vehicle, int wheelCount, KitWheelQueryResult* results);
    // The last vehicle takes the index; its body learns its new index.
    void  RemoveVehicle(KitVehicleNoDrive& vehicle, int index);
    // The vehicle's shapes and rays get their tags again at the next update.
    void  MarkVehicleIndexDirty(int index);
    // Wheels touching the collider's shape are in the air until the next update.
    void  ClearWheelContactsWithShape(const Collider& collider);
    // Tags, raycasts, the kit's vehicle update.
    void  UpdateVehicles(float dt);

    int   GetVehicleCount() const                   { return int(m_Vehicles.size()); }
    KitVehicleNoDrive* GetVehicle(int index) const  { return m_Vehicles[size_t(index)]; }
    int   GetTotalWheels() const                    { return m_TotalWheels; }
    int   GetRaycastCapacity() const                { return m_Capacity; }

private:
    class Filter;

    void  MakeRaycastBlock(int capacity);
    void  FreeRaycastBlock();
    void  TagVehicle(int index);

    std::vector<KitVehicleNoDrive*> m_Vehicles;
    std::vector<KitVehicleWheelQueryResult> m_WheelResults;
    std::vector<int> m_Dirty;
    std::vector<bool> m_DirtyBits;
    int   m_TotalWheels = 0;
    void* m_RaycastBlock = nullptr;                 // results, then hits, kMemPhysics
    int   m_Capacity = 0;
    std::unique_ptr<Filter> m_Filter;
    std::unique_ptr<KitBatchQuery> m_Query;
    KitVehicleFrictionPairs m_Friction{1, 1};
};

VehicleRegistry& GetVehicleRegistry();              // made on first use
VehicleRegistry* FindVehicleRegistry();             // null until made
// Releases the registry (before the kit it was made with goes); nothing when none was made.
void  ReleaseVehicleRegistry();
