/*
 * Tests how playables link to each other and how walks run through the linked graph. The first
 * tests build small graphs with Connect and check slots, weights, buckets and both ends of each
 * link after appends, refusals, replacements and removal. The later ones send times, play states,
 * prepare and process walks through playables that log their calls, and compare the log's order
 * and the topology hash with values worked out here. LogCapture supplies the error messages that
 * refusals are checked against.
 */
#include "Runtime/Director/Playable.h"

#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/FrameData.h"
#include "Runtime/Director/PlayableTraverser.h"
#include "Runtime/Logging/LogCapture.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
// Records its prepare and process visits, and the times and states it is given, as "name:what".
class LoggingPlayable : public Playable
{
public:
    // The log is held by reference, so the vector must outlive the playable; tests declare it
    // first. Sharing one vector shows the order of calls across several playables.
    LoggingPlayable(const char* name, std::vector<std::string>& log) : m_Name(name), m_Log(log) {}
    void PrepareFrame(const FrameData& frame, Playable*) override { m_Log.push_back(m_Name + ":prepare" + std::to_string(frame.updateId)); }
    void ProcessFrame(int, const FrameData&, DirectorPlayer*, void*) override { m_Log.push_back(m_Name + ":process"); }
    void SetTime(double time) override
    {
        // Keeps three characters of the printed number, so 1.5, printed as 1.500000, is logged as
        // time1.5. Test times therefore need one digit on each side of the point.
        m_Log.push_back(m_Name + ":time" + std::to_string(time).substr(0, 3));
        // The base call is what carries the time on to the inputs, so the own entry comes before
        // theirs.
        Playable::SetTime(time);
    }
    void SetPlayState(int state) override
    {
        m_Log.push_back(m_Name + ":state" + std::to_string(state));
        Playable::SetPlayState(state);
    }

private:
    std::string m_Name;
    std::vector<std::string>& m_Log;
};

class PlayableTest : public LogCapture
{
protected:
    // Copies the text of each captured message in order, so one comparison checks both the wording
    // and the number of errors.
    std::vector<std::string> Errors() const
    {
        std::vector<std::string> errors;
        for (const Callback& callback : s_Callbacks)
            errors.push_back(callback.message.c_str());
        return errors;
    }
};
} // namespace

TEST_F(PlayableTest, NewPlayablePlaysWithOneEmptyOutputAndNoInputs)
{
    Playable playable;
    EXPECT_EQ(1, playable.GetPlayState());
    EXPECT_EQ(0, playable.GetInputCount());
    EXPECT_EQ(1, playable.GetOutputCount());
    EXPECT_EQ(nullptr, playable.GetOutput(0));
    EXPECT_EQ(0.0, playable.GetTime());
    EXPECT_EQ(0, playable.GetConnectionsBucket());
    EXPECT_TRUE(playable.CanPrepareOffMainThread());
}

TEST_F(PlayableTest, FourAppendedInputsMoveTheRecordToBucketOneAndKeepTheirLinks)
{
    Playable mixer;
    Playable inputs[4];
    for (Playable& input : inputs)
        ASSERT_TRUE(Playable::Connect(&input, &mixer, -1, -1));
    ASSERT_EQ(4, mixer.GetInputCount());
    // Bucket 0 holds at most (4 << 0) - 1 = 3 inputs, so the fourth append is the one that changes
    // records.
    EXPECT_EQ(1, mixer.GetConnectionsBucket());
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(&inputs[i], mixer.GetInput(i));
        EXPECT_EQ(1.0f, mixer.GetInputWeight(i));
        // The far end is checked too: the move must not disturb the outputs of the sources.
        EXPECT_EQ(&mixer, inputs[i].GetOutput(0));
    }
}

