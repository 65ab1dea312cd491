#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"

#include <cstdio>
#include <deque>
#include <string>
#include <thread>

namespace ObjectTests
{
namespace
{
class ClassRegistryTest : public ObjectTest
{
};

TEST_F(ClassRegistryTest, DerivationIsOneBitPerPair)
{
    struct Case
    {
        int derived;
        int base;
        bool expected;
    };
    const Case cases[] = {
        {28, 28, true},  {28, 130, true},  {28, 0, true},    {130, 28, false}, {20, 2, true},
        {20, 130, false}, {0, 0, true},    {7, 7, false},    {327, 0, false},  {-1, 0, false},
        {28, 327, false}, {152, 237, true}, {152, 27, true}, {89, 28, true},   {9, 18, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Object::IsDerivedFromClassID(c.derived, c.base)) << c.derived << " from " << c.base;
    EXPECT_EQ(327, Object::GetMaxClassID());
    EXPECT_TRUE(Object::IsValidClassID(326));
    EXPECT_FALSE(Object::IsValidClassID(327));
    EXPECT_FALSE(Object::IsValidClassID(-1));
}

TEST_F(ClassRegistryTest, FindAllDerivedClassesListsInClassIDOrder)
{
    dynamic_array<int> concrete(kMemTempAlloc);
    Object::FindAllDerivedClasses(27, concrete, true);
    EXPECT_EQ((std::vector<int>{28, 84, 89, 117, 152, 158, 171, 186}), std::vector<int>(concrete.begin(), concrete.end()));

    dynamic_array<int> all(kMemTempAlloc);
    all.push_back(-5); // appended after what the caller had
    Object::FindAllDerivedClasses(27, all, false);
    EXPECT_EQ((std::vector<int>{-5, 27, 28, 84, 89, 117, 152, 158, 171, 186, 237}), std::vector<int>(all.begin(), all.end()));
}

TEST_F(ClassRegistryTest, NameQueries)
{
    EXPECT_EQ(-1, Object::StringToClassID("camera"));
    EXPECT_EQ(20, Object::StringToClassID("Camera"));
    EXPECT_EQ(20, Object::StringToClassIDCaseInsensitive(TolvaStr("camera")));
    EXPECT_EQ(130, Object::StringToClassIDCaseInsensitive(TolvaStr("NAMEDOBJECT")));
    EXPECT_EQ(-1, Object::StringToClassIDCaseInsensitive(TolvaStr("Cameras")));
    EXPECT_EQ(-1, Object::StringToClassID(TolvaStr("")));
    EXPECT_STREQ("", Object::ClassIDToString(7));
    EXPECT_STREQ("Texture2D", Object::ClassIDToString(28));
    EXPECT_STREQ("Object", Object::ClassIDToString(0));
}

// Names are matched by their text, wherever it is held, and whole.
TEST_F(ClassRegistryTest, NamesAreFoundByTheirTextAlone)
{
    struct Case { const char* name; int classID; };
    const Case cases[] = {
        { "Transform", 4 }, { "Texture2D", 28 }, { "Camera", 20 }, { "GameObject", 1 }, { "Object", 0 },
        { "Transfor", -1 }, { "Transform ", -1 }, { "transform", -1 }, { "Texture2", -1 },
    };
    for (const Case& c : cases)
    {
        char copy[32];
        std::snprintf(copy, sizeof(copy), "%s", c.name);
        EXPECT_EQ(c.classID, Object::StringToClassID(copy)) << c.name;
    }
    // The registered text itself, as the registry hands it out, by turns with a copy of another name.
    for (int classID : {4, 28, 4, 1, 1, 20})
    {
        EXPECT_EQ(classID, Object::StringToClassID(Object::ClassIDToString(classID))) << classID;
        EXPECT_EQ(28, Object::StringToClassID(std::string("Texture2D").c_str())) << classID;
    }
    EXPECT_EQ(-1, Object::StringToClassID(static_cast<const char*>(nullptr)));
}

TEST_F(ClassRegistryTest, RecordsAndMarks)
{
    EXPECT_EQ(0, Object::GetSuperClassID(0));
    EXPECT_EQ(0, Object::GetSuperClassID(9));
    EXPECT_EQ(0, Object::GetSuperClassID(7));
    EXPECT_EQ(27, Object::GetSuperClassID(28));
    EXPECT_TRUE(Object::IsClassIDSealed(20));
    EXPECT_FALSE(Object::IsClassIDSealed(28));
    EXPECT_FALSE(Object::IsClassIDSealed(7));
    const Object::RTTI* texture = Object::ClassIDToRTTI(28);
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(static_cast<int>(sizeof(Texture2D)), texture->size);
    EXPECT_FALSE(texture->isAbstract);
    EXPECT_EQ(Object::ClassIDToRTTI(27), texture->base);
    EXPECT_TRUE(Object::ClassIDToRTTI(27)->isAbstract);
    EXPECT_EQ(nullptr, Object::ClassIDToRTTI(0)->base);
    EXPECT_EQ(nullptr, Object::ClassIDToRTTI(7));

    EXPECT_FALSE(Object::IsClassIDDeprecated(148));
    Object::MarkDeprecated(148);
    EXPECT_TRUE(Object::IsClassIDDeprecated(148));
    Object::MarkDeprecated(7); // unregistered: nothing
    EXPECT_FALSE(Object::IsClassIDDeprecated(7));
}

TEST_F(ClassRegistryTest, SecondRegistrationChangesNothing)
{
    Object::RegisterClassA(28, 130, "Impostor", 1, nullptr, true, true);
    EXPECT_STREQ("Texture2D", Object::ClassIDToString(28));
    EXPECT_EQ(-1, Object::StringToClassID("Impostor"));
    EXPECT_FALSE(Object::ClassIDToRTTI(28)->isAbstract);
}

TEST_F(ClassRegistryTest, LateRegistrationJoinsTheMapsButNotTheDerivationMap)
{
    // An ID no other test of the process registers: the registry keeps it for the rest of the run.
    Object::RegisterClassA(321, 27, "LateTexture", 8, nullptr, false, false);
    EXPECT_EQ(321, Object::StringToClassID("LateTexture"));
    EXPECT_EQ(27, Object::GetSuperClassID(321));
    EXPECT_FALSE(Object::IsDerivedFromClassID(321, 27));
}

// A name found before is found again under the class ID it has now: registered again under
// another ID, the name takes the later one on every thread; a look-up of another name between
// changes neither answer.
TEST_F(ClassRegistryTest, ANameFoundBeforeFollowsALaterRegistration)
{
    // The registry keeps what a test registers for the rest of the run: each run of this test
    // takes IDs and a name of its own, above every engine class and outside every derivation.
    // The registry does not copy the names: they stay here while it runs.
    static std::deque<std::string> names;
    const int first = 9000 + 2 * static_cast<int>(names.size());
    names.push_back("Relabelled" + std::to_string(names.size()));
    const std::string& name = names.back();
    Object::RegisterClassA(first, -1, name.c_str(), 8, nullptr, false, false);
    EXPECT_EQ(first, Object::StringToClassID(name.c_str()));
    EXPECT_EQ(first, Object::StringToClassID(name.c_str()));
    int elsewhere = 0;
    std::thread([&] { elsewhere = Object::StringToClassID(name.c_str()); }).join();
    EXPECT_EQ(first, elsewhere);

    Object::RegisterClassA(first + 1, -1, name.c_str(), 8, nullptr, false, false);
    EXPECT_EQ(first + 1, Object::StringToClassID(name.c_str()));
    std::thread([&] { elsewhere = Object::StringToClassID(name.c_str()); }).join();
    EXPECT_EQ(first + 1, elsewhere);
    EXPECT_EQ(4, Object::StringToClassID("Transform"));
    EXPECT_EQ(first + 1, Object::StringToClassID(name.c_str()));
    EXPECT_EQ(-1, Object::StringToClassID("Relabelled"));   // a prefix of every such name
    EXPECT_EQ(first + 1, Object::StringToClassID(name.c_str()));
    EXPECT_EQ(-1, Object::StringToClassID((name + "x").c_str()));
}

TEST_F(ClassRegistryTest, DuplicateCallbackRegistrationIsReportedAndReplaces)
{
    static int calls = 0;
    calls = 0;
    RegisterInitializeClassCallback(250, [] { calls += 1; }, nullptr, nullptr, nullptr);
    EXPECT_TRUE(Errors().empty());
    RegisterInitializeClassCallback(250, [] { calls += 10; }, nullptr, nullptr, nullptr);
    EXPECT_EQ(std::vector<std::string>{"ClassID: 250 is already registered. ClassID's have to be unique"}, Errors());
    Object::InitializeAllClasses();
    EXPECT_EQ(10, calls);
}

TEST_F(ClassRegistryTest, AClassRegisteringItsOwnCallbacksAgainIsNoError)
{
    // The engine's start-up registers the classes again when something in the process did before.
    static int calls = 0;
    calls = 0;
    const ClassCallbackFunction registerClass = [] { calls += 1; };
    RegisterInitializeClassCallback(251, registerClass, nullptr, nullptr, nullptr);
    RegisterInitializeClassCallback(251, registerClass, nullptr, nullptr, nullptr);
    EXPECT_TRUE(Errors().empty());
    Object::InitializeAllClasses();
    EXPECT_EQ(1, calls);
}

TEST_F(ClassRegistryTest, InitializeCallbacksRunOnlyForClassesThatDeclareThem)
{
    Texture2D::initializeCount = 0;
    Texture2D::postInitializeCount = 0;
    Object::CallInitializeClass();
    EXPECT_EQ(1, Texture2D::initializeCount);
    EXPECT_EQ(0, Texture2D::postInitializeCount);
    Object::CallPostInitializeClass();
    EXPECT_EQ(1, Texture2D::postInitializeCount);
    EXPECT_EQ(1, Texture2D::initializeCount); // RenderTexture inherits it but does not declare it
}

TEST_F(ClassRegistryTest, ProduceOfAbstractOrUnknownClassesGivesNull)
{
    const int before = Object::GetLoadedObjectCount();
    EXPECT_EQ(nullptr, Object::Produce(27, 0, kMemBaseObject, kObjectCreateDefault));
    EXPECT_EQ(nullptr, Object::Produce(130, 0, kMemBaseObject, kObjectCreateDefault));
    EXPECT_EQ(nullptr, Object::Produce(0, 0, kMemBaseObject, kObjectCreateDefault));
    EXPECT_EQ(nullptr, Object::Produce(7, 0, kMemBaseObject, kObjectCreateDefault));
    EXPECT_EQ(nullptr, Object::Produce(20, 0, kMemBaseObject, kObjectCreateDefault)); // registered without a factory
    EXPECT_EQ(before, Object::GetLoadedObjectCount());
    EXPECT_TRUE(statistics.calls.empty());
}

TEST_F(ClassRegistryTest, ProduceRegistersByCreationMode)
{
    Object* fresh = Object::Produce(28, 0, kMemBaseObject, kObjectCreateDefault);
    ASSERT_NE(nullptr, fresh);
    EXPECT_LT(fresh->GetInstanceID(), 0);
    EXPECT_EQ(28, fresh->GetClassID());
    EXPECT_EQ(fresh, Object::IDToPointer(fresh->GetInstanceID()));

    Object* loaded = Object::Produce(84, 1000, kMemBaseObject, kObjectCreateDefault);
    EXPECT_EQ(1000, loaded->GetInstanceID());
    EXPECT_EQ(84, loaded->GetClassID());
    EXPECT_EQ(loaded, Object::IDToPointer(1000));

    Object* threaded = Object::Produce(84, 1002, kMemBaseObject, kObjectCreateFromLoadingThread);
    EXPECT_EQ(1002, threaded->GetInstanceID());
    EXPECT_EQ(84, threaded->GetClassID());
    EXPECT_EQ(nullptr, Object::IDToPointer(1002)); // the loader registers it later
    Object::RegisterInstanceID(threaded);
    EXPECT_EQ(threaded, Object::IDToPointer(1002));

    AcquireObjectCreationLock();
    Object* locked = Object::Produce(28, 0, kMemBaseObject, kObjectCreateLockHeld);
    Object* lockedWithID = Object::Produce(28, 1004, kMemBaseObject, kObjectCreateLockHeld);
    ReleaseObjectCreationLock();
    EXPECT_EQ(locked, Object::IDToPointer(locked->GetInstanceID()));
    EXPECT_EQ(lockedWithID, Object::IDToPointer(1004));
    EXPECT_EQ(28, lockedWithID->GetClassID());

    EXPECT_EQ(5u, statistics.calls.size());
    for (Object* object : {fresh, loaded, threaded, locked, lockedWithID})
        DestroySingleObject(object);
    EXPECT_EQ(0, Object::GetLoadedObjectCount());
}
}
}

namespace ObjectTests
{
namespace
{
std::vector<int>* gCleanups = nullptr;

TEST_F(ClassRegistryTest, CleanupRunsEveryCleanupInTableOrderThenStartsAFreshTable)
{
    std::vector<int> cleanups;
    gCleanups = &cleanups;
    RegisterInitializeClassCallback(260, nullptr, nullptr, nullptr, [] { gCleanups->push_back(260); });
    RegisterInitializeClassCallback(240, nullptr, nullptr, nullptr, [] { gCleanups->push_back(240); });
    Object::CleanupAllClasses();
    EXPECT_EQ((std::vector<int>{240, 260}), cleanups);

    Object::CleanupAllClasses(); // the table is gone: nothing runs twice
    EXPECT_EQ(2u, cleanups.size());
    RegisterInitializeClassCallback(260, nullptr, nullptr, nullptr, nullptr); // a fresh table: no duplicate
    EXPECT_TRUE(Errors().empty());
    EXPECT_STREQ("Texture2D", Object::ClassIDToString(28)); // the registry itself stays
    gCleanups = nullptr;

    // Later tests of the same process find the classes' callbacks again.
    Texture2D::RegisterClassCallbacks();
    RenderTexture::RegisterClassCallbacks();
    TrackedObject::RegisterClassCallbacks();
}
}
}
