/*
 * Checks the render manager from outside: the order of its camera lists, which cameras a pass over
 * a display renders, and what happens when callbacks change or re-enter the rendering. The camera
 * tests share the global manager and read their results from its lists, the recording device's
 * calls and the console. Callbacks are plain functions, so they talk to their test through globals
 * that the test sets before it registers them. The renderable test at the end needs no cameras and
 * builds its own manager for each case.
 */
#include "Runtime/Camera/RenderManager.h"

#include "Runtime/Camera/TestFixtures/CameraTestSupport.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
class RenderManagerTest : public CameraTest
{
protected:
    RenderManager& manager = GetRenderManager();

    // The depth is set before the camera is added, because AddCamera reads it to find the camera's
    // place.
    Camera& Listed(float depth)
    {
        Camera& camera = MakeCamera();
        camera.SetDepth(depth);
        manager.AddCamera(&camera);
        return camera;
    }
    std::vector<int> OnscreenIDs() const { return {manager.GetOnscreenCameras().begin(), manager.GetOnscreenCameras().end()}; }
};

TEST_F(RenderManagerTest, CamerasAreKeptInDepthOrderAndEqualDepthsInJoiningOrder)
{
    Camera& a = Listed(0);
    Camera& b = Listed(0);
    Camera& c = Listed(-1);
    Camera& d = Listed(5);
    // The camera at -1 comes first although it joined third; a and b share depth 0 and keep their
    // joining order.
    EXPECT_EQ((std::vector<int>{c.GetInstanceID(), a.GetInstanceID(), b.GetInstanceID(), d.GetInstanceID()}), OnscreenIDs());
    manager.AddCamera(&a);      // joining again moves it behind its equals, never lists it twice
    EXPECT_EQ((std::vector<int>{c.GetInstanceID(), b.GetInstanceID(), a.GetInstanceID(), d.GetInstanceID()}), OnscreenIDs());
    EXPECT_TRUE(manager.GetOffscreenCameras().empty());
}

TEST_F(RenderManagerTest, RemovingTheCurrentCameraFallsBackToTheFirstOnscreenOne)
{
    Camera& a = Listed(0);
    Camera& b = Listed(1);
    // Makes b current although a is first, so the fallback to a is a visible change.
    manager.SetCurrentCamera(&b);
    manager.RemoveCamera(&b);
    EXPECT_EQ(&a, manager.GetCurrentCamera());
    // With the last on-screen camera gone there is nothing to fall back to, and the current camera
    // becomes null.
    manager.RemoveCamera(&a);
    EXPECT_EQ(nullptr, manager.GetCurrentCamera());
    EXPECT_TRUE(manager.GetOnscreenCameras().empty());
}

// A camera-render callback that disables another camera and enables a third while cameras render.
Camera* gToRemove = nullptr;
Camera* gToAdd = nullptr;
// Points at a vector local to the test, so the callback must be unregistered before that test
// returns.
std::vector<int>* gRendered = nullptr;

void ChangeCamerasWhileRendering(Camera* camera)
{
    gRendered->push_back(camera->GetInstanceID());
    if (gToRemove != nullptr)
        GetRenderManager().RemoveCamera(gToRemove);
    if (gToAdd != nullptr)
        GetRenderManager().AddCamera(gToAdd);
    // Cleared after the first call, so the changes are asked for once, while the first camera
    // renders and the second is still to come.
    gToRemove = gToAdd = nullptr;
}

TEST_F(RenderManagerTest, ChangesWhileCamerasRenderWaitForTheEndOfTheRendering)
{
    Camera& first = Listed(0);
    Camera& second = Listed(1);
    // Made but not listed, so it can enter the list only through the callback.
    Camera& joining = MakeCamera();
    std::vector<int> rendered;
    gRendered = &rendered;
    gToRemove = &second;
    gToAdd = &joining;
    GlobalCallbacks::Get().beforeCameraRender.Register(ChangeCamerasWhileRendering);
    manager.RenderCameras(0);
    GlobalCallbacks::Get().beforeCameraRender.Unregister(ChangeCamerasWhileRendering);
    // The removed camera stayed listed (and enabled) for this pass; the joining one waited.
    EXPECT_EQ((std::vector<int>{first.GetInstanceID(), second.GetInstanceID()}), rendered);
    // The queued removal and addition have both been applied by the time RenderCameras returns.
    EXPECT_EQ((std::vector<int>{first.GetInstanceID(), joining.GetInstanceID()}), OnscreenIDs());
    EXPECT_FALSE(manager.IsInsideRenderOrCull());
}