// Inputs appended one by one keep each link and each weight set on the way, whichever bucket
// they end in: a record of bucket b holds up to (4 << b) - 1 inputs, the last bucket doubles.
TEST_F(PlayableTest, InputsKeepTheirLinksAndWeightsAcrossEveryBucket)
{
    struct Case { int inputs; int bucket; };
    // The counts sit on both sides of the limits: 3 and 4 around bucket 0, 7 and 8 around bucket
    // 1, 31 and 32 around bucket 3. 70 is past the 63 of bucket 4, so that record has to grow in
    // place.
    const Case cases[] = { { 3, 0 }, { 4, 1 }, { 7, 1 }, { 8, 2 }, { 31, 3 }, { 32, 4 }, { 70, 4 } };
    for (const Case& c : cases)
    {
        Playable mixer;
        std::vector<std::unique_ptr<Playable>> inputs;
        for (int i = 0; i < c.inputs; ++i)
        {
            inputs.emplace_back(new Playable());
            ASSERT_TRUE(Playable::Connect(inputs.back().get(), &mixer, -1, -1));
            // Set right after each append, so a later move has to carry the weight along. Each
            // slot gets its own value, such as 0.75 for slot 3, which would show slots swapped or
            // reset to 1.
            mixer.SetInputWeight(i, 0.25f * float(i));
        }
        ASSERT_EQ(c.inputs, mixer.GetInputCount()) << c.inputs;
        EXPECT_EQ(c.bucket, mixer.GetConnectionsBucket()) << c.inputs;
        for (int i = 0; i < c.inputs; ++i)
        {
            EXPECT_EQ(inputs[size_t(i)].get(), mixer.GetInput(i)) << c.inputs << " slot " << i;
            EXPECT_EQ(0.25f * float(i), mixer.GetInputWeight(i)) << c.inputs << " slot " << i;
        }
        // The last input goes: its slot empties, the others stay.
        inputs.pop_back();
        // Destroying the source empties the slot but does not shrink the array, so the indices of
        // the other inputs hold.
        EXPECT_EQ(nullptr, mixer.GetInput(c.inputs - 1)) << c.inputs;
        EXPECT_EQ(c.inputs, mixer.GetInputCount()) << c.inputs;
        if (c.inputs > 1)
        {
            EXPECT_EQ(inputs.front().get(), mixer.GetInput(0)) << c.inputs;
        }
    }
}

// A refused source at the append that moves the inputs out of the playable takes only that
// input back; a cleared playable starts over in bucket 0 and takes inputs again.
TEST_F(PlayableTest, ARefusedAppendAndClearInputsLeaveTheInputsUsable)
{
    Playable mixer, other;
    // Three inputs fill bucket 0, so the refused append below is the fourth, the one that needs
    // more room.
    Playable inputs[3], taken;
    for (Playable& input : inputs)
        ASSERT_TRUE(Playable::Connect(&input, &mixer, -1, -1));
    ASSERT_TRUE(Playable::Connect(&taken, &other, -1, -1));
    // The output of taken already feeds other, which is why this is refused.
    EXPECT_FALSE(Playable::Connect(&taken, &mixer, -1, -1));
    ASSERT_EQ(3, mixer.GetInputCount());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(&inputs[i], mixer.GetInput(i));
    EXPECT_EQ(&other, taken.GetOutput(0));

    mixer.ClearInputs();
    EXPECT_EQ(0, mixer.GetInputCount());
    EXPECT_EQ(0, mixer.GetConnectionsBucket());
    // The sources are unlinked as well, or they would still point at the mixer and be refused
    // elsewhere.
    EXPECT_EQ(nullptr, inputs[0].GetOutput(0));
    Playable again;
    ASSERT_TRUE(Playable::Connect(&again, &mixer, -1, -1));
    EXPECT_EQ(&again, mixer.GetInput(0));
    // A fresh append starts at weight 1.
    EXPECT_EQ(1.0f, mixer.GetInputWeight(0));
}

// The refused source side leaves the target as it was, and the source's earlier link stands.
TEST_F(PlayableTest, ASourceWhoseOutputIsTakenIsRefusedAndTheTargetKeepsNothing)
{
    Playable first, second, source;
    ASSERT_TRUE(Playable::Connect(&source, &first, -1, -1));
    // Port -1 picks output 0 here, the only one source has, and it already feeds first.
    EXPECT_FALSE(Playable::Connect(&source, &second, -1, -1));
    EXPECT_EQ((std::vector<std::string>{ "Cannot connect output 0, it is already connected, the tree topology will be invalid. Disconnect it first" }),
              Errors());
    // The target must not keep an empty slot from the failed append.
    EXPECT_EQ(0, second.GetInputCount());
    EXPECT_EQ(&first, source.GetOutput(0));
    EXPECT_EQ(&source, first.GetInput(0));
}

