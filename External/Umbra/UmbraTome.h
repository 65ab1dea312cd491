#pragma once

// Occlusion data ("tome"): one contiguous block that is its own stored form.
//   header   "TUMB", version, total size, object count, gate count, cell count (six 32-bit words)
//   objects  per static object: user ID, cell (-1: none), box min and max (8 words)
//   gates    per gate: user ID, the two cells it joins, box min and max (9 words)
//   cells    per cell: box min and max (6 words)
// All words little-endian. User IDs of objects index the scene's renderer list; gates' follow
// them (a gate's portal index is its user ID minus the object count).

#include "Runtime/Geometry/AABB.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Umbra
{
enum
{
    kTomeMagic = 0x424D5554u,           // "TUMB"
    kTomeVersion = 2,
    kDeprecatedTomeVersion = 1,
    kTomeHeaderBytes = 24,
    kTomeObjectBytes = 32,
    kTomeGateBytes = 36,
    kTomeCellBytes = 24,
};

struct TomeObject
{
    uint32_t userID;
    int32_t cell;
    Vector3f min, max;
};

struct TomeGate
{
    uint32_t userID;
    uint32_t cells[2];
    Vector3f min, max;
};

struct TomeCell
{
    Vector3f min, max;
};

// What a bake produces; Write lays it out.
struct TomeDescription
{
    std::vector<TomeObject> objects;
    std::vector<TomeGate> gates;
    std::vector<TomeCell> cells;
};

enum TomeStatus
{
    kTomeOK,
    kTomeDeprecated,                    // an older format: to be baked again
    kTomeDamaged,                       // sizes, counts or indices do not fit
};

class Tome
{
public:
    // Copies and checks the bytes: null with the status for anything but kTomeOK.
    static Tome* Load(const uint8_t* bytes, size_t size, TomeStatus& status);
    static std::vector<uint8_t> Write(const TomeDescription& description, uint32_t version = kTomeVersion);

    const uint8_t* GetBytes() const         { return m_Bytes.data(); }
    size_t GetSize() const                  { return m_Bytes.size(); }
    int GetObjectCount() const              { return static_cast<int>(m_Objects.size()); }
    int GetGateCount() const                { return static_cast<int>(m_Gates.size()); }
    int GetCellCount() const                { return static_cast<int>(m_Cells.size()); }
    const TomeObject& GetObject(int index) const { return m_Objects[size_t(index)]; }
    const TomeGate& GetGate(int index) const     { return m_Gates[size_t(index)]; }
    const TomeCell& GetCell(int index) const     { return m_Cells[size_t(index)]; }

private:
    std::vector<uint8_t> m_Bytes;
    std::vector<TomeObject> m_Objects;
    std::vector<TomeGate> m_Gates;
    std::vector<TomeCell> m_Cells;
};
}
