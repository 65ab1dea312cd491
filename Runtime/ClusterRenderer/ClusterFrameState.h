#pragma once

// What a cluster's master hands its slaves every frame, and the slaves apply before they run the
// frame: so every node simulates the same frame with the same inputs and times.

#include <cstddef>
#include <cstdint>
#include <vector>

class ClusterFrameState
{
public:
    virtual ~ClusterFrameState() {}
    virtual void Write(std::vector<uint8_t>& state) = 0;        // the master's, appended
    virtual bool Apply(const uint8_t* data, size_t size) = 0;   // false, logged, for a state it cannot apply whole
    virtual void RunAlone() = 0;                                // a slave that lost its master keeps its own time
};

// The player's frame state, native byte order: word x of the scripting random generator, then
// the input manager's, the time manager's and the cluster input manager's run-time states, each
// after its 32-bit length (0 where the manager is absent). After writing and after applying,
// the scripting random generator is seeded from x, so every node continues the same sequence.
class PlayerClusterFrameState : public ClusterFrameState
{
public:
    void Write(std::vector<uint8_t>& state) override;
    bool Apply(const uint8_t* data, size_t size) override;
    void RunAlone() override;                   // the time manager's clock rebased on this process's
};
