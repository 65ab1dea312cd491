/*
 * Checks a lone operation, with no manager and no preload thread. Immediate completion must leave
 * it done at full progress with nothing in the journal, and the plain priority setter must keep a
 * negative number that the script-facing setter turns into 0 with a logged error.
 */
#include "Runtime/Preload/TestFixtures/PreloadTestSupport.h"
#include "Runtime/Serialize/Persistence/TestFixtures/PersistenceTestSupport.h"

namespace
{
using namespace PreloadTests;

class PreloadManagerOperationTest : public LogCapture
{
protected:
    Journal m_Journal;
    FakeOperation* m_Operation = nullptr;

    void SetUp() override
    {
        LogCapture::SetUp();
        m_Operation = TOLVA_NEW(FakeOperation, kMemDefault)("op", m_Journal);
    }
    void TearDown() override
    {
        // No test here queues the operation, so this gives back the reference from its creation.
        m_Operation->Release();
        LogCapture::TearDown();
    }
};

TEST_F(PreloadManagerOperationTest, CompletingImmediatelyMakesItDoneWithFullProgress)
{
    EXPECT_FALSE(m_Operation->IsDone());
    EXPECT_EQ(0.0f, m_Operation->GetProgress());
    m_Operation->CompleteImmediately();
    EXPECT_TRUE(m_Operation->IsDone());
    EXPECT_EQ(1.0f, m_Operation->GetProgress());
    EXPECT_TRUE(m_Journal.Take().empty()) << "nothing is performed or integrated";
}

TEST_F(PreloadManagerOperationTest, ThePriorityStoresAnyValueAndTheScriptSetterRefusesNegatives)
{
    m_Operation->SetPriority(-3);
    EXPECT_EQ(-3, m_Operation->GetPriority());
    SetAsyncOperationPriorityFromScript(*m_Operation, 7);
    EXPECT_EQ(7, m_Operation->GetPriority());
    EXPECT_TRUE(s_Console.empty());
    // The 7 set before doesn't survive the refusal: the stored priority becomes 0, not the
    // previous value.
    SetAsyncOperationPriorityFromScript(*m_Operation, -5);
    EXPECT_EQ(0, m_Operation->GetPriority());
    ASSERT_EQ(1u, s_Console.size());
    EXPECT_EQ(LogType_Error, s_Console[0].type);
    EXPECT_EQ(0u, s_Console[0].text.find("Priority can't be set to negative value")) << s_Console[0].text;
}
}
