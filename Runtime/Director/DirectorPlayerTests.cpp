#include "Runtime/Director/DirectorPlayer.h"

#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/Director/Playable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The least concrete director player: its managers are the test's business.
class TestDirector : public DirectorPlayer
{
    TOLVA_DECLARE_OBJECT_CLASS(TestDirector, DirectorPlayer, 95, kObjectClassNoFlags)
    TestDirector(MemLabelId label, ObjectCreationMode mode) : DirectorPlayer(label, mode) {}
    void AddToManager() override {}
    void RemoveFromManager() override {}

protected:
    ~TestDirector() override {}
};

void AddTestDirectorRegistration(void*)
{
    AddCoreClassRegistration(&TestDirector::RegisterClassCallbacks);
}

InitCleanupRegistration gTestDirectorRegistration(AddTestDirectorRegistration, nullptr);

// Records each visit as "name(second,context,first,third)".
class RecordingPlayable : public Playable
{
public:
    RecordingPlayable(const char* name, std::vector<std::string>& log) : m_Name(name), m_Log(log) {}
    bool ProcessGraphVisit(double second, void* context, double first, double third) override
    {
        m_Log.push_back(m_Name + "(" + std::to_string(static_cast<int>(second)) + "," +
                        static_cast<const char*>(context) + "," + std::to_string(static_cast<int>(first)) + "," +
                        std::to_string(static_cast<int>(third)) + ")");
        return true;
    }

private:
    std::string m_Name;
    std::vector<std::string>& m_Log;
};

TestDirector* MakeDirector()
{
    return static_cast<TestDirector*>(Object::Produce(95, 0, kMemBaseObject, kObjectCreateDefault));
}
} // namespace

TEST(DirectorPlayer, IsRegisteredAsAnAbstractBehaviour)
{
    EXPECT_TRUE(DirectorPlayer::IsAbstract());
    EXPECT_EQ(320, DirectorPlayer::GetClassIDStatic());
    EXPECT_STREQ("DirectorPlayer", DirectorPlayer::GetClassStringStatic());
    EXPECT_EQ(nullptr, Object::Produce(320, 0, kMemBaseObject, kObjectCreateDefault));
    EXPECT_TRUE(Object::IsDerivedFromClassID(320, 8));
    EXPECT_TRUE(Object::IsDerivedFromClassID(95, 320));
}

TEST(DirectorPlayer, StartsEnabledOutsideTheManagersWithoutAController)
{
    TestDirector* director = MakeDirector();
    ASSERT_NE(nullptr, director);
    EXPECT_TRUE(director->GetEnabled());
    EXPECT_FALSE(director->IsAddedToManager());
    EXPECT_EQ(nullptr, director->GetPlayableController());
    DestroySingleObject(director);
}

TEST(DirectorPlayer, PlayReplacesTheControllerAndReleaseDeletesIt)
{
    std::vector<std::string> log;
    RecordingPlayable first("first", log);
    RecordingPlayable second("second", log);
    TestDirector* director = MakeDirector();
    director->Play(first);
    ASSERT_NE(nullptr, director->GetPlayableController());
    EXPECT_EQ(&first, director->GetPlayableController()->GetRoot());
    director->Play(second);
    EXPECT_EQ(&second, director->GetPlayableController()->GetRoot());
    director->ReleaseController();
    EXPECT_EQ(nullptr, director->GetPlayableController());
    director->UpdateGraph(const_cast<char*>("ctx"), 1, 2);
    EXPECT_TRUE(log.empty());
    // Destroyed while driving: its cleanup deletes the controller (the leak check would see it).
    director->Play(first);
    DestroySingleObject(director);
}

// The update walks with (x, y, 0); each visited playable is called with (y, context, x, 0),
// the root the same way as its inputs, and inputs of weight 0 are not visited.
TEST(DirectorPlayer, UpdateForwardsEachVisitedPlayableWithTheSecondValueFirst)
{
    std::vector<std::string> log;
    RecordingPlayable root("root", log);
    RecordingPlayable mixed("mixed", log);
    RecordingPlayable silent("silent", log);
    RecordingPlayable leaf("leaf", log);
    root.AddInput(&mixed, 0.5f);
    root.AddInput(&silent, 0.0f);
    mixed.AddInput(&leaf, 1.0f);
    mixed.AddInput(&root, 1.0f);   // a cycle back to the root is not followed
    TestDirector* director = MakeDirector();
    director->Play(root);
    char context[] = "ctx";
    director->UpdateGraph(context, 7, 9);
    const std::vector<std::string> expected = { "root(9,ctx,7,0)", "mixed(9,ctx,7,0)", "leaf(9,ctx,7,0)" };
    EXPECT_EQ(expected, log);
    DestroySingleObject(director);
}

