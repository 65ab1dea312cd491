#pragma once

#include "External/Win32/MessageQueue.h"
#include "External/Win32/Window.h"
#include "External/Win32/WindowBackend.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

// A window class whose procedure records every message before the default handling, and a
// backend that records every change the layer reports. Shared by the window tests.
class RecordingWindowTest : public ::testing::Test
{
public:
    struct Received
    {
        HWND window;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };

    class RecordingBackend : public WindowBackend
    {
    public:
        void WindowChanged(HWND window, WindowChange change) override
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Changes.push_back({ window, change });
        }
        std::vector<WindowChange> ChangesOf(HWND window)
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            std::vector<WindowChange> changes;
            for (const auto& entry : m_Changes)
            {
                if (entry.first == window)
                    changes.push_back(entry.second);
            }
            return changes;
        }

    private:
        std::mutex m_Mutex;
        std::vector<std::pair<HWND, WindowChange>> m_Changes;
    };

    inline static std::mutex s_Mutex;
    inline static std::vector<Received> s_Received;
    inline static LRESULT (*s_Answer)(HWND, UINT, WPARAM, LPARAM) = nullptr;

    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        {
            std::lock_guard<std::mutex> lock(s_Mutex);
            s_Received.push_back({ window, message, wParam, lParam });
        }
        if (s_Answer != nullptr)
        {
            const LRESULT answer = s_Answer(window, message, wParam, lParam);
            if (answer != 0)
                return answer;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    // The messages received, those of the given number only when it is not 0.
    static std::vector<Received> ReceivedOf(UINT message)
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        std::vector<Received> picked;
        for (const Received& received : s_Received)
        {
            if (message == 0 || received.message == message)
                picked.push_back(received);
        }
        return picked;
    }

protected:
    void SetUp() override
    {
        s_Received.clear();
        s_Answer = nullptr;
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = &Procedure;
        windowClass.cbWndExtra = 4;
        windowClass.lpszClassName = u"RecordingWindow";
        m_Atom = RegisterClassExW(&windowClass);
        ASSERT_NE(m_Atom, 0);
        SetWindowBackend(&m_Backend);
    }

    void TearDown() override
    {
        SetWindowBackend(nullptr);
        for (HWND window : m_Windows)
        {
            if (IsWindow(window))
                DestroyWindow(window);
        }
        EXPECT_TRUE(UnregisterClassW(u"RecordingWindow", nullptr));
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
        }
        s_Answer = nullptr;
    }

    HWND Make(DWORD style = WS_OVERLAPPEDWINDOW, HWND parent = nullptr, int width = 400, int height = 300)
    {
        HWND window = CreateWindowExW(0, u"RecordingWindow", u"Test", style, 10, 20, width, height, parent, nullptr, nullptr, nullptr);
        m_Windows.push_back(window);
        return window;
    }

    ATOM m_Atom = 0;
    RecordingBackend m_Backend;
    std::vector<HWND> m_Windows;
};