TEST_F(RenderManagerTest, EachCameraIsRenderedInOrderWithItsViewportAndClear)
{
    Camera& back = Listed(0);
    back.SetClearFlags(Camera::kSolidColor);
    back.SetBackgroundColor(ColorRGBAf(1, 0, 0, 1));
    Camera& inset = Listed(1);
    inset.SetClearFlags(Camera::kDepthOnly);
    // Half of the 1000 by 500 screen in each direction, which gives the 500 by 250 viewport below.
    inset.SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 0.5f));
    Camera& otherDisplay = Listed(2);
    // Listed with the others but aimed at display 1, so the pass over display 0 must leave no
    // viewport or clear of it.
    otherDisplay.SetTargetDisplay(1);
    manager.RenderCameras(0);
    // Each camera binds the back buffer, which keeps to the rendering camera's rectangle, then sets
    // that rectangle.
    EXPECT_EQ((std::vector<std::string>{"SetViewport(0, 0, 1000, 500)", "SetViewport(0, 0, 1000, 500)", "SetViewport(0, 0, 500, 250)",
                                        "SetViewport(0, 0, 500, 250)"}),
              device.CallsNamed("SetViewport"));
    // One clear for each of the two cameras on display 0, in depth order. The solid-colour camera
    // clears with its red background; the depth-only one passes a different first argument, 6 in
    // place of 7.
    EXPECT_EQ((std::vector<std::string>{"Clear(7, 1 0 0 1, 1, 0)", "Clear(6, 0.192157 0.301961 0.47451 0.0196078, 1, 0)"}),
              device.CallsNamed("Clear"));
    EXPECT_EQ(&inset, manager.GetCurrentCamera());   // the last camera rendered
    EXPECT_FALSE(back.IsCurrentlyRendering());

    // Empties the record, so the check below sees nothing but the second pass.
    device.calls.clear();
    manager.RenderCameras(1);           // display 1 is not active on this player
    EXPECT_TRUE(device.CallsNamed("Clear").empty());
}
}

namespace
{
TEST_F(RenderManagerTest, ACameraOnASecondDisplayRendersThereOnlyWhileThatDisplayIsActive)
{
    // The list starts with display 1: its entry 0 gives that display's width, height and whether
    // it is active.
    screen->displays = {{800, 600, false}};
    Camera& second = Listed(0);
    second.SetTargetDisplay(1);
    second.SetClearFlags(Camera::kSolidColor);
    second.SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 1));
    // Half of the display's 800 gives a width of 400, and the full height is 600.
    EXPECT_EQ(Rectf(0, 0, 400, 600), second.GetCameraRect()) << "the viewport is a part of the display, not of the screen";

    manager.RenderCameras(1);
    EXPECT_TRUE(device.CallsNamed("Clear").empty()) << "display 1 is listed but shows nothing yet";

    // Nothing about the camera changes; activating the display is enough to let the next pass
    // render it.
    screen->displays[0].active = true;
    manager.RenderCameras(0);
    EXPECT_TRUE(device.CallsNamed("Clear").empty()) << "display 0's cameras do not include it";
    manager.RenderCameras(1);
    // The two earlier passes cleared nothing, so the count of one belongs to this pass and the
    // record needs no reset.
    EXPECT_EQ(1u, device.CallsNamed("Clear").size());
    EXPECT_EQ("SetViewport(0, 0, 400, 600)", device.CallsNamed("SetViewport").back());
}

TEST_F(RenderManagerTest, ACameraAimedBeyondTheDisplayListTurnsItselfOffWhenEnabled)
{
    screen->displays = {{800, 600, false}};
    Camera& second = MakeCamera();
    // The target is set before the camera is switched off and on, since the display is checked
    // when the camera is enabled.
    second.SetTargetDisplay(1);
    second.SetEnabled(false);
    second.SetEnabled(true);
    EXPECT_TRUE(second.GetEnabled()) << "display 1 exists, active or not";
    Camera& third = MakeCamera();
    // The list has a single entry, for display 1, so display 2 does not exist.
    third.SetTargetDisplay(2);
    third.SetEnabled(false);
    third.SetEnabled(true);
    EXPECT_FALSE(third.GetEnabled());
    EXPECT_EQ(std::vector<int>{second.GetInstanceID()}, OnscreenIDs()) << "only the camera on an existing display is listed";
}

// A callback that asks the camera being rendered to render again, as a script's might.
int gBeforeRenders = 0;

// Renders again on the first call alone. If the nested render were let through, it would raise
// this callback again and the count would reach 2, but it could not recurse without end.
void CountAndRenderAgain(Camera* camera)
{
    if (++gBeforeRenders == 1)
        camera->Render(Camera::kRenderFlagSetTarget);
}