TEST_F(PlayableTest, PortsBeyondTheSlotsAreRefused)
{
    Playable target, source;
    // Port 0 names an existing slot, and a target without inputs has none; appending is asked for
    // with -1.
    EXPECT_FALSE(Playable::Connect(&source, &target, -1, 0)) << "input port equal to the input count";
    EXPECT_EQ(0, target.GetInputCount());
    EXPECT_EQ(nullptr, source.GetOutput(0));
    // A new playable has output 0 only, so output 1 does not exist.
    EXPECT_FALSE(Playable::Connect(&source, &target, 1, -1));
    EXPECT_EQ(0, target.GetInputCount());
    EXPECT_FALSE(Playable::Connect(&source, &target, -2, -1));
    EXPECT_EQ(0, target.GetInputCount());
    // Three connections were refused, but a single error is expected: not each refusal logs.
    EXPECT_EQ((std::vector<std::string>{ "attempting to explicitely set an output connection to a non-existing port" }), Errors());
}

TEST_F(PlayableTest, DisconnectEmptiesTheSlotAndKeepsItsWeight)
{
    Playable target, a, b;
    Playable::Connect(&a, &target, -1, -1);
    Playable::Connect(&b, &target, -1, -1);
    target.SetInputWeight(1, 0.25f);
    // The target has inputs 0 and 1, so index 5 is refused with an error and changes nothing.
    Playable::Disconnect(&target, 5);
    EXPECT_EQ((std::vector<std::string>{ "Attempt to disconnect invalid input (5)" }), Errors());
    Playable::Disconnect(&target, 1);
    // The count stays at 2: disconnecting empties slot 1 and does not remove it.
    EXPECT_EQ(2, target.GetInputCount());
    EXPECT_EQ(0.25f, target.GetInputWeight(1));
    EXPECT_EQ(nullptr, target.GetInput(1));
    EXPECT_EQ(nullptr, b.GetOutput(0));
    EXPECT_EQ(&target, a.GetOutput(0));
}

TEST_F(PlayableTest, WeightsBelowZeroAndIndicesBeyondTheInputsAreIgnored)
{
    Playable target, a, b;
    Playable::Connect(&a, &target, -1, -1);
    Playable::Connect(&b, &target, -1, -1);
    struct Case { int index; float weight; float expected0; float expected1; };
    // The rows run in order on the same target, so each expected pair includes what earlier rows
    // set: the 2.5 of the second row stays in slot 1 to the end. A rejected row repeats the pair
    // before it.
    const Case cases[] = {
        { 0, -0.5f, 1.0f, 1.0f },
        { 1, 2.5f, 1.0f, 2.5f },      // no upper bound
        { 0, 0.0f, 0.0f, 2.5f },
        { 2, 0.5f, 0.0f, 2.5f },
        { -1, 0.5f, 0.0f, 2.5f },
    };
    for (const Case& c : cases)
    {
        target.SetInputWeight(c.index, c.weight);
        EXPECT_EQ(c.expected0, target.GetInputWeight(0)) << c.index << " " << c.weight;
        EXPECT_EQ(c.expected1, target.GetInputWeight(1)) << c.index << " " << c.weight;
    }
    // -1 marks an index without a slot. It cannot be mistaken for a stored weight, as negative
    // weights are ignored.
    EXPECT_EQ(-1.0f, target.GetInputWeight(7));
    EXPECT_EQ(-1.0f, target.GetInputWeight(-1));
}

// A link that would let a playable feed itself is refused with an error, so the recursive walks
// always end.
TEST_F(PlayableTest, AConnectionThatClosesACycleIsRefused)
{
    Playable root, middle, leaf;
    ASSERT_TRUE(Playable::Connect(&middle, &root, -1, -1));
    ASSERT_TRUE(Playable::Connect(&leaf, &middle, -1, -1));
    Playable::Disconnect(&root, 0);   // frees middle's output, keeps the chain middle <- leaf
    // With middle's output free, only the cycle can refuse this link: leaf feeds middle, so middle
    // may not feed leaf.
    EXPECT_FALSE(Playable::Connect(&middle, &leaf, -1, -1));
    // The shortest cycle, a playable feeding itself.
    EXPECT_FALSE(Playable::Connect(&root, &root, -1, -1));
    EXPECT_EQ(2u, s_Callbacks.size());
    EXPECT_EQ("Cannot connect a playable to one that feeds it: the graph would contain a cycle", s_Callbacks[0].message);
    EXPECT_EQ(0, leaf.GetInputCount());
    EXPECT_EQ(1, root.GetInputCount()) << "the emptied slot stays";
    // The refusal also leaves the source side unlinked.
    EXPECT_EQ(nullptr, middle.GetOutput(0));
}

