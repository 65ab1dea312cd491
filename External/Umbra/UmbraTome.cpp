/*
 * Converts between a bake's description and the stored block. Write appends the header words and
 * then the object, gate and cell records; Load checks the header, copies the bytes and walks the
 * same records in the same order with one moving pointer. Both share the byte helpers and the
 * kTome...Bytes sizes, so a change to a record has to reach Write, Load and its size constant
 * together.
 */
#include "External/Umbra/UmbraTome.h"

#include <cmath>
#include <cstring>

namespace Umbra
{
namespace
{
uint32_t ReadWord(const uint8_t* p)
{
    // Built byte by byte, so neither the host's byte order nor the alignment of p matters: 54 55
    // 4D 42 gives 0x424D5554.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

float ReadFloat(const uint8_t* p)
{
    const uint32_t word = ReadWord(p);
    float value;
    // Copies the bit pattern; a cast would convert the number instead.
    std::memcpy(&value, &word, sizeof(value));
    return value;
}

Vector3f ReadVector(const uint8_t* p)
{
    return Vector3f(ReadFloat(p), ReadFloat(p + 4), ReadFloat(p + 8));
}

void PutWord(std::vector<uint8_t>& out, uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(word >> (8 * i)));
}

void PutFloat(std::vector<uint8_t>& out, float value)
{
    uint32_t word;
    std::memcpy(&word, &value, sizeof(word));
    PutWord(out, word);
}

void PutVector(std::vector<uint8_t>& out, const Vector3f& v)
{
    PutFloat(out, v.x);
    PutFloat(out, v.y);
    PutFloat(out, v.z);
}

bool IsFiniteBox(const Vector3f& min, const Vector3f& max)
{
    // NaN compares false with everything, so min > max alone would let it through. Equal corners
    // pass: a flat box is valid.
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(min[i]) || !std::isfinite(max[i]) || min[i] > max[i])
            return false;
    return true;
}
}

Tome* Tome::Load(const uint8_t* bytes, size_t size, TomeStatus& status)
{
    // Set first, so every early return below reports damage unless it says otherwise.
    status = kTomeDamaged;
    if (bytes == nullptr || size < kTomeHeaderBytes || ReadWord(bytes) != kTomeMagic)
        return nullptr;
    const uint32_t version = ReadWord(bytes + 4);
    // Tested before the sizes, so an older block is reported as deprecated even if its length does
    // not fit the current records.
    if (version == kDeprecatedTomeVersion)
    {
        status = kTomeDeprecated;
        return nullptr;
    }
    // 64-bit, since 32-bit counts times the record sizes could wrap. One object, one gate and two
    // cells: 24 + 32 + 36 + 48 = 140 bytes.
    const uint64_t objects = ReadWord(bytes + 12), gates = ReadWord(bytes + 16), cells = ReadWord(bytes + 20);
    const uint64_t expected = kTomeHeaderBytes + objects * kTomeObjectBytes + gates * kTomeGateBytes + cells * kTomeCellBytes;
    // The exact match keeps the loops below inside the block, whatever the counts claim.
    if (version != kTomeVersion || ReadWord(bytes + 8) != size || expected != size)
        return nullptr;

    Tome* tome = new Tome();
    tome->m_Bytes.assign(bytes, bytes + size);
    const uint8_t* p = tome->m_Bytes.data() + kTomeHeaderBytes;
    bool valid = true;
    for (uint64_t i = 0; i < objects; ++i, p += kTomeObjectBytes)
    {
        TomeObject object = {ReadWord(p), static_cast<int32_t>(ReadWord(p + 4)), ReadVector(p + 8), ReadVector(p + 20)};
        // With two cells, -1, 0 and 1 pass; the signed comparison keeps -1 from turning into a
        // huge number. The user ID has to equal the record's index.
        valid = valid && object.cell >= -1 && object.cell < static_cast<int64_t>(cells) && object.userID == i &&
                IsFiniteBox(object.min, object.max);
        tome->m_Objects.push_back(object);
    }
    for (uint64_t i = 0; i < gates; ++i, p += kTomeGateBytes)
    {
        TomeGate gate = {ReadWord(p), {ReadWord(p + 4), ReadWord(p + 8)}, ReadVector(p + 12), ReadVector(p + 24)};
        // Gate IDs continue after the objects': with three objects the first gate is 3.
        valid = valid && gate.cells[0] < cells && gate.cells[1] < cells && gate.userID == objects + i && IsFiniteBox(gate.min, gate.max);
        tome->m_Gates.push_back(gate);
    }
    for (uint64_t i = 0; i < cells; ++i, p += kTomeCellBytes)
    {
        TomeCell cell = {ReadVector(p), ReadVector(p + 12)};
        valid = valid && IsFiniteBox(cell.min, cell.max);
        tome->m_Cells.push_back(cell);
    }
    if (!valid)
    {
        delete tome;
        return nullptr;
    }
    status = kTomeOK;
    return tome;
}

// The version only changes its header word, not the layout; passing 1 makes a block that Load
// answers with kTomeDeprecated.
std::vector<uint8_t> Tome::Write(const TomeDescription& description, uint32_t version)
{
    std::vector<uint8_t> out;
    const size_t size = kTomeHeaderBytes + description.objects.size() * kTomeObjectBytes + description.gates.size() * kTomeGateBytes +
                        description.cells.size() * kTomeCellBytes;
    PutWord(out, kTomeMagic);
    PutWord(out, version);
    PutWord(out, uint32_t(size));
    PutWord(out, uint32_t(description.objects.size()));
    PutWord(out, uint32_t(description.gates.size()));
    PutWord(out, uint32_t(description.cells.size()));
    for (const TomeObject& object : description.objects)
    {
        PutWord(out, object.userID);
        // -1 is stored as 0xFFFFFFFF and Load's cast turns it back.
        PutWord(out, uint32_t(object.cell));
        PutVector(out, object.min);
        PutVector(out, object.max);
    }
    for (const TomeGate& gate : description.gates)
    {
        PutWord(out, gate.userID);
        PutWord(out, gate.cells[0]);
        PutWord(out, gate.cells[1]);
        PutVector(out, gate.min);
        PutVector(out, gate.max);
    }
    for (const TomeCell& cell : description.cells)
    {
        PutVector(out, cell.min);
        PutVector(out, cell.max);
    }
    return out;
}
}
