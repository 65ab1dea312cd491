/*
 * Sets up and takes down the surroundings an input test needs: the manager, a real window and the
 * screen that describes it. SetUp builds them in that order and installs them in global slots.
 * TearDown empties each slot before the object it points to is destroyed.
 */
#pragma once

#include "External/Win32/MessageQueue.h"
#include "External/Win32/Window.h"
#include "PlatformDependent/Win/Input/InputEventQueue.h"
#include "PlatformDependent/Win/Input/TestFixtures/FakeInputScreen.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/Input/InputManager.h"

// The object world with an input manager in its context slot, a visible window (client 400 x
// 300 at 100, 50 on the screen) and the fake screen installed. Tests only.
class InputLayerTest : public ObjectTests::ObjectTest
{
protected:
    void SetUp() override
    {
        ObjectTest::SetUp();
        manager = Produce<InputManager>();
        manager->Reset();
        SetManagerPtrInContext(ManagerContext::kInputManager, manager);
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof(windowClass);
        // The default procedure handles the window's messages, so tests hand theirs to the input
        // object directly.
        windowClass.lpfnWndProc = &DefWindowProcW;
        windowClass.lpszClassName = u"InputLayerTestWindow";
        RegisterClassExW(&windowClass);
        window = CreateWindowExW(0, u"InputLayerTestWindow", u"Input", WS_POPUP | WS_VISIBLE, 100, 50, 400, 300, nullptr,
                                 nullptr, nullptr, nullptr);
        screen.window = window;
        SetInputScreen(&screen);
        // The event queue is shared by the whole process, so events of an earlier test are dropped
        // here.
        GetInputEventQueue().ClearEvents();
    }
    void TearDown() override
    {
        GetInputEventQueue().ClearEvents();
        SetInputScreen(nullptr);
        DestroyWindow(window);
        UnregisterClassW(u"InputLayerTestWindow", nullptr);
        MSG msg;
        // Removes messages still waiting on this thread, which the next test would otherwise
        // receive.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
        }
        SetManagerPtrInContext(ManagerContext::kInputManager, nullptr);
        DestroySingleObject(manager);
        ObjectTest::TearDown();
    }

    InputManager*   manager = nullptr;
    HWND            window = nullptr;
    FakeInputScreen screen;
};