TEST_F(PlayableTest, APlayableThatGoesUnlinksBothSides)
{
    Playable root, leaf;
    std::unique_ptr<Playable> middle(new Playable());
    Playable::Connect(middle.get(), &root, -1, -1);
    Playable::Connect(&leaf, middle.get(), -1, -1);
    // Destroys the playable in the middle of the chain while both neighbours live on, so either
    // one would be left with a dangling pointer if its side were not unlinked.
    middle.reset();
    EXPECT_EQ(1, root.GetInputCount());
    EXPECT_EQ(nullptr, root.GetInput(0));
    EXPECT_EQ(nullptr, leaf.GetOutput(0));
    // Port 0 is the slot that middle left empty; it still exists and can be filled again.
    EXPECT_TRUE(Playable::Connect(&leaf, &root, -1, 0)) << "the leaf's output is free again";
}

TEST_F(PlayableTest, ClearInputsUnlinksTheInputsAndKeepsTheOutputs)
{
    Playable parent, cleared, a, b;
    Playable::Connect(&cleared, &parent, -1, -1);
    Playable::Connect(&a, &cleared, -1, -1);
    Playable::Connect(&b, &cleared, -1, -1);
    cleared.ClearInputs();
    EXPECT_EQ(0, cleared.GetInputCount());
    EXPECT_EQ(1, cleared.GetOutputCount());
    EXPECT_EQ(&parent, cleared.GetOutput(0));
    EXPECT_EQ(&cleared, parent.GetInput(0));
    EXPECT_EQ(nullptr, a.GetOutput(0));
    EXPECT_EQ(nullptr, b.GetOutput(0));
    // Frees the output of cleared, which the next connect needs.
    Playable::Disconnect(&parent, 0);
    // This would close a cycle if a still fed cleared, so its success also shows that ClearInputs
    // broke that link.
    EXPECT_TRUE(Playable::Connect(&cleared, &a, -1, -1)) << "still a source";
    EXPECT_TRUE(s_Callbacks.empty());
}

// Replacing the playable of a slot frees the replaced one's output.
TEST_F(PlayableTest, ReplacingAnInputLinkFreesTheReplacedSource)
{
    Playable target, first, second;
    Playable::Connect(&first, &target, -1, -1);
    // Input port 0 already holds first; naming a taken input replaces its link, whereas a taken
    // output is refused.
    ASSERT_TRUE(Playable::Connect(&second, &target, -1, 0));
    EXPECT_EQ(&second, target.GetInput(0));
    EXPECT_EQ(nullptr, first.GetOutput(0));
    Playable::Disconnect(&target, 0);
    EXPECT_EQ(nullptr, second.GetOutput(0));
}

TEST_F(PlayableTest, TimeAndPlayStateReachEveryConnectedInput)
{
    std::vector<std::string> log;
    LoggingPlayable root("root", log), a("a", log), b("b", log), c("c", log);
    Playable::Connect(&a, &root, -1, -1);
    Playable::Connect(&b, &root, -1, -1);
    Playable::Connect(&c, &a, -1, -1);
    // Time and play state ignore weights: b must still receive both at weight 0.
    root.SetInputWeight(1, 0.0f);
    root.SetTime(1.5);
    root.SetPlayState(0);
    // The order is depth first: a passes the call on to c before root reaches b.
    EXPECT_EQ((std::vector<std::string>{ "root:time1.5", "a:time1.5", "c:time1.5", "b:time1.5",
                                         "root:state0", "a:state0", "c:state0", "b:state0" }), log);
    EXPECT_EQ(0, b.GetPlayState());
}

TEST_F(PlayableTest, UniqueIdsCountUpFromTheLastOne)
{
    // The ids come from one counter, so nothing that takes an id may run between the two calls.
    const uint32_t first = DirectorManager::GenerateUniqueId();
    EXPECT_EQ(first + 1, DirectorManager::GenerateUniqueId());
    Playable a, b;
    EXPECT_NE(0u, a.GetUniqueID());
    // Holds because a is constructed just before b and each takes one id.
    EXPECT_EQ(a.GetUniqueID() + 1, b.GetUniqueID());
}

