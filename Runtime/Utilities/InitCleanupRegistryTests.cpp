/*
 * Tests the registry's order of calls through a journal, its fixed capacity through a death test,
 * and a RuntimeStatic object that lives between the init and cleanup passes. The fixture gives
 * each test its own registry, so those tests do not affect each other. The RuntimeStatic test uses
 * the process registry instead, so its passes also run whatever else the test program has
 * registered there.
 */
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/RuntimeStatic.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
    // Records the calls of registry functions; user data is a Step.
    struct Journal
    {
        std::vector<std::string> calls;
    };

    struct Step
    {
        Journal* journal;
        std::string name;
        InitCleanupRegistry* registry = nullptr;
        Step* addOnInit = nullptr;
    };

    void RecordInit(void* data)
    {
        Step& step = *static_cast<Step*>(data);
        step.journal->calls.push_back("init " + step.name);
        // The new entry's order of -5 is below the others', yet it is appended behind them and is
        // not sorted until a later pass.
        if (step.addOnInit != nullptr)
            step.registry->Add(RecordInit, nullptr, -5, step.addOnInit);
    }

    void RecordCleanup(void* data)
    {
        Step& step = *static_cast<Step*>(data);
        step.journal->calls.push_back("cleanup " + step.name);
    }

    class InitCleanupRegistryTest : public ::testing::Test
    {
    protected:
        Step& MakeStep(const std::string& name)
        {
            // Each Step is allocated separately because the registry keeps its raw address, which
            // must survive growth of the vector.
            m_Steps.push_back(std::make_unique<Step>(Step{&m_Journal, name}));
            return *m_Steps.back();
        }
        void Add(const std::string& name, int order, bool withInit = true)
        {
            m_Registry->Add(withInit ? RecordInit : nullptr, RecordCleanup, order, &MakeStep(name));
        }

        std::unique_ptr<InitCleanupRegistry> m_Registry = std::make_unique<InitCleanupRegistry>();
        Journal m_Journal;
        std::vector<std::unique_ptr<Step>> m_Steps;
    };
}

TEST_F(InitCleanupRegistryTest, InitsRunByOrderAndCleanupsInReverse)
{
    Add("one", 1);
    Add("minus", -1);
    Add("zero", 0);
    m_Registry->ExecuteInitializations();
    m_Registry->ExecuteCleanups();
    EXPECT_EQ((std::vector<std::string>{"init minus", "init zero", "init one", "cleanup one", "cleanup zero",
                                        "cleanup minus"}),
              m_Journal.calls);
}

TEST_F(InitCleanupRegistryTest, SecondPassRunsOnlyNewEntriesAndResortsTheTable)
{
    Add("a", 0);
    m_Registry->ExecuteInitializations();
    Add("late", -1);
    m_Registry->ExecuteInitializations();
    m_Registry->ExecuteCleanups();
    // The second pass sorts "late" (-1) ahead of "a" (0); the initialized flag moves with its
    // entry, so "a" does not run again. Cleanups follow the sorted table backwards, not the order
    // in which the inits ran.
    EXPECT_EQ((std::vector<std::string>{"init a", "init late", "cleanup a", "cleanup late"}), m_Journal.calls);
}

TEST_F(InitCleanupRegistryTest, EntryAddedByAnInitRunsInTheSamePass)
{
    Step& added = MakeStep("added");
    Step& adder = MakeStep("adder");
    adder.registry = m_Registry.get();
    adder.addOnInit = &added;
    m_Registry->Add(RecordInit, nullptr, 0, &adder);
    Add("b", 1);
    m_Registry->ExecuteInitializations();
    // The entry lands at index 2 during the pass, and the loop reaches it because it compares with
    // the current count each time.
    EXPECT_EQ((std::vector<std::string>{"init adder", "init b", "init added"}), m_Journal.calls);
    EXPECT_EQ(3, m_Registry->GetCount());
}

TEST_F(InitCleanupRegistryTest, EntryWithoutInitStillCleansUp)
{
    Add("cleanupOnly", 0, false);
    m_Registry->ExecuteInitializations();
    m_Registry->ExecuteCleanups();
    // A null init is skipped, but cleanup does not depend on an init having run.
    EXPECT_EQ((std::vector<std::string>{"cleanup cleanupOnly"}), m_Journal.calls);
}

TEST(InitCleanupRegistryDeathTest, The351stRegistrationEndsTheProcessWithMinusOne)
{
    auto fill = [] {
        static InitCleanupRegistry registry;
        for (int i = 0; i < InitCleanupRegistry::kMaxEntries; ++i)
            registry.Add(nullptr, nullptr, 0, nullptr);
        std::fprintf(stderr, "table full\n");
        registry.Add(nullptr, nullptr, 0, nullptr);
        std::fprintf(stderr, "survived\n");
    };
    // Exit code -1 is seen as 255, its low 8 bits. The pattern's closing $ demands that nothing
    // follows "table full", so "survived" must not appear.
    EXPECT_EXIT(fill(), ::testing::ExitedWithCode(255), "table full\n$");
}

namespace
{
    // Counts its constructions and destructions, so a repeated pass that builds or destroys twice
    // is noticed.
    struct Counted
    {
        Counted() { ++constructed; }
        ~Counted() { ++destroyed; }
        int value = 7;
        static int constructed;
        static int destroyed;
    };
    int Counted::constructed = 0;
    int Counted::destroyed = 0;
}

static RuntimeStatic<Counted> gHolder(kMemUtility, "AreaNameThatIsLongerThanThirtyTwoCharacters");

TEST(RuntimeStatic, CreatedByTheInitPassAndDestroyedByTheCleanupPass)
{
    // The 43-character name is cut to 31 characters.
    EXPECT_EQ(31u, std::strlen(gHolder.GetAreaName()));
    EXPECT_STREQ("", gHolder.GetObjectName());
    EXPECT_EQ(nullptr, gHolder.Get());

    ExecuteInitializations();
    Counted* first = gHolder.Get();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(first) % 16);
    EXPECT_EQ(7, gHolder->value);
    // Called directly because the registry would skip an entry already initialized; Create itself
    // must also leave an existing object alone.
    RuntimeStatic<Counted>::Create(&gHolder);
    EXPECT_EQ(first, gHolder.Get()) << "a second pass keeps the first object";
    EXPECT_EQ(1, Counted::constructed);

    ExecuteCleanups();
    EXPECT_EQ(nullptr, gHolder.Get());
    EXPECT_EQ(1, Counted::destroyed);
    // The registry keeps no record of cleanups done, so a second pass calls them all again and
    // each must tolerate that.
    ExecuteCleanups();
    EXPECT_EQ(1, Counted::destroyed) << "destroying a null object does nothing";
}
