// Without libFuzzer: replays the seeds (occlusion data written by the occlusion kit's own writer:
// none, objects in cells, cells joined by gates, objects outside every cell, the deprecated
// version; every truncation of each and hostile words over every word) through the fuzz target,
// replays every file of a corpus folder, or (--write-corpus) writes the seeds there.

#include "External/Umbra/UmbraTome.h"
#include "Tools/Fuzz/FuzzReplay.h"

#include <cstring>
#include <vector>

namespace
{
// A row of rooms, each a cell with an object, joined by gates (whose user IDs follow the
// objects'), and one object outside every cell.
Umbra::TomeDescription Rooms(int rooms)
{
    Umbra::TomeDescription description;
    for (int i = 0; i < rooms; ++i)
    {
        const float x = float(i) * 10.0f;
        description.cells.push_back({Vector3f(x, -5, -5), Vector3f(x + 10, 5, 5)});
        description.objects.push_back({uint32_t(i), i, Vector3f(x + 2, -1, -1), Vector3f(x + 4, 1, 1)});
        if (i > 0)
            description.gates.push_back({uint32_t(rooms + i), {uint32_t(i - 1), uint32_t(i)}, Vector3f(x - 0.1f, -2, -2),
                                         Vector3f(x + 0.1f, 2, 2)});
    }
    description.objects.push_back({uint32_t(rooms), -1, Vector3f(-50, -1, -1), Vector3f(-48, 1, 1)});
    return description;
}

void PutWord(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    if (offset + 4 <= bytes.size())
        std::memcpy(&bytes[offset], &value, 4);
}

std::vector<std::vector<uint8_t>> Seeds()
{
    const std::vector<std::vector<uint8_t>> tomes = {
        Umbra::Tome::Write(Umbra::TomeDescription()), Umbra::Tome::Write(Rooms(1)), Umbra::Tome::Write(Rooms(3)),
        Umbra::Tome::Write(Rooms(2), Umbra::kDeprecatedTomeVersion)};
    std::vector<std::vector<uint8_t>> seeds;
    const uint32_t hostile[] = {0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu, 1000u, 0u, 2u};
    for (const std::vector<uint8_t>& tome : tomes)
    {
        seeds.push_back(tome);
        for (size_t cut = 0; cut < tome.size(); cut += 3)
            seeds.push_back(std::vector<uint8_t>(tome.begin(), tome.begin() + cut));
        for (size_t at = 0; at + 4 <= tome.size(); at += 4)
            for (const uint32_t value : hostile)
            {
                std::vector<uint8_t> damaged = tome;
                PutWord(damaged, at, value);
                seeds.push_back(damaged);
            }
    }
    return seeds;
}
}

int main(int argc, char** argv)
{
    return RunSeededReplayProgram(argc, argv, Seeds);
}
