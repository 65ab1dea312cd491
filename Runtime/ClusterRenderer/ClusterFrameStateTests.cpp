#include "Runtime/ClusterRenderer/ClusterFrameState.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Math/Random/Rand.h"

#include <cstring>
#include <vector>

namespace
{
// Without the game's managers the state is the random word and three empty sections. The first
// draws after seeding with 12345 and 999 were worked out from the xorshift rule by hand (python).
const uint32_t kFirstDrawAfter12345 = 692788716u;
const uint32_t kFirstDrawAfter999 = 3658920823u;

class ClusterFrameStateTest : public LogCapture
{
protected:
    static std::vector<uint8_t> StateWithSeed(uint32_t seed)
    {
        std::vector<uint8_t> state(16, 0);
        std::memcpy(state.data(), &seed, sizeof(seed));
        return state;
    }
};

TEST_F(ClusterFrameStateTest, WritingSendsWordXAndReseedsFromIt)
{
    GetScriptingRand().SetSeed(12345);
    PlayerClusterFrameState frame;
    std::vector<uint8_t> state;
    frame.Write(state);
    EXPECT_EQ(state, StateWithSeed(12345));
    EXPECT_EQ(GetScriptingRand().Get(), kFirstDrawAfter12345);

    // After a draw word x is another, and the master continues from a seeding with it.
    const uint32_t x = GetScriptingRand().GetSeed();
    state.clear();
    frame.Write(state);
    EXPECT_EQ(state, StateWithSeed(x));
}

TEST_F(ClusterFrameStateTest, ApplyingSeedsTheGeneratorFromTheMastersWord)
{
    GetScriptingRand().SetSeed(1);
    PlayerClusterFrameState frame;
    const std::vector<uint8_t> state = StateWithSeed(999);
    EXPECT_TRUE(frame.Apply(state.data(), state.size()));
    EXPECT_EQ(GetScriptingRand().Get(), kFirstDrawAfter999);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ClusterFrameStateTest, AStateWithoutItsSectionsIsRefusedAndChangesNothing)
{
    std::vector<std::vector<uint8_t>> malformed;
    const std::vector<uint8_t> good = StateWithSeed(999);
    malformed.emplace_back(good.begin(), good.begin() + 3);         // not even the word
    malformed.emplace_back(good.begin(), good.begin() + 15);        // the last length cut
    std::vector<uint8_t> longer = good;
    longer[4] = 200;                                                // a section past the end
    malformed.push_back(longer);
    std::vector<uint8_t> huge = good;
    std::memset(huge.data() + 8, 0xff, 4);                          // a length that wraps a size
    malformed.push_back(huge);
    std::vector<uint8_t> trailing = good;
    trailing.push_back(0);                                          // bytes after the sections
    malformed.push_back(trailing);

    PlayerClusterFrameState frame;
    for (const std::vector<uint8_t>& state : malformed)
    {
        s_Callbacks.clear();
        GetScriptingRand().SetSeed(12345);
        EXPECT_FALSE(frame.Apply(state.data(), state.size())) << state.size() << " bytes";
        EXPECT_EQ(GetScriptingRand().Get(), kFirstDrawAfter12345) << state.size() << " bytes";
        EXPECT_EQ(Errors(), std::vector<std::string>{"Cluster Renderer : the frame state does not have its sections; it is not applied."});
    }
}

TEST_F(ClusterFrameStateTest, ASectionForAManagerThisPlayerLacksIsRefused)
{
    std::vector<uint8_t> state = StateWithSeed(999);
    state[4] = 2;                                   // two bytes of input state, without an input manager
    state.insert(state.begin() + 8, {1, 2});
    PlayerClusterFrameState frame;
    EXPECT_FALSE(frame.Apply(state.data(), state.size()));
    EXPECT_EQ(Errors(), std::vector<std::string>{"Cluster Renderer : the master's frame state does not fit this player's managers."});
}
}
