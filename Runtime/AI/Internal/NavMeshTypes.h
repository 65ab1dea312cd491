#pragma once

#include <cstdint>

// References, status codes and the small records the navigation core hands around.

typedef uint64_t NavMeshPolyRef;    // polygon index (bits 0-15), type (16-19), tile slot (20-47), salt (48-63); 0 none
typedef uint64_t NavMeshTileRef;    // a tile's slot and salt, the other bits 0
typedef uint32_t NavMeshStatus;

enum : NavMeshStatus
{
    kNavMeshFailure        = 0x80000000u,
    kNavMeshSuccess        = 0x40000000u,
    kNavMeshInProgress     = 0x20000000u,
    kNavMeshWrongMagic     = 1,
    kNavMeshWrongVersion   = 2,
    kNavMeshOutOfMemory    = 4,
    kNavMeshInvalidParam   = 8,
    kNavMeshBufferTooSmall = 16,
    kNavMeshOutOfNodes     = 32,
    kNavMeshPartialResult  = 64,
};

inline bool NavMeshStatusFailed(NavMeshStatus status)    { return (status & kNavMeshFailure) != 0; }
inline bool NavMeshStatusSucceeded(NavMeshStatus status) { return (status & kNavMeshSuccess) != 0; }

enum NavMeshPolyType : unsigned
{
    kPolyTypeGround = 0,
    kPolyTypeOffMeshConnection = 1,
};

// The bake parameters of a navigation mesh (five floats, in stored order).
struct NavMeshParams
{
    float tileSize;         // world size of a tile along x and z
    float walkableHeight;
    float walkableRadius;
    float walkableClimb;
    float cellSize;

    static const char* GetTypeString()          { return "NavMeshParams"; }
    static bool MightContainPPtr()              { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(tileSize, "tileSize");
        transfer.Transfer(walkableHeight, "walkableHeight");
        transfer.Transfer(walkableRadius, "walkableRadius");
        transfer.Transfer(walkableClimb, "walkableClimb");
        transfer.Transfer(cellSize, "cellSize");
    }
};

// Packs and unpacks polygon references.
inline NavMeshPolyRef EncodePolyRef(uint32_t salt, uint32_t tileIndex, uint32_t polyIndex, unsigned type = kPolyTypeGround)
{
    return (NavMeshPolyRef(salt & 0xFFFF) << 48) | (NavMeshPolyRef(tileIndex & 0xFFFFFFF) << 20) |
           (NavMeshPolyRef(type & 0xF) << 16) | NavMeshPolyRef(polyIndex & 0xFFFF);
}
inline uint32_t DecodePolyIdSalt(NavMeshPolyRef ref) { return uint32_t(ref >> 48) & 0xFFFF; }
inline uint32_t DecodePolyIdTile(NavMeshPolyRef ref) { return uint32_t(ref >> 20) & 0xFFFFFFF; }
inline uint32_t DecodePolyIdType(NavMeshPolyRef ref) { return uint32_t(ref >> 16) & 0xF; }
inline uint32_t DecodePolyIdPoly(NavMeshPolyRef ref) { return uint32_t(ref) & 0xFFFF; }
