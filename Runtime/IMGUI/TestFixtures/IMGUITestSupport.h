#pragma once

// The GUI tests' world: the font tests' objects and fonts, the real text module's interface
// published, and one display's GUI state over its own shared control record. Tests only.

#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/TextRendering/TestFixtures/BitmapTestFont.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"
#include "Runtime/TextRendering/TextRenderingModule.h"

#include <memory>
#include <string>
#include <vector>

class IMGUITest : public FontTest
{
protected:
    void SetUp() override
    {
        FontTest::SetUp();
        SetITextRendering(&GetTextRenderingInterface());
        m_State = std::make_unique<GUIState>(0, m_Shared);
    }
    void TearDown() override
    {
        m_State.reset();
        SetITextRendering(nullptr);
        TextMeshGenerator::DestroyAllGenerators();
        FontTest::TearDown();
    }

    // The current event of the state, made of this type at this mouse position and delta.
    InputEvent& SetEvent(int type, const Vector2f& mouse = Vector2f(0, 0), const Vector2f& delta = Vector2f(0, 0))
    {
        InputEvent event(0);
        event.type = type;
        event.mousePosition = mouse;
        event.delta = delta;
        m_State->SetEvent(event);
        return m_State->GetCurrentEvent();
    }

    SharedControlState m_Shared;
    std::unique_ptr<GUIState> m_State;
};
