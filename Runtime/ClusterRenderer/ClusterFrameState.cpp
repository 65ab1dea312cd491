/*
 * Packs the state of a frame into one byte buffer on the master and unpacks it on the other nodes.
 * Write and Apply must keep the same order: seed, input, time, cluster input. Apply first finds
 * the bounds of all sections and only then hands them to the managers, so a malformed buffer
 * changes nothing.
 */
#include "Runtime/ClusterRenderer/ClusterFrameState.h"

#include "Runtime/ClusterInput/ClusterInputManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/StateRecord.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Random/Rand.h"

#include <cstring>

namespace
{
// Points into the caller's buffer and owns nothing, so it is valid only as long as that buffer.
struct Section
{
    const uint8_t* data = nullptr;
    uint32_t size = 0;
};

void WriteSection(std::vector<uint8_t>& state, const std::vector<uint8_t>& section)
{
    StateRecordWriter writer(state);
    writer.Write(static_cast<uint32_t>(section.size()));
    writer.WriteBytes(section.data(), section.size());
}

// Needs at <= size on entry and keeps it so, which stops size - at from wrapping. Comparing the
// length with what remains, instead of adding it to at, also holds for a length of 0xFFFFFFFF.
bool ReadSection(const uint8_t* data, size_t size, size_t& at, Section& section)
{
    uint32_t length = 0;
    if (size - at < sizeof(length))
        return false;
    std::memcpy(&length, data + at, sizeof(length));
    at += sizeof(length);
    if (size - at < length)
        return false;
    section.data = data + at;
    section.size = length;
    at += length;
    return true;
}
}

void PlayerClusterFrameState::Write(std::vector<uint8_t>& state)
{
    Rand& rand = GetScriptingRand();
    const uint32_t seed = rand.GetSeed();
    StateRecordWriter(state).Write(seed);

    // Each record is built apart because its length has to be written before it.
    std::vector<uint8_t> section;
    if (const InputManager* input = GetInputManager())
        input->WriteState(section);
    WriteSection(state, section);
    section.clear();
    if (const TimeManager* time = GetTimeManager())
        time->WriteState(section);
    WriteSection(state, section);
    section.clear();
    if (const ClusterInputManager* clusterInput = GetClusterInputManagerPtr())
        clusterInput->WriteFrameState(section);
    WriteSection(state, section);
    // The seed is only part of the generator's state. Without reseeding, the master would continue
    // from its full state and the other nodes from the seed alone.
    rand.SetSeed(seed);
}

bool PlayerClusterFrameState::Apply(const uint8_t* data, size_t size)
{
    uint32_t seed = 0;
    size_t at = sizeof(seed);
    Section input, time, clusterInput;
    // size < at comes first, as ReadSection relies on it. The smallest accepted state is 4 + 3 * 4
    // = 16 bytes, and at != size refuses trailing bytes.
    if (size < at || !ReadSection(data, size, at, input) || !ReadSection(data, size, at, time) ||
        !ReadSection(data, size, at, clusterInput) || at != size)
    {
        ErrorString("Cluster Renderer : the frame state does not have its sections; it is not applied.");
        return false;
    }
    std::memcpy(&seed, data, sizeof(seed));

    // Each manager refuses a record that does not fit it whole, so a refused part leaves it as it was.
    bool applied = true;
    // An empty section means the master had no such manager; the local one is left alone.
    if (input.size != 0)
    {
        InputManager* manager = GetInputManager();
        // With &= the later sections are still tried after one is refused.
        applied &= manager != nullptr && manager->ReadState(input.data, input.size);
    }
    if (time.size != 0)
    {
        TimeManager* manager = GetTimeManager();
        applied &= manager != nullptr && manager->ReadState(time.data, time.size);
    }
    if (clusterInput.size != 0)
    {
        ClusterInputManager* manager = GetClusterInputManagerPtr();
        size_t consumed = 0;
        applied &= manager != nullptr && manager->ReadFrameState(clusterInput.data, clusterInput.size, consumed) &&
                   consumed == clusterInput.size;
    }
    if (!applied)
        ErrorString("Cluster Renderer : the master's frame state does not fit this player's managers.");
    // Seeded even when a section was refused, so the random sequence still follows the master's.
    GetScriptingRand().SetSeed(seed);
    return applied;
}

void PlayerClusterFrameState::RunAlone()
{
    if (TimeManager* time = GetTimeManager())
        time->RebaseOnOwnClock();
}