namespace
{
// The hash of the Part's formula, worked here for a root whose slots hold the ids given (0 for
// an empty slot), without descending.
uint64_t ExpectedSlotsHash(const std::vector<uint32_t>& ids)
{
    uint64_t hash = 0;
    for (size_t j = 0; j < ids.size(); ++j)
    {
        const uint64_t d = uint64_t(ids[j]) * 0x106689D45497FDB5ull;
        // Slot 0 rotates by 1, slot 1 by 2 and so on. The amount is never 0, which would make the
        // right shift 64 bits wide and undefined; the formula thus serves up to 63 slots, enough
        // for these tests.
        const unsigned r = unsigned(j + 1);
        // An id of 0 adds nothing, so an empty slot leaves the hash as it was. The rotation makes
        // a slot's position count, since XOR alone gives the same result in either order.
        hash ^= (d << r) | (d >> (64 - r));
    }
    return hash;
}
} // namespace

TEST_F(PlayableTest, TopologyHashFollowsTheOrderOfTheInputs)
{
    Playable first, second, a, b;
    Playable::Connect(&a, &first, -1, -1);
    Playable::Connect(&b, &first, -1, -1);
    FrameData frame;
    const uint64_t ab = PrepareGraph(frame, first).hash;
    EXPECT_EQ(ExpectedSlotsHash({ a.GetUniqueID(), b.GetUniqueID() }), ab);
    // Each playable has a single output, so a and b must be released before they can feed second.
    first.ClearInputs();
    Playable::Connect(&b, &second, -1, -1);
    Playable::Connect(&a, &second, -1, -1);
    const uint64_t ba = PrepareGraph(frame, second).hash;
    EXPECT_EQ(ExpectedSlotsHash({ b.GetUniqueID(), a.GetUniqueID() }), ba);
    // The id of the root itself is not part of the hash, so the two values differ only through the
    // order of a and b.
    EXPECT_NE(ab, ba);
}

// Weight 0 playing inputs are walked for the hash but not prepared; a paused one of weight 0 is
// not walked; the process walk reaches only positive weights.
TEST_F(PlayableTest, PrepareWalksPlayingInputsOfWeightZeroWithoutPreparingThem)
{
    std::vector<std::string> log;
    LoggingPlayable root("root", log), live("live", log), silent("silent", log), below("below", log), paused("paused", log),
        hidden("hidden", log);
    Playable::Connect(&live, &root, -1, -1);
    Playable::Connect(&silent, &root, -1, -1);
    Playable::Connect(&paused, &root, -1, -1);
    Playable::Connect(&below, &silent, -1, -1);
    Playable::Connect(&hidden, &paused, -1, -1);
    // Slot 1 is silent, which still plays, and slot 2 is paused; live keeps weight 1.
    root.SetInputWeight(1, 0.0f);
    root.SetInputWeight(2, 0.0f);
    paused.SetPlayState(0);
    // SetPlayState has just logged entries for paused and hidden, which would spoil the comparison
    // below.
    log.clear();

    FrameData frame;
    frame.updateId = 3;
    const PrepareResult prepared = PrepareGraph(frame, root);
    // below has weight 1 in its own slot, but reached through silent its weight is 1 * 0 = 0, so
    // it is not prepared.
    EXPECT_EQ((std::vector<std::string>{ "root:prepare3", "live:prepare3" }), log);
    EXPECT_TRUE(prepared.allScriptFree);
    // root's three slots, then silent's one (walked), not paused's (not walked).
    const uint64_t rootSlots = ExpectedSlotsHash({ live.GetUniqueID(), silent.GetUniqueID(), paused.GetUniqueID() });
    // XOR joins the terms of both playables in any order. hidden is left out on purpose: if the
    // walk entered paused, its slot would change the hash.
    EXPECT_EQ(rootSlots ^ ExpectedSlotsHash({ below.GetUniqueID() }), prepared.hash);

    log.clear();
    PlayableTraverser process(&PlayableTraverser::ProcessVisit);
    // A null parent starts the traverser's hash and script flag afresh. The walk stops at the zero
    // weights of silent and paused, whether they play or not, so below and hidden are not reached.
    process.Visit(frame, &root, nullptr, nullptr, 0, 1.0f);
    EXPECT_EQ((std::vector<std::string>{ "root:process", "live:process" }), log);
}