TEST_F(RenderManagerTest, ACameraThatIsRenderingRefusesToRenderAgain)
{
    Camera& camera = Listed(0);
    // Reset because the counter is a global and the callback acts on the value 1.
    gBeforeRenders = 0;
    GlobalCallbacks::Get().beforeCameraRender.Register(CountAndRenderAgain);
    manager.RenderCameras(0);
    GlobalCallbacks::Get().beforeCameraRender.Unregister(CountAndRenderAgain);
    EXPECT_EQ(1, gBeforeRenders);
    ASSERT_EQ(1u, s_Console.size());
    // Finding the text at position 0 means the message starts with it; whatever follows is not
    // compared.
    EXPECT_EQ(0u, std::string(s_Console[0].text.c_str())
                      .find("Attempting to render from a camera that is currently rendering. Create a copy of the camera "
                            "(Camera.CopyFrom) if you wish to do this."));
    EXPECT_EQ(LogType_Warning, s_Console[0].type);
    EXPECT_FALSE(camera.IsCurrentlyRendering());
    EXPECT_EQ(1u, device.CallsNamed("Clear").size());   // the refused render drew nothing
}
}

namespace
{
// Draws nothing, because the test looks at the order of the entries and not at rendering.
class QueuedTestRenderable : public Renderable
{
public:
    void RenderRenderable(Camera&, const CullResults&) override {}
};

// Camera renderables taken out among many, in several orders: what stays, and in which order
// (by queue, equal queues in joining order), worked by hand.
TEST(RenderManagerRenderablesTest, TakingRenderablesOutLeavesTheOthersInQueueThenJoiningOrder)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<char, int>> steps;    // 'a'..'e' joins at the queue; upper case leaves
        std::vector<std::pair<int, char>> expected;
    };
    // a@2000 b@1000 c@2000 d@3000 e@2000, and a again at 4000: b a c e d a
    const std::vector<std::pair<char, int>> joins = {{'a', 2000}, {'b', 1000}, {'c', 2000}, {'d', 3000}, {'e', 2000}, {'a', 4000}};
    // Appends a case's own steps to a copy of the shared joins, so each case starts from the same
    // six entries.
    auto with = [&joins](std::vector<std::pair<char, int>> more) {
        std::vector<std::pair<char, int>> steps = joins;
        steps.insert(steps.end(), more.begin(), more.end());
        return steps;
    };
    // The number beside an upper-case letter is ignored. In "every entry out", 'A' takes out both
    // the entry at 2000 and the one at 4000. In "out, in, out", e leaves 2000, joins at 1000 and
    // leaves again, then d joins at 1000 behind b while keeping its entry at 3000.
    const Case cases[] = {
        {"joined", joins, {{1000, 'b'}, {2000, 'a'}, {2000, 'c'}, {2000, 'e'}, {3000, 'd'}, {4000, 'a'}}},
        {"first out", with({{'B', 0}}), {{2000, 'a'}, {2000, 'c'}, {2000, 'e'}, {3000, 'd'}, {4000, 'a'}}},
        {"middle out", with({{'C', 0}}), {{1000, 'b'}, {2000, 'a'}, {2000, 'e'}, {3000, 'd'}, {4000, 'a'}}},
        {"every entry out", with({{'A', 0}}), {{1000, 'b'}, {2000, 'c'}, {2000, 'e'}, {3000, 'd'}}},
        {"last out", with({{'D', 0}}), {{1000, 'b'}, {2000, 'a'}, {2000, 'c'}, {2000, 'e'}, {4000, 'a'}}},
        {"out twice", with({{'C', 0}, {'C', 0}}), {{1000, 'b'}, {2000, 'a'}, {2000, 'e'}, {3000, 'd'}, {4000, 'a'}}},
        {"back in behind its equals", with({{'C', 0}, {'c', 2000}}), {{1000, 'b'}, {2000, 'a'}, {2000, 'e'}, {2000, 'c'}, {3000, 'd'}, {4000, 'a'}}},
        {"out, in, out", with({{'E', 0}, {'e', 1000}, {'E', 0}, {'d', 1000}}),
         {{1000, 'b'}, {1000, 'd'}, {2000, 'a'}, {2000, 'c'}, {3000, 'd'}, {4000, 'a'}}},
        {"all out", with({{'A', 0}, {'B', 0}, {'C', 0}, {'D', 0}, {'E', 0}}), {}},
    };
    // One array, so that a pointer's distance from its start gives back the letter.
    QueuedTestRenderable renderables[5];
    for (const Case& c : cases)
    {
        // A fresh manager for each case, so no entries carry over from the case before.
        RenderManager manager;
        for (const std::pair<char, int>& step : c.steps)
        {
            // Lower-case letters come after upper-case ones in ASCII, so this tells joining from
            // leaving: 'c' adds renderables[2] and 'C' removes it.
            if (step.first >= 'a')
                manager.AddCameraRenderable(&renderables[step.first - 'a'], step.second);
            else
                manager.RemoveCameraRenderable(&renderables[step.first - 'A']);
        }
        std::vector<std::pair<int, char>> listed;
        for (const std::pair<const int, Renderable*>& entry : manager.GetRenderables())
            listed.emplace_back(entry.first, char('a' + (static_cast<QueuedTestRenderable*>(entry.second) - renderables)));
        // Compares queue and letter together, so a wrong order among equal queues fails as surely
        // as a missing entry.
        EXPECT_EQ(c.expected, listed) << c.name;
    }
}
}
