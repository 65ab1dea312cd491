// The text module as the player loads it: set-up publishes ITextRendering, installs the per-frame
// sweep in slot 19 and empties the text mesh cache on single-mode scene loads; cleanup withdraws
// the interface and leaves the hook. Each case runs in a fresh process, since module set-up runs
// every set-up the process registered.

#include "Runtime/TextRendering/TextRenderingModule.h"

#include "Runtime/BaseClasses/ModuleManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/TextRendering/TestFixtures/BitmapTestFont.h"
#include "Runtime/TextRendering/TestFixtures/FrameClock.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"

#include <cstdlib>

namespace
{
bool Alive(int instanceID)
{
    return Object::IDToPointer(instanceID) != nullptr;
}

// 0 when every step holds, else the number of the first that did not.
int ModuleLifetime()
{
    RegisterModule_TextRendering();
    if (GetITextRendering() != nullptr)
        return 1;
    ModuleManager::Get().InvokeSetup();
    ITextRendering* text = GetITextRendering();
    if (text == nullptr || gPlayerLoopCallbacks.TextRenderingCleanup != &TextRenderingCleanupHook)
        return 2;

    FontPtr font = NewBitmapTestFont();
    FrameClock clock;
    TextMeshGenerator* old = text->GetTextMeshGenerator(UTF16String("ab"), font.get(), TextMeshSettings());
    if (old == nullptr || old != TextMeshGenerator::FindOrCreate(UTF16String("ab"), font.get(), TextMeshSettings()))
        return 3;
    const int oldMesh = old->GetMesh()->GetInstanceID();
    for (int frame = 0; frame < 6; ++frame)
    {
        clock.NextFrame();
        gPlayerLoopCallbacks.TextRenderingCleanup();
    }
    TextMeshGenerator* fresh = text->GetTextMeshGenerator(UTF16String("ba"), font.get(), TextMeshSettings());
    gPlayerLoopCallbacks.TextRenderingCleanup();
    if (Alive(oldMesh) || !Alive(fresh->GetMesh()->GetInstanceID()))
        return 4;

    // "ab\nab": the cursor before the second line's b, and the index at it.
    TextMeshGenerator* lines = text->GetTextMeshGenerator(UTF16String("ab\nab"), font.get(), TextMeshSettings());
    const Vector2f cursor = text->GetCursorPosition(*lines, Rectf(0, 0, 0, 0), 4);
    if (cursor.x != 6.0f || cursor.y != 12.0f || text->GetCursorIndex(*lines, Rectf(0, 0, 0, 0), Vector2f(7, 15)) != 4)
        return 5;
    // a, a, a at 6 each: two fit in 13.
    if (text->GetNumCharactersThatFit(*font, UTF16String("aaa"), 13.0f, 0, 0) != 2)
        return 6;

    GlobalCallbacks::Get().allScenesUnloaded.Invoke();
    if (TextMeshGenerator::GetGeneratorCount() != 0)
        return 7;
    text->ClearTextMeshGeneratorCache();
    text->ClearTextMeshGeneratorCache();

    ModuleManager::Get().InvokeCleanupAllModules();
    if (GetITextRendering() != nullptr || gPlayerLoopCallbacks.TextRenderingCleanup != &TextRenderingCleanupHook)
        return 8;
    return 0;
}

TEST(TextRenderingModule, PublishesTheInterfaceAndSweepsTheCacheEachFrame)
{
    EXPECT_EXIT(std::exit(ModuleLifetime()), testing::ExitedWithCode(0), "");
}
}
