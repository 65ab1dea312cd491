#include "Runtime/BaseClasses/ModuleManager.h"
#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"

namespace ObjectTests
{
namespace
{
std::vector<std::string>* gModuleLog = nullptr;
ModuleManager* gManagerUnderTest = nullptr;

void PhysicsCleanup() { gModuleLog->push_back("physics cleanup"); }
void PhysicsSetup()   { gModuleLog->push_back("physics setup"); }
void PhysicsStartupEntry(void*) { gModuleLog->push_back("physics start-up entry"); }
void RegisterPhysics()
{
    gModuleLog->push_back("register Physics");
    gManagerUnderTest->AddSetupCallback(PhysicsSetup);
    gManagerUnderTest->AddCleanupAllModulesCallback(PhysicsCleanup);
    InitCleanupRegistration(PhysicsStartupEntry, nullptr, 0);
}
void RegisterUI()
{
    gModuleLog->push_back("register UI");
    gManagerUnderTest->AddInitCallback([](ModuleManager& manager) { gModuleLog->push_back(&manager == gManagerUnderTest ? "init with manager" : "init"); });
    gManagerUnderTest->AddRegisterClassesCallback([](ClassRegistrationContext&) { gModuleLog->push_back("UI classes"); });
    gManagerUnderTest->AddRegisterICallsCallback([] { gModuleLog->push_back("UI bindings"); });
}

class ModuleManagerTest : public ObjectTest
{
protected:
    std::vector<std::string> log;
    ModuleManager manager;

    void SetUp() override
    {
        ObjectTest::SetUp();
        gModuleLog = &log;
        gManagerUnderTest = &manager;
    }
    void TearDown() override
    {
        gModuleLog = nullptr;
        gManagerUnderTest = nullptr;
        ObjectTest::TearDown();
    }
};

TEST_F(ModuleManagerTest, ModulesLoadOnceInModuleOrder)
{
    // Provided out of order: Physics (13th) after UI (3rd) in the fixed list.
    EXPECT_TRUE(manager.ProvideModule("Physics", RegisterPhysics));
    EXPECT_TRUE(manager.ProvideModule("UI", RegisterUI));
    EXPECT_FALSE(manager.IsLoaded());
    ClassRegistrationContext context;
    manager.InvokeRegisterClasses(context);
    manager.InvokeRegisterICalls();
    manager.InvokeSetup();
    manager.InvokeCleanupAllModules();
    EXPECT_TRUE(manager.IsLoaded());
    EXPECT_EQ((std::vector<std::string>{"register UI", "register Physics", "physics start-up entry", "init with manager",
                                        "UI classes", "UI bindings", "physics setup", "physics cleanup"}),
              log);
    EXPECT_FALSE(manager.ProvideModule("Audio", RegisterUI)); // too late
}

TEST_F(ModuleManagerTest, AnInvokeOfAnEmptyListOnlyLoads)
{
    manager.ProvideModule("Physics", RegisterPhysics);
    manager.InvokeRegisterICalls();
    EXPECT_EQ((std::vector<std::string>{"register Physics", "physics start-up entry"}), log);
}

// The scripting runtime starts before the class registration loads the modules: their bindings
// register once the modules load, and at once when they are loaded already.
TEST_F(ModuleManagerTest, BindingsWantedBeforeTheModulesLoadRegisterOnLoad)
{
    manager.ProvideModule("UI", RegisterUI);
    manager.RegisterICallsWhenLoaded();
    EXPECT_TRUE(log.empty());
    ClassRegistrationContext context;
    manager.InvokeRegisterClasses(context);
    EXPECT_EQ((std::vector<std::string>{"register UI", "init with manager", "UI bindings", "UI classes"}), log);
    manager.RegisterICallsWhenLoaded();
    EXPECT_EQ("UI bindings", log.back());
    EXPECT_EQ(5u, log.size());
}

TEST_F(ModuleManagerTest, TheModuleListIsFixed)
{
    EXPECT_STREQ("ClusterRenderer", ModuleManager::GetModuleName(0));
    EXPECT_STREQ("Physics", ModuleManager::GetModuleName(12));
    EXPECT_STREQ("JSONSerialize", ModuleManager::GetModuleName(23));
    EXPECT_STREQ("", ModuleManager::GetModuleName(24));
    EXPECT_FALSE(manager.ProvideModule("Networking", RegisterUI));
    EXPECT_EQ(std::vector<std::string>{"There is no module named Networking"}, Errors());
}

int gSetupCalls[65];
template<int N> void CountedSetup() { gSetupCalls[N] = static_cast<int>(gModuleLog->size()); gModuleLog->push_back(std::to_string(N)); }
template<int... N> void AddCounted(std::integer_sequence<int, N...>) { (gManagerUnderTest->AddSetupCallback(CountedSetup<N>), ...); }

TEST_F(ModuleManagerTest, TheSixtyFifthCallbackIsRefused)
{
    AddCounted(std::make_integer_sequence<int, 65>());
    EXPECT_EQ(std::vector<std::string>{"Callback registration failed. Increase kMaxCallback."}, Errors());
    manager.InvokeSetup();
    ASSERT_EQ(64u, log.size());
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(std::to_string(i), log[static_cast<size_t>(i)]);
}

TEST_F(ModuleManagerTest, TheProcessManagerRegisteredTheClassesOfTheTests)
{
    EXPECT_TRUE(ModuleManager::Get().IsLoaded()); // RegisterBuiltinClasses loaded it
    EXPECT_EQ(&ModuleManager::Get(), &ModuleManager::Get());
}
}
}
