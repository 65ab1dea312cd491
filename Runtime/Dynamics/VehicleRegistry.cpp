/*
 * Steps all wheeled vehicles of the scene together: one batch of suspension raycasts, then one
 * update of the whole set. Vehicles and their wheel result rows sit in two parallel arrays, and a
 * vehicle's index is also written, plus one, into the filter data of its shapes and wheels so that
 * its rays pass through itself. Adding or moving a vehicle only marks its index dirty;
 * UpdateVehicles writes the tags before it casts any ray. The registry releases the vehicles it
 * still holds when it is destroyed.
 */
#include "Runtime/Dynamics/VehicleRegistry.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"

#include <new>

namespace
{
constexpr uint32_t kTagShift = 16;
constexpr uint32_t kNoCollisions = 0x10;
constexpr int kVehicleShapeBatch = 8;

VehicleRegistry* gRegistry = nullptr;

// Each vehicle takes a multiple of four in the wheel total. Adding 6 wheels to 4 gives 10, rounded
// up to 12; removing them gives 6, rounded down to 4 again, so add and remove cancel out.
int RoundUpTo4(int n)   { return (n + 3) & ~3; }
int RoundDownTo4(int n) { return n & ~3; }

// The upper 16 bits hold index + 1, so that 0 can mean untagged; the lower 16 are kept. Word 0x10
// with index 2 becomes 0x30010.
uint32_t WithTag(uint32_t word2, int index) { return (word2 & 0xFFFFu) | (uint32_t(index + 1) << kTagShift); }

// Word 1 carries an instance ID, not a pointer, so a collider that is gone yields null.
const Collider* ColliderOf(uint32_t word1) { return dynamic_cast<Collider*>(Object::IDToPointer(int(word1))); }
}

// Decides for each wheel ray whether a shape can be ground. The first reason to ignore the shape
// wins; whatever passes all tests blocks the ray.
class VehicleRegistry::Filter : public KitQueryFilter
{
public:
    KitQueryHitType PreFilter(const KitFilterData& ray, const KitShape& shape, const KitActor&) override
    {
        const KitFilterData hit = GetPhysicsManager().GetDynamicsSDK().GetQueryFilterData(shape);
        // Equal tags mean the ray met its own vehicle. Tag 0 is excluded, or untagged rays would
        // miss all untagged shapes.
        const uint32_t tag = ray.word2 >> kTagShift;
        if (tag != 0 && tag == hit.word2 >> kTagShift)
            return kKitQueryHitNone;
        if (ray.word1 == 0 && ray.word3 == 0)
            return kKitQueryHitNone;
        const Collider* other = ColliderOf(hit.word1);
        if (other != nullptr && other->SupportsIsTrigger() && other->GetIsTrigger())
            return kKitQueryHitNone;
        if (GetPhysicsManager().GetIgnoreCollision(int(ray.word0 & 0xFFu), int(hit.word0 & 0xFFu)))
            return kKitQueryHitNone;
        const Collider* wheel = ColliderOf(ray.word1);
        if (wheel != nullptr && other != nullptr && wheel->IsIgnoringCollisionWith(*other))
            return kKitQueryHitNone;
        // The bit counts on either side, the ray's or the shape's.
        if (((ray.word2 | hit.word2) & kNoCollisions) != 0)
            return kKitQueryHitNone;
        return kKitQueryHitBlock;
    }

    KitQueryHitType PostFilter(const KitFilterData&, const KitQueryHit&) override { return kKitQueryHitBlock; }
};

VehicleRegistry::VehicleRegistry() : m_Filter(new Filter())
{
    m_Vehicles.reserve(kReserve);
    m_WheelResults.reserve(kReserve);
    m_Dirty.reserve(kReserve);
    m_DirtyBits.assign(kReserve, false);
    // Needs m_Filter, which the initialiser list has already made.
    MakeRaycastBlock(kInitialRaycasts);
    m_Friction.SetTypePairFriction(0, 0, 1.0f);
}

