/*
 * Checks which delayed calls run, when and in what order, by letting functions and clean-ups
 * append their tags to gCalls and comparing that log. The fixture gives each test a new clock, a
 * manager registered in its context slot and one owner object. A test schedules calls, moves the
 * clock, runs passes with a mode mask and reads the log with Take, which also empties it.
 * Callbacks that schedule or cancel reach the manager through gManager, as they are handed only an
 * object and user data.
 */
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameClock.h"
#include "Runtime/BaseClasses/TestFixtures/ManagerTestSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ObjectTests
{
namespace
{
// What the calls did, in order: "<tag>" for a function, "cleanup <tag>" for a clean-up. The user
// data of every call is its tag (a string literal).
std::vector<std::string> gCalls;
DelayedCallManager* gManager = nullptr;

const char* Tag(void* userData) { return static_cast<const char*>(userData); }
// User data is a plain void pointer, so the const of the literal is cast away; Tag puts it back
// and nothing writes through it. Literals outlive every call, so no clean-up has to free them.
void* Data(const char* tag)     { return const_cast<char*>(tag); }

void Record(Object*, void* userData)    { gCalls.push_back(Tag(userData)); }
// A second function with its own log text, so that tests can cancel by function and see which of
// the two ran.
void RecordOther(Object*, void* userData) { gCalls.push_back(std::string("other ") + Tag(userData)); }
void Cleanup(void* userData)            { gCalls.push_back(std::string("cleanup ") + Tag(userData)); }

class DelayedCallTest : public ManagerTest
{
protected:
    DelayedCallManager* manager = nullptr;
    Texture2D* owner = nullptr;

    void SetUp() override
    {
        ManagerTest::SetUp();
        gCalls.clear();
        // The clock is shared by all tests; a time or frame count left by an earlier one would
        // change what is due.
        GetGameClock() = GameClock();
        manager = Produce<DelayedCallManager>();
        // DestroyObjectDelayed looks the manager up in the context, so it has to be registered and
        // not just created.
        SetManagerPtrInContext(ManagerContext::kDelayedCallManager, manager);
        gManager = manager;
        // The calls only need some live object to belong to; nothing here depends on its being a
        // texture.
        owner = Produce<Texture2D>();
    }
    void TearDown() override
    {
        // The owner goes first, so on-clear calls of its that are still pending find no object
        // when the manager is destroyed and only clean up.
        DestroySingleObject(owner);
        // A test that destroys the manager itself sets this to null. gManager is reset afterwards,
        // because clearing leftover calls may still run callbacks that use it.
        if (manager != nullptr)
            DestroySingleObject(manager);
        gManager = nullptr;
        ManagerTest::TearDown();
    }

    // Schedules a logging call on the owner, by default one that runs once and logs its clean-up.
    void Call(const char* tag, float delay, int mode, float rate = 0.0f, DelayedCallCleanup* cleanup = Cleanup)
    {
        manager->CallDelayed(Record, PPtr<Object>(owner), delay, Data(tag), rate, cleanup, mode);
    }
    // A frame at this time: its frame clock and count.
    static void Frame(double time, int count) { GetGameClock().BeginFrame(time, count); }
    std::vector<std::string> Take()
    {
        std::vector<std::string> calls;
        // The swap leaves the log empty, so each expectation sees only what happened since the one
        // before.
        calls.swap(gCalls);
        return calls;
    }
};

typedef std::vector<std::string> Calls;

TEST_F(DelayedCallTest, CallsDueAtTheSameTimeRunInSchedulingOrder)
{
    Frame(1.0, 1);
    // Scheduled at 1.0, "a" and "c" are due at 1.5 and "b" at 1.25. The pass at 1.0 finds nothing
    // due; the one at exactly 1.5 runs "b" first, then "a" before "c" by sequence, each followed
    // by its own clean-up.
    Call("a", 0.5f, kDelayedCallPerFrame);
    Call("b", 0.25f, kDelayedCallPerFrame);
    Call("c", 0.5f, kDelayedCallPerFrame);
    manager->Update(kDelayedCallPerFrame);
    EXPECT_TRUE(Take().empty());
    Frame(1.5, 2);
    manager->Update(kDelayedCallPerFrame);
    EXPECT_EQ((Calls{"b", "cleanup b", "a", "cleanup a", "c", "cleanup c"}), Take());
    EXPECT_EQ(0, manager->GetPendingCallCount());
}

TEST_F(DelayedCallTest, OnlyPassesOfTheModeRunACall)
{
    // With no delay the call is due at once, so the mask alone holds it back in the passes below.
    Call("end", 0.0f, kDelayedCallEndOfFrame);
    for (int mask : {kDelayedCallFixedStep, kDelayedCallPerFrame, kDelayedCallFrameStart, kDelayedCallAfterLoad, kDelayedCallOnClear})
        manager->Update(mask);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(1, manager->GetPendingCallCount());
    // One shared bit is enough; the other bit of the mask does no harm.
    manager->Update(kDelayedCallEndOfFrame | kDelayedCallFrameStart);
    EXPECT_EQ((Calls{"end", "cleanup end"}), Take());
}

// Schedules a call that is due at once from inside a running pass. Neither call has a clean-up, so
// the log holds the function tags alone.
void ScheduleFromCallback(Object* object, void*)
{
    gCalls.push_back("outer");
    gManager->CallDelayed(Record, PPtr<Object>(object), 0.0f, Data("inner"), 0.0f, nullptr, kDelayedCallPerFrame);
}

TEST_F(DelayedCallTest, ACallScheduledDuringAPassWaitsForTheNextPass)
{
    manager->CallDelayed(ScheduleFromCallback, PPtr<Object>(owner), 0.0f, nullptr, 0.0f, nullptr, kDelayedCallPerFrame);
    // The pass chose what follows "outer" before running it, and "inner" also carries this pass's
    // stamp, so it stays pending although it is due. The next pass has a higher counter and runs
    // it.
    manager->Update(kDelayedCallPerFrame);
    EXPECT_EQ(Calls{"outer"}, Take());
    manager->Update(kDelayedCallPerFrame);
    EXPECT_EQ(Calls{"inner"}, Take());
}

TEST_F(DelayedCallTest, NotThisFrameWaitsForTheNextFrame)
{
    Frame(2.0, 7);
    // Scheduled in frame 7, the call may run from frame 8 on. It is due at 2.0 all along, so the
    // two passes of frame 7 are held back by the frame count alone.
    Call("later", 0.0f, kDelayedCallPerFrame | kDelayedCallNotThisFrame);
    manager->Update(kDelayedCallPerFrame);
    manager->Update(kDelayedCallPerFrame);
    EXPECT_TRUE(Take().empty());
    // The time stays the same on purpose: only the count moves on.
    Frame(2.0, 8);
    manager->Update(kDelayedCallPerFrame);
    EXPECT_EQ((Calls{"later", "cleanup later"}), Take());
}

TEST_F(DelayedCallTest, BothClocksCountFromTheEarlierAndRunInTheFirstDuePass)
{
    // Sets the fixed-step clock to 5 and the frame clock to 10, so that each mode below counts
    // from a base that can be told apart.
    GetGameClock().BeginFixedStep(5.0);
    GetGameClock().EndFixedStep();
    Frame(10.0, 3);
    Call("either", 1.0f, kDelayedCallFixedStep | kDelayedCallPerFrame); // due at 6
    Call("frame", 1.0f, kDelayedCallPerFrame);                          // due at 11
    Call("fixed", 1.0f, kDelayedCallFixedStep);                         // due at 6
    Call("now", 1.0f, kDelayedCallEndOfFrame);                          // the current time: due at 11
    // A step at 5.5 comes before every due time. At 6.0 the two calls due at 6 run in scheduling
    // order, and "either" is used up by this pass, so the per-frame pass further down does not run
    // it again.
    GetGameClock().BeginFixedStep(5.5);
    manager->Update(kDelayedCallFixedStep);
    EXPECT_TRUE(Take().empty());
    GetGameClock().BeginFixedStep(6.0);
    manager->Update(kDelayedCallFixedStep);
    EXPECT_EQ((Calls{"either", "cleanup either", "fixed", "cleanup fixed"}), Take());
    GetGameClock().EndFixedStep();
    Frame(11.0, 4);
    // One pass may serve several modes: both calls are due at 11 and keep their scheduling order.
    manager->Update(kDelayedCallPerFrame | kDelayedCallEndOfFrame);
    EXPECT_EQ((Calls{"frame", "cleanup frame", "now", "cleanup now"}), Take());
}

TEST_F(DelayedCallTest, ARepeatingCallKeepsItsCadenceAndCleansUpOnlyWhenDropped)
{
    Frame(10.0, 1);
    // First due at 11.0, then every 0.5 seconds counted from the due time. The pass at 11.2 moves
    // it to 11.5, 11.6 to 12.0, 12.0 to 12.5 and 13.4 to 13.0, while 10.9, 11.4 and 12.1 come too
    // early.
    Call("tick", 1.0f, kDelayedCallPerFrame, 0.5f);
    const struct
    {
        double time;
        bool runs;
    } kPasses[] = {{10.9, false}, {11.2, true}, {11.4, false}, {11.6, true}, {12.0, true}, {12.1, false}, {13.4, true}};
    for (const auto& pass : kPasses)
    {
        // The frame count can stay at 2, because the mode has no not-this-frame bit.
        Frame(pass.time, 2);
        manager->Update(kDelayedCallPerFrame);
        EXPECT_EQ(pass.runs ? Calls{"tick"} : Calls{}, Take()) << pass.time;
    }
    // 13.4 ran the 12.5 repetition once; the next one (13.0) is due already.
    EXPECT_TRUE(manager->IsCallPending(PPtr<Object>(owner), Record, nullptr, nullptr));
    // None of the four runs logged a clean-up; the cancel drops the pending repetition and so runs
    // the one clean-up.
    manager->CancelCallDelayed(PPtr<Object>(owner), Record, nullptr, nullptr);
    EXPECT_EQ(Calls{"cleanup tick"}, Take());
    EXPECT_EQ(0, manager->GetPendingCallCount());
}

TEST_F(DelayedCallTest, ACallWhoseObjectIsGoneOnlyCleansUp)
{
    Texture2D* doomed = Produce<Texture2D>();
    // One call loses its object before the pass and the other never had one. Both resolve to null,
    // so the function is skipped and the clean-up still runs.
    manager->CallDelayed(Record, PPtr<Object>(doomed), 0.0f, Data("gone"), 0.0f, Cleanup, kDelayedCallPerFrame);
    manager->CallDelayed(Record, PPtr<Object>(), 0.0f, Data("null"), 0.0f, Cleanup, kDelayedCallPerFrame);
    DestroySingleObject(doomed);
    manager->Update(kDelayedCallPerFrame);
    EXPECT_EQ((Calls{"cleanup gone", "cleanup null"}), Take());
    EXPECT_EQ(0, manager->GetPendingCallCount());
}

// Cancels every RecordOther call of its object while the pass that runs it is under way.
void CancelTheNext(Object* object, void* userData)
{
    gCalls.push_back(Tag(userData));
    gManager->CancelCallDelayed(PPtr<Object>(object), RecordOther, nullptr, nullptr);
}

TEST_F(DelayedCallTest, ACallbackMayCancelTheCallThePassWouldRunNext)
{
    // While "first" runs, the pass already points at "second". Cancelling that one moves the pass
    // on to "third"; without this step it would go on from an erased record.
    manager->CallDelayed(CancelTheNext, PPtr<Object>(owner), 0.0f, Data("first"), 0.0f, nullptr, kDelayedCallPerFrame);
    manager->CallDelayed(RecordOther, PPtr<Object>(owner), 0.0f, Data("second"), 0.0f, Cleanup, kDelayedCallPerFrame);
    Call("third", 0.0f, kDelayedCallPerFrame);
    manager->Update(kDelayedCallPerFrame);
    EXPECT_EQ((Calls{"first", "cleanup second", "third", "cleanup third"}), Take());
}

// Compares the text and not the pointers, since equal literals need not share an address.
bool TagIs(void* userData, void* filterData) { return std::string(Tag(userData)) == Tag(filterData); }

TEST_F(DelayedCallTest, CancellingMatchesObjectFunctionAndFilter)
{
    Texture2D* other = Produce<Texture2D>();
    // Four calls with the same due time that differ in tag, object or function, so each part of a
    // match is tested by a call that differs in just that part.
    Call("a", 5.0f, kDelayedCallPerFrame);
    Call("b", 5.0f, kDelayedCallPerFrame);
    manager->CallDelayed(Record, PPtr<Object>(other), 5.0f, Data("a"), 0.0f, Cleanup, kDelayedCallPerFrame);
    manager->CallDelayed(RecordOther, PPtr<Object>(owner), 5.0f, Data("a"), 0.0f, Cleanup, kDelayedCallPerFrame);

    EXPECT_TRUE(manager->IsCallPending(PPtr<Object>(owner), Record, TagIs, Data("b")));
    EXPECT_FALSE(manager->IsCallPending(PPtr<Object>(owner), Record, TagIs, Data("c")));
    // Only the owner's Record call tagged "a" fits all three conditions. The other object's "a"
    // and the RecordOther "a" stay, which with "b" leaves three.
    manager->CancelCallDelayed(PPtr<Object>(owner), Record, TagIs, Data("a"));
    EXPECT_EQ(Calls{"cleanup a"}, Take());
    EXPECT_EQ(3, manager->GetPendingCallCount());
    manager->CancelCallDelayedEither(PPtr<Object>(owner), Record, RecordOther);
    // The second line comes from the RecordOther call: clean-ups log the tag alone, whichever
    // function the call had.
    EXPECT_EQ((Calls{"cleanup b", "cleanup a"}), Take());
    EXPECT_TRUE(manager->IsCallPending(PPtr<Object>(other), Record, nullptr, nullptr));
    manager->CancelCallDelayed(PPtr<Object>(owner), Record, nullptr, nullptr); // nothing left: nothing happens
    EXPECT_TRUE(Take().empty());
    DestroySingleObject(other);
}

// Calls of several objects, cancelled object by object in different orders: each cancel takes
// exactly that object's matching calls, their clean-ups in due order (equal times in scheduling
// order, whatever order the object's calls were scheduled in), and leaves everyone else's calls to
// run in order. A repeating call found again after each repetition, and a gone object's calls
// dropped by a pass, leave nothing of theirs behind.
TEST_F(DelayedCallTest, CancellingAmongManyObjectsTakesOnlyThatObjectsCallsInDueOrder)
{
    Texture2D* objects[4] = {owner, Produce<Texture2D>(), Produce<Texture2D>(), Produce<Texture2D>()};
    const char* const kTags[4][3] = {{"0a", "0b", "0c"}, {"1a", "1b", "1c"}, {"2a", "2b", "2c"}, {"3a", "3b", "3c"}};
    // Object o's call k is due at 1 + ((o + 2k) % 3): "0a" at 1, "0b" at 3, "0c" at 2; "1a" at 2,
    // "1b" at 1, "1c" at 3; "2a" at 3, "2b" at 2, "2c" at 1; "3a" at 1, "3b" at 3, "3c" at 2.
    Frame(0.0, 1);
    // The rounds form the outer loop, so all the "a" calls are scheduled before any "b" call. That
    // settles the order among different objects' calls with equal due times.
    for (int k = 0; k < 3; ++k)
        for (int o = 0; o < 4; ++o)
            manager->CallDelayed(Record, PPtr<Object>(objects[o]), float(1 + (o + 2 * k) % 3), Data(kTags[o][k]), 0.0f, Cleanup,
                                 kDelayedCallPerFrame);
    // A repeating call with another function on object 1, to see that its index entry follows from
    // one repetition to the next.
    manager->CallDelayed(RecordOther, PPtr<Object>(objects[1]), 1.5f, Data("1r"), 1.0f, Cleanup, kDelayedCallPerFrame);

    // Object 2's calls are due at 3, 2 and 1 in scheduling order, so the clean-ups come out in
    // reverse of it.
    manager->CancelCallDelayed(PPtr<Object>(objects[2]), Record, nullptr, nullptr);
    EXPECT_EQ((Calls{"cleanup 2c", "cleanup 2b", "cleanup 2a"}), Take());
    EXPECT_FALSE(manager->IsCallPending(PPtr<Object>(objects[2]), Record, nullptr, nullptr));
    EXPECT_TRUE(manager->IsCallPending(PPtr<Object>(objects[1]), Record, nullptr, nullptr));

    // Due at 1: "0a", "3a" (both scheduled in the first round), "1b" (the second); "1r" at 1.5,
    // again at 2.5.
    Frame(1.75, 2);
    manager->Update(kDelayedCallPerFrame);
    EXPECT_EQ((Calls{"0a", "cleanup 0a", "3a", "cleanup 3a", "1b", "cleanup 1b", "other 1r"}), Take());
    // The run at 1.5 was replaced by a new record due at 2.5, which has to be found under the same
    // object.
    EXPECT_TRUE(manager->IsCallPending(PPtr<Object>(objects[1]), RecordOther, nullptr, nullptr));

    // The object of "3b" and "3c" goes: the pass drops both, then cancelling it finds nothing.
    DestroySingleObject(objects[3]);
    // Object 1 leaves: "1a" (2), its repetition "1r" (2.5), "1c" (3).
    manager->CancelCallDelayedEither(PPtr<Object>(objects[1]), Record, RecordOther);
    EXPECT_EQ((Calls{"cleanup 1a", "cleanup 1r", "cleanup 1c"}), Take());
    // By 5.0 the rest is due: "0c" and "3c" at 2, then "0b" and "3b" at 3. Object 3 is gone, so
    // its two calls show up as clean-ups only, in their due places.
    Frame(5.0, 3);
    manager->Update(kDelayedCallPerFrame);
    EXPECT_EQ((Calls{"0c", "cleanup 0c", "cleanup 3c", "0b", "cleanup 0b", "cleanup 3b"}), Take());
    manager->CancelCallDelayed(PPtr<Object>(objects[0]), Record, nullptr, nullptr);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(0, manager->GetPendingCallCount());
    DestroySingleObject(objects[1]);
    DestroySingleObject(objects[2]);
}

// One object's calls "a" to "e" (scheduled in that order, due at 3, 1, 5, 2 and 4), cancelled one
// by one in several orders, by a filter on their tag ("-x") or by the handle of their latest
// scheduling ("~x") or of their first ("!x"): the first, the middle or the last scheduled, one
// twice, one scheduled again after its cancel ("+x", due at its own time). Each cancel cleans up
// only its own call, a handle of a call no longer pending names nothing, the others stay pending,
// and what is left runs in due order.
TEST_F(DelayedCallTest, CancellingOneOfAnObjectsCallsLeavesTheOthersInDueOrder)
{
    // The position of a tag here is its index in kDue and in the handle arrays, and the letter in
    // a step leads back to it: "+c" gives 2.
    static const char* const kTags[] = {"a", "b", "c", "d", "e"};
    const float kDue[] = {3.0f, 1.0f, 5.0f, 2.0f, 4.0f};
    struct Case
    {
        std::vector<std::string> steps;
        Calls cancelled;
        Calls ran;
    };
    // The orders exercise the slot bookkeeping of Remove. For "-e", "-a", "-c", "-b" the slots go
    // from a b c d e to a b c d, then d moves into the slot of "a" to give d b c, then d b, then
    // d. In "~b", "+b", "!b" the new call has the same due time as the first but another sequence
    // number, so the first handle misses it; in "-b", "+b", "~b" the latest handle finds it and a
    // second clean-up is logged.
    const Case kCases[] = {
        {{"-a"}, {"cleanup a"}, {"b", "d", "e", "c"}},
        {{"-c"}, {"cleanup c"}, {"b", "d", "a", "e"}},
        {{"-e"}, {"cleanup e"}, {"b", "d", "a", "c"}},
        {{"-d", "-d"}, {"cleanup d"}, {"b", "a", "e", "c"}},
        {{"-b", "+b"}, {"cleanup b"}, {"b", "d", "a", "e", "c"}},
        {{"-e", "-a", "-c", "-b"}, {"cleanup e", "cleanup a", "cleanup c", "cleanup b"}, {"d"}},
        {{"-a", "-e", "+a", "-c"}, {"cleanup a", "cleanup e", "cleanup c"}, {"b", "d", "a"}},
        {{"-a", "-b", "-c", "-d", "-e", "+c"}, {"cleanup a", "cleanup b", "cleanup c", "cleanup d", "cleanup e"}, {"c"}},
        {{"~a"}, {"cleanup a"}, {"b", "d", "e", "c"}},
        {{"~c"}, {"cleanup c"}, {"b", "d", "a", "e"}},
        {{"~e"}, {"cleanup e"}, {"b", "d", "a", "c"}},
        {{"~d", "~d", "-d"}, {"cleanup d"}, {"b", "a", "e", "c"}},
        {{"~b", "+b", "!b"}, {"cleanup b"}, {"b", "d", "a", "e", "c"}},
        {{"-b", "+b", "~b"}, {"cleanup b", "cleanup b"}, {"d", "a", "e", "c"}},
        {{"~e", "-a", "~c", "~b"}, {"cleanup e", "cleanup a", "cleanup c", "cleanup b"}, {"d"}},
    };
    for (const Case& testCase : kCases)
    {
        SCOPED_TRACE(testCase.steps.front() + " ... " + testCase.steps.back());
        // The case before left the time at 10, where every call would be scheduled later than its
        // table entry says.
        Frame(0.0, 1);
        DelayedCallHandle first[5];
        DelayedCallHandle latest[5];
        // Both arrays start out equal; a "+" step replaces the latest handle and leaves the first
        // one stale.
        for (int i = 0; i < 5; ++i)
            first[i] = latest[i] = manager->CallDelayed(Record, PPtr<Object>(owner), kDue[i], Data(kTags[i]), 0.0f, Cleanup,
                                                        kDelayedCallPerFrame);
        for (const std::string& step : testCase.steps)
        {
            const int i = step[1] - 'a';
            if (step[0] == '-')
                manager->CancelCallDelayed(PPtr<Object>(owner), Record, TagIs, Data(kTags[i]));
            else if (step[0] == '~')
                manager->CancelCall(latest[i]);
            else if (step[0] == '!')
                manager->CancelCall(first[i]);
            else
                latest[i] = manager->CallDelayed(Record, PPtr<Object>(owner), kDue[i], Data(kTags[i]), 0.0f, Cleanup,
                                                 kDelayedCallPerFrame);
        }
        EXPECT_EQ(testCase.cancelled, Take());
        EXPECT_EQ(static_cast<int>(testCase.ran.size()), manager->GetPendingCallCount());
        // Asks for each tag separately, because the right count alone could hide that the wrong
        // call was removed.
        for (int i = 0; i < 5; ++i)
        {
            const bool left = std::find(testCase.ran.begin(), testCase.ran.end(), kTags[i]) != testCase.ran.end();
            EXPECT_EQ(left, manager->IsCallPending(PPtr<Object>(owner), Record, TagIs, Data(kTags[i]))) << kTags[i];
        }
        // The latest due time is 5, so a single pass at 10 runs everything that is left.
        Frame(10.0, 2);
        manager->Update(kDelayedCallPerFrame);
        Calls ran;
        for (const std::string& call : Take())
        {
            // Drops the clean-up lines, eight characters being the length of their prefix, so that
            // only the functions' order is compared.
            if (call.compare(0, 8, "cleanup ") != 0)
                ran.push_back(call);
        }
        EXPECT_EQ(testCase.ran, ran);
        EXPECT_EQ(0, manager->GetPendingCallCount());
        // The handles of calls that ran name nothing either.
        for (int i = 0; i < 5; ++i)
            manager->CancelCall(latest[i]);
        // A default handle carries the largest sequence number, which no call in this test comes
        // near.
        manager->CancelCall(DelayedCallHandle());
        EXPECT_TRUE(Take().empty());
    }
}

// Run by the clearing, it tries to cancel a call of the same round and schedules a new on-clear
// call, the two ways a callback could upset the walk.
void CancelAndScheduleOnClear(Object* object, void*)
{
    gCalls.push_back("clearing");
    gManager->CancelCallDelayed(PPtr<Object>(object), RecordOther, nullptr, nullptr);
    gManager->CallDelayed(Record, PPtr<Object>(object), 0.0f, Data("scheduled while clearing"), 0.0f, Cleanup, kDelayedCallOnClear);
}

TEST_F(DelayedCallTest, ClearingRunsOnClearCallsAndEveryCleanUpOnceUntilNothingIsLeft)
{
    Texture2D* doomed = Produce<Texture2D>();
    Call("on clear", 1.0f, kDelayedCallOnClear | kDelayedCallPerFrame);
    Call("plain", 2.0f, kDelayedCallPerFrame);
    manager->CallDelayed(Record, PPtr<Object>(doomed), 3.0f, Data("object gone"), 0.0f, Cleanup, kDelayedCallOnClear);
    manager->CallDelayed(CancelAndScheduleOnClear, PPtr<Object>(owner), 4.0f, nullptr, 0.0f, nullptr, kDelayedCallOnClear);
    manager->CallDelayed(RecordOther, PPtr<Object>(owner), 5.0f, Data("cancelled while clearing"), 0.0f, Cleanup, kDelayedCallPerFrame);
    DestroySingleObject(doomed);

    // The first round takes all five calls in due order. "plain" lacks the on-clear bit and the
    // destroyed object's call has no object, so both only clean up. The cancel from the fourth
    // call finds nothing, as that round has left the set, and the fifth call's clean-up runs once
    // in its turn. The newly scheduled call falls to a second round.
    manager->ClearAllCalls();
    EXPECT_EQ((Calls{"on clear", "cleanup on clear", "cleanup plain", "cleanup object gone", "clearing",
                     "cleanup cancelled while clearing", "scheduled while clearing", "cleanup scheduled while clearing"}),
              Take());
    EXPECT_EQ(0, manager->GetPendingCallCount());
    // A mask with every bit set would run any due call, whatever its mode.
    manager->Update(~0);
    EXPECT_TRUE(Take().empty());
}

TEST_F(DelayedCallTest, NegativeDelaysAreDueAtOnceAndNegativeRatesRepeatOncePerPass)
{
    Frame(4.0, 1);
    // Due at 4 - 3 = 1, which is already past, so the next pass runs it.
    Call("early", -3.0f, kDelayedCallPerFrame);
    manager->Update(kDelayedCallPerFrame);
    EXPECT_EQ((Calls{"early", "cleanup early"}), Take());

    // A rate of -1 moves each repetition a second back, from 4 to 3, so it is due again already
    // but lies behind the point the pass has reached. "always" therefore runs once in every pass,
    // while "per frame" also waits for the frame count to rise.
    Call("always", 0.0f, kDelayedCallPerFrame, -1.0f);
    Call("per frame", 0.0f, kDelayedCallPerFrame | kDelayedCallNotThisFrame, -1.0f);
    Frame(4.0, 2);
    manager->Update(kDelayedCallPerFrame);
    EXPECT_EQ((Calls{"always", "per frame"}), Take());
    manager->Update(kDelayedCallPerFrame);
    EXPECT_EQ(Calls{"always"}, Take());
    Frame(4.1, 3);
    manager->Update(kDelayedCallPerFrame);
    EXPECT_EQ((Calls{"always", "per frame"}), Take());
}

TEST_F(DelayedCallTest, DelaysThatAreNotFiniteAreZeroAndARateThatIsNotANumberDoesNotRepeat)
{
    Frame(1.0, 1);
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInfinity = std::numeric_limits<float>::infinity();
    // Each of these three delays is replaced by 0 with a warning, the negative infinity too; left
    // as it was, that one would sort ahead of the others. The rate that is not a number turns off
    // the repeat without a warning, hence three and not four.
    Call("nan", kNaN, kDelayedCallPerFrame);
    Call("infinite", kInfinity, kDelayedCallPerFrame);
    Call("minus infinite", -kInfinity, kDelayedCallPerFrame);
    Call("nan rate", 0.0f, kDelayedCallPerFrame, kNaN);
    int warnings = 0;
    for (const Callback& callback : s_Callbacks)
        warnings += callback.type == LogType_Warning;
    EXPECT_EQ(3, warnings);
    manager->Update(kDelayedCallPerFrame);
    EXPECT_EQ((Calls{"nan", "cleanup nan", "infinite", "cleanup infinite", "minus infinite", "cleanup minus infinite", "nan rate",
                     "cleanup nan rate"}),
              Take());
    EXPECT_EQ(0, manager->GetPendingCallCount());
}

TEST_F(DelayedCallTest, DestroyingAnObjectAfterADelay)
{
    Texture2D* doomed = Produce<Texture2D>();
    // The ID is read now because the pointer must not be followed once the object is destroyed;
    // later checks look the ID up instead.
    const int doomedID = doomed->GetInstanceID();
    DestroyObjectDelayed(doomed, 1.0f);
    DestroyObjectDelayed(nullptr, 0.0f);
    manager->Update(kDelayedCallPerFrame);
    EXPECT_EQ(doomed, Object::IDToPointer(doomedID));
    EXPECT_EQ(1, manager->GetPendingCallCount()); // the null object's call is gone
    Frame(1.0, 1);
    // The call is due at 1.0, but an end-of-frame pass shares no bit with its mode. The per-frame
    // pass that follows destroys the object.
    manager->Update(kDelayedCallEndOfFrame);
    EXPECT_EQ(doomed, Object::IDToPointer(doomedID));
    manager->Update(kDelayedCallPerFrame);
    EXPECT_EQ(nullptr, Object::IDToPointer(doomedID));

    Texture2D* onClear = Produce<Texture2D>();
    const int onClearID = onClear->GetInstanceID();
    DestroyObjectDelayed(onClear, 100.0f);
    // The object's time is 100 seconds off, so its destruction here comes from the on-clear bit
    // alone.
    manager->ClearAllCalls();
    EXPECT_EQ(nullptr, Object::IDToPointer(onClearID));
}

TEST_F(DelayedCallTest, DestroyingTheManagerClearsItsCallsAndItsSlot)
{
    Call("on clear", 1.0f, kDelayedCallOnClear);
    Call("plain", 1.0f, kDelayedCallPerFrame);
    EXPECT_EQ(manager, GetDelayedCallManager());
    // Destruction clears the calls first: both are due at 1.0 and so keep their scheduling order,
    // and "plain" only cleans up. The pointer is then set to null so that TearDown does not
    // destroy the manager again.
    DestroySingleObject(manager);
    manager = nullptr;
    EXPECT_EQ((Calls{"on clear", "cleanup on clear", "cleanup plain"}), Take());
    EXPECT_EQ(nullptr, GetDelayedCallManager());
    DestroyObjectDelayed(owner, 0.0f); // no manager: refused and logged
    EXPECT_EQ(1u, Errors().size());
}
}
}