TEST(DirectorPlayer, ForwarderIgnoresTheParentAndPassesTheResultBack)
{
    std::vector<std::string> log;
    RecordingPlayable child("child", log);
    RecordingPlayable parent("parent", log);
    char context[] = "c";
    EXPECT_TRUE(ForwardPlayableVisit(context, child, nullptr, 1, 2, 3));
    EXPECT_TRUE(ForwardPlayableVisit(context, child, &parent, 1, 2, 3));
    EXPECT_EQ((std::vector<std::string>{ "child(2,c,1,3)", "child(2,c,1,3)" }), log);

}

namespace
{
// Records the visits handed to scripts and the handles released.
class RecordingScripting : public PlayableScripting
{
public:
    bool ProcessGraphVisit(Playable& playable, double second, void*, double first, double third) override
    {
        visits.push_back({ static_cast<double>(playable.GetScriptHandle()), second, first, third });
        return true;
    }
    void ReleaseScriptHandle(uint32_t handle) override { released.push_back(handle); }

    std::vector<std::vector<double>> visits;
    std::vector<uint32_t> released;
};
} // namespace

// The base playable's reaction goes to its script object through the installed scripting; a
// playable without one, or with no scripting installed, reacts with false. The playable releases
// its handle when it is replaced and when the playable goes.
TEST(DirectorPlayer, BasePlayableHandsTheVisitToItsScriptObject)
{
    RecordingScripting scripting;
    char context[] = "c";
    {
        Playable plain;
        EXPECT_FALSE(ForwardPlayableVisit(context, plain, nullptr, 1, 2, 3));
        plain.SetScriptHandle(41);
        EXPECT_FALSE(ForwardPlayableVisit(context, plain, nullptr, 1, 2, 3)) << "no scripting installed";
        plain.SetScriptHandle(0);

        SetPlayableScripting(&scripting);
        EXPECT_FALSE(ForwardPlayableVisit(context, plain, nullptr, 1, 2, 3)) << "no script object";
        EXPECT_TRUE(scripting.visits.empty());
        plain.SetScriptHandle(7);
        EXPECT_TRUE(ForwardPlayableVisit(context, plain, nullptr, 1, 2, 3));
        plain.SetScriptHandle(8);
        EXPECT_TRUE(ForwardPlayableVisit(context, plain, nullptr, 4, 5, 6));
    }
    SetPlayableScripting(nullptr);
    EXPECT_EQ((std::vector<std::vector<double>>{ { 7, 2, 1, 3 }, { 8, 5, 4, 6 } }), scripting.visits);
    EXPECT_EQ((std::vector<uint32_t>{ 7, 8 }), scripting.released);
}

// The time lives in the controller: none before a play, reset by each play and gone with a stop.
// A play takes the player's time-update mode of the moment and owns the custom data's handle,
// released when the controller goes (stop, a later play, the player's end).
TEST(DirectorPlayer, PlayTakesTheModeAndTheCustomDataWhichAStopLetsGo)
{
    RecordingScripting scripting;
    SetPlayableScripting(&scripting);
    std::vector<std::string> log;
    RecordingPlayable root("root", log);
    TestDirector* director = MakeDirector();
    EXPECT_EQ(1, director->GetTimeUpdateMode());
    director->SetTime(4.0);
    EXPECT_EQ(0.0, director->GetTime()) << "nothing plays";

    director->SetTimeUpdateMode(2);
    director->Play(&root, 21);
    ASSERT_NE(nullptr, director->GetPlayableController());
    EXPECT_EQ(2, director->GetPlayableController()->GetTimeUpdateMode());
    EXPECT_EQ(21u, director->GetPlayableController()->GetCustomDataHandle());
    director->SetTime(2.5);
    EXPECT_EQ(2.5, director->GetTime());

    director->SetTimeUpdateMode(3);
    director->Play(nullptr, 22);
    EXPECT_EQ((std::vector<uint32_t>{ 21 }), scripting.released) << "the earlier play's data let go";
    EXPECT_EQ(nullptr, director->GetPlayableController()->GetRoot());
    EXPECT_EQ(3, director->GetPlayableController()->GetTimeUpdateMode());
    EXPECT_EQ(0.0, director->GetTime()) << "a new play starts at 0";
    director->UpdateGraph(const_cast<char*>("ctx"), 1, 2);
    EXPECT_TRUE(log.empty()) << "a play of no graph visits nothing";

    director->Stop();
    EXPECT_EQ(nullptr, director->GetPlayableController());
    EXPECT_EQ((std::vector<uint32_t>{ 21, 22 }), scripting.released);
    director->Stop();

    director->Play(&root, 0);
    DestroySingleObject(director);
    EXPECT_EQ((std::vector<uint32_t>{ 21, 22 }), scripting.released) << "no data, no handle to let go";
    SetPlayableScripting(nullptr);
}
