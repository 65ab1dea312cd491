#pragma once

#include <cstdint>

// The crowd's hash grid in the x-z plane, rebuilt every frame: each item is a box of cells
// pushed on the chains of their buckets, with 16-bit ids and links so that no frame allocates.
class ProximityGrid
{
public:
    ProximityGrid();
    ~ProximityGrid();
    ProximityGrid(const ProximityGrid&) = delete;
    ProximityGrid& operator=(const ProximityGrid&) = delete;

    static constexpr int kMaxItems = 65535;
    static constexpr uint16_t kNone = 0xFFFF;

    // Room for min(maxItems, 65535) cell entries; false (the grid left empty) when it cannot be had.
    bool Init(int maxItems);
    void Clear(float cellSizeX, float cellSizeZ);
    // Enters id in every cell the box touches, rows (z) outer; entries past the capacity are dropped.
    void AddItem(uint16_t id, float minX, float minZ, float maxX, float maxZ);
    // The ids in the box's cells, each once, nearest the box's centre cell first; at most maxIds.
    int QueryItems(float minX, float minZ, float maxX, float maxZ, uint16_t* ids, int maxIds) const;

    int GetItemCount() const                    { return m_ItemCount; }
    int GetItemCapacity() const                 { return m_ItemCapacity; }
    float GetCellSizeX() const                  { return 1.0f / m_InvCellSizeX; }
    float GetCellSizeZ() const                  { return 1.0f / m_InvCellSizeZ; }

private:
    struct Item
    {
        uint16_t id;
        uint16_t next;
        int16_t x;
        int16_t y;
    };

    int CellX(float x) const;
    int CellY(float z) const;
    int Bucket(int x, int y) const;
    void ResetBounds();
    // Appends the ids of cell (x, y) not yet in ids; false once ids is full.
    bool CollectCell(int x, int y, uint16_t* ids, int& count, int maxIds) const;

    float m_InvCellSizeX;
    float m_InvCellSizeZ;
    Item* m_Items;
    int m_ItemCount;
    int m_ItemCapacity;
    uint16_t* m_Buckets;
    int m_BucketCount;
    int m_Bounds[4];                            // min x, min y, max x, max y of the cells in use
};