VehicleRegistry::~VehicleRegistry()
{
    FreeRaycastBlock();
    PhysicsKit& kit = PhysicsManager::GetDynamicsSDK();
    for (KitVehicleNoDrive* vehicle : m_Vehicles)
    {
        // The bodies forget the vehicles that go with the registry.
        if (Rigidbody* body = static_cast<Rigidbody*>(kit.GetActorUserData(*vehicle->GetRigidDynamicActor())))
            body->SetVehicle(nullptr, -1, std::vector<KitWheelQueryResult>());
        vehicle->Release();
    }
}

// One allocation holds both arrays, the results first and then one hit per ray; the batch query
// points into it.
void VehicleRegistry::MakeRaycastBlock(int capacity)
{
    const size_t bytes = size_t(capacity) * (sizeof(KitRaycastQueryResult) + sizeof(KitQueryHit));
    m_RaycastBlock = TOLVA_MALLOC_ALIGNED(kMemPhysics, bytes, 16);
    KitRaycastQueryResult* results = new (m_RaycastBlock) KitRaycastQueryResult[size_t(capacity)];
    KitQueryHit* hits = new (results + capacity) KitQueryHit[size_t(capacity)];
    m_Capacity = capacity;
    PhysicsKit& kit = PhysicsManager::GetDynamicsSDK();
    m_Query.reset(new KitBatchQuery(kit, *kit.GetScene(), results, hits, capacity, m_Filter.get()));
}

void VehicleRegistry::FreeRaycastBlock()
{
    // The query goes first, because it refers to the block freed next.
    m_Query.reset();
    TOLVA_FREE(kMemPhysics, m_RaycastBlock);
    m_RaycastBlock = nullptr;
    m_Capacity = 0;
}

// The results pointer is stored, not the rows, so the caller must keep them alive and in place
// until the vehicle is removed. The returned index can change later, when another vehicle is
// removed.
int VehicleRegistry::AddVehicle(KitVehicleNoDrive& vehicle, int wheelCount, KitWheelQueryResult* results)
{
    m_TotalWheels = RoundUpTo4(m_TotalWheels + wheelCount);
    const int index = int(m_Vehicles.size());
    m_Vehicles.push_back(&vehicle);
    m_WheelResults.push_back(KitVehicleWheelQueryResult{results, wheelCount});
    if (size_t(index) >= m_DirtyBits.size())
        m_DirtyBits.resize(size_t(index) + 1, false);
    MarkVehicleIndexDirty(index);
    return index;
}

void VehicleRegistry::RemoveVehicle(KitVehicleNoDrive& vehicle, int index)
{
    // The index must still name this very vehicle; a stale one changes nothing.
    if (index < 0 || index >= int(m_Vehicles.size()) || m_Vehicles[size_t(index)] != &vehicle)
        return;
    m_TotalWheels = RoundDownTo4(m_TotalWheels - vehicle.GetNbWheels());
    const int last = int(m_Vehicles.size()) - 1;
    if (index < last)
    {
        // The last vehicle fills the gap, which keeps the arrays dense. With vehicles 0 to 3,
        // removing 1 moves 3 to index 1, so it needs a new tag and its body the new index.
        m_Vehicles[size_t(index)] = m_Vehicles[size_t(last)];
        m_WheelResults[size_t(index)] = m_WheelResults[size_t(last)];
        MarkVehicleIndexDirty(index);
        KitVehicleNoDrive& moved = *m_Vehicles[size_t(index)];
        if (Rigidbody* body = static_cast<Rigidbody*>(PhysicsManager::GetDynamicsSDK().GetActorUserData(*moved.GetRigidDynamicActor())))
            body->SetVehicleIndex(index);
    }
    // The index may still be queued in m_Dirty; the cleared bit makes UpdateVehicles pass over it.
    m_DirtyBits[size_t(last)] = false;
    m_Vehicles.pop_back();
    m_WheelResults.pop_back();
}

void VehicleRegistry::MarkVehicleIndexDirty(int index)
{
    if (index < 0 || size_t(index) >= m_DirtyBits.size() || m_DirtyBits[size_t(index)])
        return;
    m_Dirty.push_back(index);
    m_DirtyBits[size_t(index)] = true;
}

