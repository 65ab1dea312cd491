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
