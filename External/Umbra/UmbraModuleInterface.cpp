#include "External/Umbra/UmbraModuleInterface.h"

#include "Runtime/Logging/LogAssert.h"

#include <atomic>
#include <cmath>

namespace Umbra
{
namespace
{
std::atomic<bool> gQueryFailure(false);

bool BoxOutsidePlanes(const Vector3f& min, const Vector3f& max, const Plane* planes, int count)
{
    const Vector3f center = (min + max) * 0.5f;
    const Vector3f extent = (max - min) * 0.5f;
    for (int i = 0; i < count; ++i)
    {
        const Vector3f& n = planes[i].m_Normal;
        const float reach = std::fabs(n.x) * extent.x + std::fabs(n.y) * extent.y + std::fabs(n.z) * extent.z;
        if (planes[i].GetDistanceToPoint(center) + reach < 0.0f)
            return true;
    }
    return false;
}

bool SphereOutsidePlanes(const Sphere& sphere, const Plane* planes, int count)
{
    for (int i = 0; i < count; ++i)
        if (planes[i].GetDistanceToPoint(sphere.m_Center) < -sphere.m_Radius * Magnitude(planes[i].m_Normal))
            return true;
    return false;
}

bool Contains(const TomeCell& cell, const Vector3f& p)
{
    return p.x >= cell.min.x && p.x <= cell.max.x && p.y >= cell.min.y && p.y <= cell.max.y && p.z >= cell.min.z && p.z <= cell.max.z;
}

bool GateOpen(const std::vector<uint32_t>& state, int gate)
{
    const size_t word = size_t(gate) / 32;
    return word < state.size() && (state[word] >> (gate % 32) & 1u) != 0;
}

// The cells seen from the camera: its own (every cell when it stands in none), then through
// each open gate in the planes into the cell beyond, breadth first.
void FindVisibleCells(const Tome& tome, const std::vector<uint32_t>& gateState, const QueryCamera& camera, std::vector<uint8_t>& visible)
{
    visible.assign(size_t(tome.GetCellCount()), 0);
    std::vector<int> open;
    for (int c = 0; c < tome.GetCellCount(); ++c)
        if (Contains(tome.GetCell(c), camera.position))
        {
            visible[size_t(c)] = 1;
            open.push_back(c);
            break;
        }
    if (open.empty())
    {
        visible.assign(visible.size(), 1);
        return;
    }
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
            if (visible[beyond] || !GateOpen(gateState, g) || BoxOutsidePlanes(gate.min, gate.max, camera.planes, camera.planeCount))
                continue;
            visible[beyond] = 1;
            open.push_back(int(beyond));
        }
    }
}

class UmbraModuleInterface : public IUmbra
{
public:
    Tome* LoadTome(const uint8_t* bytes, size_t size) override
    {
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
        return std::vector<uint32_t>(size_t(tome.GetGateCount() + 31) / 32, 0u);
    }

    void SetGateState(const Tome& tome, std::vector<uint32_t>& state, int portalIndex, bool open) override
    {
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
        visibility->objectVisible.assign(size_t(tome.GetObjectCount()), 0);
        visibility->cellVisible.assign(size_t(tome.GetCellCount()), 0);
        return visibility;
    }
    void DestroyVisibility(Visibility* visibility) override { delete visibility; }

    bool QueryPortalVisibility(Visibility& visibility, const Tome& tome, const std::vector<uint32_t>& gateState, const QueryCamera& camera,
                               int jobIndex, int jobCount) override
    {
        if (gQueryFailure.load(std::memory_order_relaxed))
            return true;
        // Each job works out the cells itself (a few boxes) and writes only its slice of objects.
        std::vector<uint8_t> cells;
        FindVisibleCells(tome, gateState, camera, cells);
        if (jobIndex == 0)
        {
            visibility.cellVisible = cells;
            visibility.buffer.planeCount = camera.planeCount;
            for (int i = 0; i < camera.planeCount; ++i)
                visibility.buffer.planes[i] = camera.planes[i];
        }
        const int count = tome.GetObjectCount();
        const int first = int(int64_t(count) * jobIndex / jobCount);
        const int end = int(int64_t(count) * (jobIndex + 1) / jobCount);
        for (int i = first; i < end; ++i)
        {
            const TomeObject& object = tome.GetObject(i);
            const bool inSeenCell = object.cell < 0 || cells[size_t(object.cell)] != 0;
            visibility.objectVisible[size_t(i)] = inSeenCell && !BoxOutsidePlanes(object.min, object.max, camera.planes, camera.planeCount);
        }
        return false;
    }

    const OcclusionBuffer& GetOcclusionBuffer(const Visibility& visibility) override { return visibility.buffer; }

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

    void CullSpheres(const Sphere* spheres, const OcclusionBuffer& buffer, int first, int end, uint8_t* flags, uint8_t bit, bool clear) override
    {
        for (int i = first; i < end; ++i)
        {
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
    gQueryFailure.store(fail, std::memory_order_relaxed);
}
}

IUmbra* CreateUmbraModuleInterface()
{
    return new Umbra::UmbraModuleInterface();
}

void DestroyUmbraModuleInterface(IUmbra* umbra)
{
    delete umbra;
}
