#include "Runtime/IMGUI/DevelopmentConsole.h"

#include "Runtime/IMGUI/GUIStyleMeasures.h"
#include "Runtime/IMGUI/TestFixtures/IMGUITestSupport.h"

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace
{
// The console of the module, hooked to the real log, drawn on a 320 x 240 screen with the bitmap
// test font (lines 12 high). A one-line entry is then 12 + 3 + 3 = 18 high and the title 12 + 4 + 4
// = 20, so the panel's bottom edge stands at 240 - 6 = 234, the newest line's top at 216, the one
// before at 198, and so on; "Clear" covers (160, 184, 70, 20) and "Close" (160, 209, 70, 20).
class DevelopmentConsoleTest : public IMGUITest
{
protected:
    void SetUp() override
    {
        IMGUITest::SetUp();
        m_Font = NewBitmapTestFont();
        SetGUIStyleDefaultFont(m_Font.get());
        CreateDevelopmentConsole();
        m_Console = GetDevelopmentConsole();
    }
    void TearDown() override
    {
        DestroyDevelopmentConsole();
        SetGUIStyleDefaultFont(nullptr);
        m_Font.reset();
        IMGUITest::TearDown();
    }

    // One event through the console; true when it used the event.
    bool Draw(int type = InputEvent::kRepaint, const Vector2f& mouse = Vector2f(0, 0))
    {
        SetEvent(type, mouse);
        return m_Console->DoGUI(*m_State, 320.0f, 240.0f);
    }
    // A press and a release at the point, as a click reaches the console.
    void Click(float x, float y)
    {
        Draw(InputEvent::kLayout);
        Draw(InputEvent::kMouseDown, Vector2f(x, y));
        Draw(InputEvent::kLayout);
        Draw(InputEvent::kMouseUp, Vector2f(x, y));
    }
    std::vector<std::string> ShownMessages() const
    {
        std::vector<std::string> messages;
        for (const DevelopmentConsole::Entry& entry : m_Console->GetShownEntries())
        {
            const int length = entry.messageLength < 0 ? -entry.messageLength : entry.messageLength;
            messages.emplace_back(entry.text.begin(), entry.text.begin() + length);
        }
        return messages;
    }

    FontPtr m_Font;
    DevelopmentConsole* m_Console = nullptr;
};

TEST_F(DevelopmentConsoleTest, OnlyErrorsAssertsAndExceptionsAreTaken)
{
    struct Case
    {
        int mode;
        bool taken;
    };
    const Case cases[] = {
        {kLogModeError, true}, {kLogModeAssert, true}, {kLogModeException, true}, {kLogModeWarning, false}, {kLogModeLog, false},
    };
    for (const Case& c : cases)
    {
        m_Console->Clear();
        Draw();
        DebugStringToFile("a", 0, __FILE__, __LINE__, c.mode);
        EXPECT_EQ(c.taken, m_Console->IsVisible()) << "mode " << c.mode;
        Draw();
        EXPECT_EQ(c.taken ? 1u : 0u, m_Console->GetShownEntries().size()) << "mode " << c.mode;
    }
}

TEST_F(DevelopmentConsoleTest, TheTenNewestStayWhetherTheyWaitedOrWereShown)
{
    // All twelve logged before a draw overflow the waiting entries; six drawn and then six more
    // overflow the shown ones.
    for (int drawAfter : {12, 6})
    {
        m_Console->Clear();
        Draw();
        for (int i = 1; i <= 12; ++i)
        {
            m_Console->AddMessage(("e" + std::to_string(i)).c_str(), "", LogType_Error);
            if (i == drawAfter)
                Draw();
        }
        Draw();
        std::vector<std::string> expected;
        for (int i = 3; i <= 12; ++i)
            expected.push_back("e" + std::to_string(i));
        EXPECT_EQ(expected, ShownMessages()) << "drawn after " << drawAfter;
    }
}

TEST_F(DevelopmentConsoleTest, AClickOnALineShowsItsTraceAndAnotherHidesIt)
{
    m_Console->AddMessage("a", "b", LogType_Error);
    m_Console->AddMessage("b", "a", LogType_Exception);
    m_Console->AddMessage("ab", "ba", LogType_Assert);
    Draw();
    struct Case
    {
        float y;
        int expanded;     // index in the shown list, oldest first; -1 for none
    };
    // Lines from the newest at 216..234 up: the second newest at 198, the oldest at 180.
    const Case cases[] = {{225, 2}, {200, 1}, {190, 0}, {178, -1}};
    for (const Case& c : cases)
    {
        Click(30, c.y);
        Draw();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(i == c.expanded, m_Console->GetShownEntries()[i].messageLength < 0) << "click at " << c.y << ", entry " << i;
        if (c.expanded >= 0)
        {
            // The whole text is one line more, 30 high, and still under the point (the lines
            // above move up); a second click there folds it again.
            EXPECT_FLOAT_EQ(30.0f, m_Console->GetShownEntries()[c.expanded].height);
            Click(30, c.y);
            Draw();
            EXPECT_GT(m_Console->GetShownEntries()[c.expanded].messageLength, 0) << "click at " << c.y;
            EXPECT_FLOAT_EQ(18.0f, m_Console->GetShownEntries()[c.expanded].height);
        }
    }
}

TEST_F(DevelopmentConsoleTest, AMessageIsCutJustBeforeItsTrace)
{
    // "é€" and a character beyond the basic plane: 1 + 1 + 2 UTF-16 units.
    m_Console->AddMessage("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "at X", LogType_Error);
    Draw();
    ASSERT_EQ(1u, m_Console->GetShownEntries().size());
    const DevelopmentConsole::Entry& entry = m_Console->GetShownEntries()[0];
    EXPECT_EQ(4, entry.messageLength);
    EXPECT_EQ(std::u16string(u"\u00E9\u20AC\U0001F600\n> at X"), entry.text);
}

TEST_F(DevelopmentConsoleTest, ClearAndCloseButtonsAndScriptCalls)
{
    m_Console->AddMessage("a", "", LogType_Error);
    Draw();
    ASSERT_TRUE(m_Console->IsVisible());

    // "Close" hides it until the next error; showing it again shows the entries it holds.
    Click(170, 215);
    EXPECT_FALSE(m_Console->IsVisible());
    EXPECT_FALSE(Draw(InputEvent::kMouseDown, Vector2f(170, 215)));
    m_Console->SetVisible(true);
    EXPECT_TRUE(m_Console->IsVisible());
    m_Console->SetVisible(false);
    m_Console->AddMessage("b", "", LogType_Error);
    Draw();
    EXPECT_TRUE(m_Console->IsVisible());
    EXPECT_EQ(2u, m_Console->GetShownEntries().size());

    // "Clear" empties the panel, which then hides.
    Click(170, 190);
    EXPECT_TRUE(m_Console->GetShownEntries().empty());
    EXPECT_FALSE(m_Console->IsVisible());
    m_Console->SetVisible(true);
    EXPECT_FALSE(m_Console->IsVisible());

    // Clearing keeps what waits for the next draw.
    m_Console->AddMessage("c", "", LogType_Error);
    Draw();
    m_Console->AddMessage("d", "", LogType_Error);
    m_Console->Clear();
    EXPECT_TRUE(m_Console->IsVisible());
    Draw();
    EXPECT_EQ(std::vector<std::string>{"d"}, ShownMessages());
}

TEST_F(DevelopmentConsoleTest, APressOnThePanelIsUsedAndOneBesideItIsNot)
{
    m_Console->AddMessage("a", "", LogType_Error);
    Draw();
    struct Case
    {
        Vector2f mouse;
        bool used;
    };
    const Case cases[] = {{{30, 225}, true}, {{170, 190}, true}, {{170, 215}, true}, {{300, 100}, false}, {{30, 100}, false}};
    for (const Case& c : cases)
    {
        Draw(InputEvent::kLayout);
        EXPECT_EQ(c.used, Draw(InputEvent::kMouseDown, c.mouse)) << c.mouse.x << ", " << c.mouse.y;
        m_Shared.hotControl = 0;
    }
}

TEST_F(DevelopmentConsoleTest, ThreadsLogWhileTheMainThreadDraws)
{
    const int kThreads = 4, kMessages = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([t] {
            for (int i = 0; i < kMessages; ++i)
                ErrorString(("thread " + std::to_string(t) + " message " + std::to_string(i)).c_str());
        });
    }
    for (int i = 0; i < 200; ++i)
        Draw();
    for (std::thread& thread : threads)
        thread.join();
    Draw();
    // Every shown entry is one whole message, each thread's in its order, and the newest is the
    // last message of whichever thread finished last.
    const std::vector<std::string> shown = ShownMessages();
    ASSERT_EQ(10u, shown.size());
    std::vector<int> lastOfThread(kThreads, -1);
    for (const std::string& message : shown)
    {
        int thread = -1, number = -1;
        ASSERT_EQ(2, std::sscanf(message.c_str(), "thread %d message %d", &thread, &number)) << message;
        ASSERT_TRUE(thread >= 0 && thread < kThreads) << message;
        EXPECT_GT(number, lastOfThread[thread]) << message;
        lastOfThread[thread] = number;
    }
    EXPECT_NE(std::string::npos, shown.back().find(" message " + std::to_string(kMessages - 1)));
}

TEST_F(DevelopmentConsoleTest, AfterDestructionTheLogReachesNoConsole)
{
    DestroyDevelopmentConsole();
    EXPECT_EQ(nullptr, GetDevelopmentConsole());
    ErrorString("logged with no console");
    CreateDevelopmentConsole();
    m_Console = GetDevelopmentConsole();
    EXPECT_FALSE(m_Console->IsVisible());
}
} // namespace
