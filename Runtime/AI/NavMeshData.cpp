/*
 * Compares bake parameters, converts tile blocks from the other byte order and announces the
 * cleanup of a navigation asset. Conversion runs while an asset is read, header before data, and a
 * block failing either step is emptied. One callback serves all assets and is called before the
 * base class cleans up.
 */
#include "Runtime/AI/NavMeshData.h"

#include "Runtime/AI/Internal/NavMeshTile.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Logging/LogAssert.h"

#include <cmath>

namespace
{
const float kParamsTolerance = 0.00001f;

NavMeshData::UnloadCallback gUnloadCallback = nullptr;

bool Near(float a, float b)
{
    return std::fabs(a - b) <= kParamsTolerance;
}
}

bool ParamsApproximatelyEqual(const NavMeshParams& a, const NavMeshParams& b)
{
    return Near(a.tileSize, b.tileSize) && Near(a.walkableHeight, b.walkableHeight) && Near(a.walkableRadius, b.walkableRadius) &&
           Near(a.walkableClimb, b.walkableClimb);
}

bool SwapTileBlobOnRead(NavMeshTileBlob& data)
{
    // Taking the address of the first byte requires a block that isn't empty; the tile's Transfer
    // checks that before calling.
    if (!dtNavMeshHeaderSwapEndian(&data[0], data.size()))
    {
        ErrorString("!dtNavMeshHeaderSwapEndian (&data[0])");
        data.clear();
        return false;
    }
    if (!dtNavMeshDataSwapEndian(&data[0], data.size()))
    {
        ErrorString("!dtNavMeshDataSwapEndian (&data[0], data.size ())");
        data.clear();
        return false;
    }
    return true;
}

NavMeshData::NavMeshData(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_NavMeshParams{0.0f, 0.0f, 0.0f, 0.0f, 0.0f}
    , m_Heightmaps(label)
    , m_OffMeshLinks(label)
{
}

NavMeshData::~NavMeshData() = default;

void NavMeshData::SetUnloadCallback(UnloadCallback callback)
{
    gUnloadCallback = callback;
}

void NavMeshData::MainThreadCleanup()
{
    // Runs first because the callback still needs the asset whole.
    if (gUnloadCallback != nullptr)
        gUnloadCallback(*this);
    Super::MainThreadCleanup();
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(NavMeshData)