// Matches by the collider's current shape, so call it before the collider gives that shape up.
// Matching wheels then count as in the air and keep no pointer to the shape or its actor.
void VehicleRegistry::ClearWheelContactsWithShape(const Collider& collider)
{
    const KitShape* shape = collider.GetShape();
    if (shape == nullptr)
        return;
    for (const KitVehicleWheelQueryResult& vehicle : m_WheelResults)
    {
        for (int i = 0; i < vehicle.nbWheelQueryResults; ++i)
        {
            KitWheelQueryResult& wheel = vehicle.wheelQueryResults[i];
            if (wheel.tireContactShape != shape)
                continue;
            wheel.tireContactShape = nullptr;
            wheel.tireContactActor = nullptr;
            wheel.isInAir = true;
        }
    }
}

void VehicleRegistry::TagVehicle(int index)
{
    KitVehicleNoDrive& vehicle = *m_Vehicles[size_t(index)];
    PhysicsKit& kit = PhysicsManager::GetDynamicsSDK();
    KitActor& actor = *vehicle.GetRigidDynamicActor();
    KitShape* shapes[kVehicleShapeBatch];
    // Reads the shapes in batches of eight until one comes back short: ten shapes take calls of 8
    // and 2, and exactly eight take a second call that returns 0.
    for (int start = 0;; start += kVehicleShapeBatch)
    {
        const int count = kit.GetShapes(actor, shapes, kVehicleShapeBatch, start);
        for (int i = 0; i < count; ++i)
        {
            KitFilterData data = kit.GetQueryFilterData(*shapes[i]);
            data.word2 = WithTag(data.word2, index);
            kit.SetQueryFilterData(*shapes[i], data);
        }
        if (count < kVehicleShapeBatch)
            break;
    }
    // The wheels' rays need the same tag as the shapes, since PreFilter compares the two.
    KitVehicleWheelsSimData& wheels = vehicle.GetWheelsSimData();
    for (int wheel = 0; wheel < wheels.GetNbWheels(); ++wheel)
    {
        KitFilterData data = wheels.GetSceneQueryFilterData(wheel);
        data.word2 = WithTag(data.word2, index);
        wheels.SetSceneQueryFilterData(wheel, data);
    }
}

void VehicleRegistry::UpdateVehicles(float dt)
{
    for (int index : m_Dirty)
    {
        // The bit decides, not the queue. An index removed and added again is queued twice; the
        // first pass tags it and clears the bit, the second skips it.
        if (size_t(index) >= m_DirtyBits.size() || !m_DirtyBits[size_t(index)])
            continue;
        m_DirtyBits[size_t(index)] = false;
        if (index < int(m_Vehicles.size()))
            TagVehicle(index);
    }
    m_Dirty.clear();
    std::fill(m_DirtyBits.begin(), m_DirtyBits.end(), false);
    // Grows only, with 32 rays to spare: a total of 72 over a smaller block gives 104.
    if (m_Capacity < m_TotalWheels)
    {
        FreeRaycastBlock();
        MakeRaycastBlock(m_TotalWheels + 32);
    }
    if (m_Vehicles.empty())
        return;
    // The raycasts must come first, as the update works from their hits. Both calls rely on the
    // arrays sharing one order.
    KitVehicleSuspensionRaycasts(*m_Query, int(m_Vehicles.size()), m_Vehicles.data());
    KitVehicleUpdates(dt, GetPhysicsManager().GetGravity(), m_Friction, int(m_Vehicles.size()), m_Vehicles.data(), m_WheelResults.data());
}

VehicleRegistry& GetVehicleRegistry()
{
    if (gRegistry == nullptr)
        gRegistry = TOLVA_NEW(VehicleRegistry, kMemPhysics)();
    return *gRegistry;
}

// Unlike GetVehicleRegistry, this never creates the registry and may return null.
VehicleRegistry* FindVehicleRegistry()
{
    return gRegistry;
}

// Needs the kit still in place, because the destructor uses it to reach the bodies. A later
// GetVehicleRegistry starts a new, empty registry.
void ReleaseVehicleRegistry()
{
    if (gRegistry == nullptr)
        return;
    TOLVA_DELETE(gRegistry, kMemPhysics);
    gRegistry = nullptr;
}
