/*
 * Decides what a camera or a light can see, from the boxes, cells and gates of a tome. A camera
 * query floods the cells from the one the camera stands in, through open gates, and then tests
 * each object by its cell and the camera's planes. The result keeps those planes, and the later
 * tests of lights, boxes and spheres are made against them. The tests lean towards keeping:
 * something is dropped when it is wholly outside one plane or can't be reached, so a kept item may
 * still be hidden. The index lists are filtered in place.
 */
#include "External/Umbra/UmbraModuleInterface.h"

#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace Umbra
{
namespace
{
// Shared by all instances and read at the start of each query. Relaxed order is enough, as no
// other data is published through it.
std::atomic<bool> gQueryFailure(false);

// True when the whole box is behind one of the planes. A box that is outside only by a combination
// of planes, near a corner, counts as inside, and with no planes nothing is outside.
bool BoxOutsidePlanes(const Vector3f& min, const Vector3f& max, const Plane* planes, int count)
{
    const Vector3f center = (min + max) * 0.5f;
    const Vector3f extent = (max - min) * 0.5f;
    for (int i = 0; i < count; ++i)
    {
        const Vector3f& n = planes[i].m_Normal;
        // Half the box's size measured along the normal. For the plane z >= 0 and a box from z =
        // -1.5 to 0.5 the centre is at -0.5 and the reach is 1, so the sum is 0.5 and the box
        // stays. A normal that isn't of unit length scales both terms alike and leaves the sign
        // right.
        const float reach = std::fabs(n.x) * extent.x + std::fabs(n.y) * extent.y + std::fabs(n.z) * extent.z;
        if (planes[i].GetDistanceToPoint(center) + reach < 0.0f)
            return true;
    }
    return false;
}

// The radius is scaled by the normal's length because the plane distance is scaled by it too. A
// sphere that just touches the plane is not outside.
bool SphereOutsidePlanes(const Sphere& sphere, const Plane* planes, int count)
{
    for (int i = 0; i < count; ++i)
        if (planes[i].GetDistanceToPoint(sphere.m_Center) < -sphere.m_Radius * Magnitude(planes[i].m_Normal))
            return true;
    return false;
}

bool Contains(const TomeCell& cell, const Vector3f& p)
{
    // The bounds are inclusive, so a point on a wall shared by two cells is in both.
    return p.x >= cell.min.x && p.x <= cell.max.x && p.y >= cell.min.y && p.y <= cell.max.y && p.z >= cell.min.z && p.z <= cell.max.z;
}

bool GateOpen(const std::vector<uint32_t>& state, int gate)
{
    // A gate past the end of the words counts as closed. Gate 33 is bit 1 of word 1.
    const size_t word = size_t(gate) / 32;
    return word < state.size() && (state[word] >> (gate % 32) & 1u) != 0;
}

bool BoxesOverlap(const Vector3f& minA, const Vector3f& maxA, const Vector3f& minB, const Vector3f& maxB)
{
    // Touching counts as overlapping, which lets a gate that is flat along one axis be met at all.
    return minA.x <= maxB.x && maxA.x >= minB.x && minA.y <= maxB.y && maxA.y >= minB.y && minA.z <= maxB.z && maxA.z >= minB.z;
}

int CellContaining(const Tome& tome, const Vector3f& p)
{
    // The lowest index wins when cells share the point; -1 means that no cell holds it.
    for (int c = 0; c < tome.GetCellCount(); ++c)
        if (Contains(tome.GetCell(c), p))
            return c;
    return -1;
}

// Marks the cells reached from start through open gates that pass reaches(gate), depth first.
template <class GateTest>
void FloodCells(const Tome& tome, const std::vector<uint32_t>& gateState, int start, GateTest reaches, std::vector<uint8_t>& reached)
{
    // start has to be a valid cell index; both callers deal with -1 before they come here.
    reached.assign(size_t(tome.GetCellCount()), 0);
    reached[size_t(start)] = 1;
    std::vector<int> open(1, start);
    while (!open.empty())
    {
        const int cell = open.back();
        open.pop_back();
        for (int g = 0; g < tome.GetGateCount(); ++g)
        {
            const TomeGate& gate = tome.GetGate(g);
            if (int(gate.cells[0]) != cell && int(gate.cells[1]) != cell)
                continue;
            const uint32_t beyond = int(gate.cells[0]) == cell ? gate.cells[1] : gate.cells[0];
            // Marked cells are skipped and a cell is marked as it is pushed, so each is pushed at
            // most once and the flood ends even when gates form a loop.
            if (reached[beyond] || !GateOpen(gateState, g) || !reaches(gate))
                continue;
            reached[beyond] = 1;
            open.push_back(int(beyond));
        }
    }
}

// The cells seen from the camera: its own and, through open gates in the planes, those beyond;
// every cell when it stands in none.
void FindVisibleCells(const Tome& tome, const std::vector<uint32_t>& gateState, const QueryCamera& camera, std::vector<uint8_t>& visible)
{
    const int start = CellContaining(tome, camera.position);
    if (start < 0)
    {
        visible.assign(size_t(tome.GetCellCount()), 1);
        return;
    }
    // Each gate is tested against the camera's full planes, not narrowed by the gates passed
    // before it, so a cell far along a chain may be marked though no straight line leads to it.
    FloodCells(tome, gateState, start,
               [&camera](const TomeGate& gate) { return !BoxOutsidePlanes(gate.min, gate.max, camera.planes, camera.planeCount); }, visible);
}

// Whether a light's sphere reaches a cell of seen: from the cell it stands in through the open
// gates within its reach; a light in no cell reaches the cells its box touches. Without cells
// everything is seen.
bool LightReachesSeenCell(const Tome& tome, const std::vector<uint32_t>& gateState, const Sphere& light, const std::vector<uint8_t>& seen)
{
    // Without this the loop at the end would have no cells to compare and would report the light
    // as unseen.
    if (tome.GetCellCount() == 0)
        return true;
    // The light is treated as the box around its sphere, so a gate near a corner of that box
    // counts as reached though the sphere itself misses it.
    const Vector3f reach(light.m_Radius, light.m_Radius, light.m_Radius);
    const Vector3f min = light.m_Center - reach;
    const Vector3f max = light.m_Center + reach;
    const int start = CellContaining(tome, light.m_Center);
    std::vector<uint8_t> reached;
    if (start < 0)
    {
        reached.assign(size_t(tome.GetCellCount()), 0);
        for (int c = 0; c < tome.GetCellCount(); ++c)
            reached[size_t(c)] = BoxesOverlap(min, max, tome.GetCell(c).min, tome.GetCell(c).max) ? 1 : 0;
    }
    else
        FloodCells(tome, gateState, start, [&](const TomeGate& gate) { return BoxesOverlap(min, max, gate.min, gate.max); }, reached);
    for (size_t c = 0; c < reached.size() && c < seen.size(); ++c)
        if (reached[c] != 0 && seen[c] != 0)
            return true;
    return false;
}

bool SamePlanes(const OcclusionBuffer& a, const OcclusionBuffer& b)
{
    // An exact comparison, in order: planes copied from one camera match, while the same planes in
    // another order count as different.
    if (a.planeCount != b.planeCount)
        return false;
    for (int i = 0; i < a.planeCount; ++i)
        if (!(a.planes[i].m_Normal == b.planes[i].m_Normal) || a.planes[i].m_Distance != b.planes[i].m_Distance)
            return false;
    return true;
}

// Whether a box at centre with extent, moved along the unit direction d any distance from 0 on,
// meets the receiver box (the receiver grown by the extent, met by the ray from the centre).
bool SweptBoxReaches(const Vector3f& centre, const Vector3f& extent, const Vector3f& d, const AABB& receiver)
{
    // The ray is cut down to the stretch that lies between the receiver's faces on all axes.
    // Starting at 0 leaves out receivers behind the caster: with centre y = -10, d.y = -1 and
    // grown faces at -1.5 and 1.5, the stretch is -11.5 to -8.5, so tFar falls below tNear and the
    // answer is false. From y = 10 it is 8.5 to 11.5, a hit.
    float tNear = 0.0f, tFar = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis)
    {
        const float low = receiver.m_Center[axis] - receiver.m_Extent[axis] - extent[axis];
        const float high = receiver.m_Center[axis] + receiver.m_Extent[axis] + extent[axis];
        // Along this axis the box hardly moves, so it must already lie between the faces; dividing
        // by such a small number would be useless.
        if (std::fabs(d[axis]) < 1e-8f)
        {
            if (centre[axis] < low || centre[axis] > high)
                return false;
            continue;
        }
        float t0 = (low - centre[axis]) / d[axis], t1 = (high - centre[axis]) / d[axis];
        // A negative direction meets the high face first.
        if (t0 > t1)
            std::swap(t0, t1);
        tNear = std::max(tNear, t0);
        tFar = std::min(tFar, t1);
        if (tNear > tFar)
            return false;
    }
    return true;
}

// Keeps no fields of its own: results live in the objects it hands out. What LoadTome,
// CreateVisibility and CreateShadowCuller return belongs to the caller until it is passed to the
// matching release method.
class UmbraModuleInterface : public IUmbra
{
public:
    Tome* LoadTome(const uint8_t* bytes, size_t size) override
    {
        // No bytes means no occlusion data rather than damaged data, so nothing is logged.
        if (bytes == nullptr || size == 0)
            return nullptr;
        TomeStatus status;
        Tome* tome = Tome::Load(bytes, size, status);
        if (status == kTomeDeprecated)
            WarningString("Loading deprecated Occlusion Culling is not supported. Please rebake the occlusion culling data.");
        else if (status == kTomeDamaged)
            ErrorString("The occlusion culling data is damaged and was not loaded. Please rebake the occlusion culling data.");
        return tome;
    }
    void ReleaseTome(Tome* tome) override { delete tome; }
    size_t GetTomeSize(const Tome& tome) override { return tome.GetSize(); }
    int GetStaticObjectCount(const Tome& tome) override { return tome.GetObjectCount(); }
    int GetObjectUserID(const Tome& tome, int object) override { return int(tome.GetObject(object).userID); }
    int GetGateCount(const Tome& tome) override { return tome.GetGateCount(); }

    std::vector<uint32_t> CreateGateState(const Tome& tome) override
    {
        // Rounded up to whole words: 0 gates give 0 words, 1 to 32 give one and 33 give two.
        return std::vector<uint32_t>(size_t(tome.GetGateCount() + 31) / 32, 0u);
    }

    void SetGateState(const Tome& tome, std::vector<uint32_t>& state, int portalIndex, bool open) override
    {
        // The sign is tested first, since a negative index would turn into a huge word number. The
        // last test refuses a state too short for this tome, with the same message.
        if (portalIndex < 0 || portalIndex >= tome.GetGateCount() || size_t(portalIndex) / 32 >= state.size())
        {
            ErrorString("Invalid portal index");
            return;
        }
        const uint32_t bit = 1u << (portalIndex % 32);
        uint32_t& word = state[size_t(portalIndex) / 32];
        word = open ? (word | bit) : (word & ~bit);
    }

    Visibility* CreateVisibility(const Tome& tome) override
    {
        Visibility* visibility = new Visibility();
        // Sized here because the query writes objects by index and doesn't resize this vector.
        visibility->objectVisible.assign(size_t(tome.GetObjectCount()), 0);
        visibility->cellVisible.assign(size_t(tome.GetCellCount()), 0);
        return visibility;
    }
    void DestroyVisibility(Visibility* visibility) override { delete visibility; }

    bool QueryPortalVisibility(Visibility& visibility, const Tome& tome, const std::vector<uint32_t>& gateState, const QueryCamera& camera,
                               int jobIndex, int jobCount) override
    {
        // Leaves before anything is written, so visibility still holds its earlier contents. Note
        // that true stands for failure.
        if (gQueryFailure.load(std::memory_order_relaxed))
            return true;
        // Each job works out the cells itself (a few boxes) and writes only its slice of objects.
        std::vector<uint8_t> cells;
        FindVisibleCells(tome, gateState, camera, cells);
        visibility.cellVisible = cells;
        visibility.buffer.planeCount = camera.planeCount;
        for (int i = 0; i < camera.planeCount; ++i)
            visibility.buffer.planes[i] = camera.planes[i];
        const int count = tome.GetObjectCount();
        // Each slice ends where the next begins, so together they cover each object once: 40
        // objects over 6 jobs split at 6, 13, 20, 26 and 33. The product is taken in 64 bits so
        // that it can't overflow. jobCount must be above 0.
        const int first = int(int64_t(count) * jobIndex / jobCount);
        const int end = int(int64_t(count) * (jobIndex + 1) / jobCount);
        for (int i = first; i < end; ++i)
        {
            const TomeObject& object = tome.GetObject(i);
            // An object of no cell can't be hidden by gates; the planes alone decide.
            const bool inSeenCell = object.cell < 0 || cells[size_t(object.cell)] != 0;
            visibility.objectVisible[size_t(i)] = inSeenCell && !BoxOutsidePlanes(object.min, object.max, camera.planes, camera.planeCount);
        }
        return false;
    }

    void CombineVisibilities(Visibility& into, const Visibility* const* others, int count) override
    {
        for (int v = 0; v < count; ++v)
        {
            const Visibility& other = *others[v];
            for (size_t i = 0; i < into.objectVisible.size() && i < other.objectVisible.size(); ++i)
                into.objectVisible[i] |= other.objectVisible[i];
            for (size_t i = 0; i < into.cellVisible.size() && i < other.cellVisible.size(); ++i)
                into.cellVisible[i] |= other.cellVisible[i];
            // Once the count is 0 it stays 0, since any further buffer either differs or has no
            // planes as well. The outcome therefore doesn't depend on the order of others.
            if (!SamePlanes(into.buffer, other.buffer))
                into.buffer.planeCount = 0;
        }
    }

    // The reference points into the visibility: it ends with it, and a later query or combination
    // changes what it shows.
    const OcclusionBuffer& GetOcclusionBuffer(const Visibility& visibility) override { return visibility.buffer; }

    void OcclusionCullLights(const Tome& tome, const std::vector<uint32_t>& gateState, const Visibility& visibility, const Sphere* spheres,
                             const uint8_t* castsShadows, int32_t* indices, int32_t& size) override
    {
        // Boxes in the buffer: shadow casters compacted to the front, the others kept aside.
        std::vector<int32_t> others;
        int32_t casters = 0;
        for (int32_t i = 0; i < size; ++i)
        {
            const Sphere& light = spheres[indices[i]];
            const Vector3f reach(light.m_Radius, light.m_Radius, light.m_Radius);
            if (BoxOutsidePlanes(light.m_Center - reach, light.m_Center + reach, visibility.buffer.planes, visibility.buffer.planeCount))
                continue;
            // casters never runs ahead of i, so compacting in place overwrites only entries
            // already read.
            if (castsShadows[indices[i]] != 0)
                indices[casters++] = indices[i];
            else
                others.push_back(indices[i]);
        }
        int32_t kept = 0;
        // Only casters go through the cell test; the others were judged by the planes alone. Both
        // groups together are no longer than the list that came in, so appending them fits.
        for (int32_t i = 0; i < casters; ++i)
            if (LightReachesSeenCell(tome, gateState, spheres[indices[i]], visibility.cellVisible))
                indices[kept++] = indices[i];
        for (int32_t index : others)
            indices[kept++] = index;
        size = kept;
    }

    void CullDynamicObjects(const AABB* boxes, const OcclusionBuffer& buffer, int32_t* indices, int32_t& size) override
    {
        int32_t kept = 0;
        for (int32_t i = 0; i < size; ++i)
        {
            const AABB& box = boxes[indices[i]];
            if (!BoxOutsidePlanes(box.GetMin(), box.GetMax(), buffer.planes, buffer.planeCount))
                indices[kept++] = indices[i];
        }
        size = kept;
    }

    ShadowCuller* CreateShadowCuller(const Vector3f* receiverMinMax, int receiverCount, const Plane* planes, int planeCount,
                                     const Vector3f& towardsLight) override
    {
        ShadowCuller* culler = new ShadowCuller();
        // A negative count would become a huge size here; it is taken as 0, as the loop below
        // does.
        culler->receivers.reserve(size_t(std::max(receiverCount, 0)));
        for (int i = 0; i < receiverCount; ++i)
            culler->receivers.push_back(AABB(MinMaxAABB(receiverMinMax[2 * i], receiverMinMax[2 * i + 1])));
        // Planes past the limit are left out, which can only keep more casters.
        culler->planeCount = std::min(std::max(planeCount, 0), int(kMaxOcclusionPlanes));
        for (int i = 0; i < culler->planeCount; ++i)
            culler->planes[i] = planes[i];
        const float length = Magnitude(towardsLight);
        // A direction too short to normalise falls back to +z instead of being divided by almost
        // nothing.
        culler->direction = length > 1e-6f ? -towardsLight / length : Vector3f(0.0f, 0.0f, 1.0f);
        return culler;
    }
    void DestroyShadowCuller(ShadowCuller* culler) override { delete culler; }

    void CullShadowCasters(const ShadowCuller& culler, const AABB* boxes, int32_t* indices, int32_t& size) override
    {
        int32_t kept = 0;
        for (int32_t i = 0; i < size; ++i)
        {
            const AABB& box = boxes[indices[i]];
            if (BoxOutsidePlanes(box.GetMin(), box.GetMax(), culler.planes, culler.planeCount))
                continue;
            // With no receivers this is false for every caster, so the list ends up empty.
            const bool reaches = std::any_of(culler.receivers.begin(), culler.receivers.end(), [&](const AABB& receiver) {
                return SweptBoxReaches(box.m_Center, box.m_Extent, culler.direction, receiver);
            });
            if (reaches)
                indices[kept++] = indices[i];
        }
        size = kept;
    }

    void CullSpheres(const Sphere* spheres, const OcclusionBuffer& buffer, int first, int end, uint8_t* flags, uint8_t bit, bool clear) override
    {
        for (int i = first; i < end; ++i)
        {
            // Other bits of the flags are left alone. Without clear, repeated calls with different
            // buffers gather the spheres that any of them keeps.
            if (!SphereOutsidePlanes(spheres[i], buffer.planes, buffer.planeCount))
                flags[i] |= bit;
            else if (clear)
                flags[i] &= uint8_t(~bit);
        }
    }
};
}

void SetQueryFailure(bool fail)
{
    // Stays in force for all instances until it is called again with false.
    gQueryFailure.store(fail, std::memory_order_relaxed);
}
}

IUmbra* CreateUmbraModuleInterface()
{
    return new Umbra::UmbraModuleInterface();
}

void DestroyUmbraModuleInterface(IUmbra* umbra)
{
    // The destructor is virtual, so deleting through the interface destroys the whole object; null
    // does nothing.
    delete umbra;
}
