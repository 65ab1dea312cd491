/*
 * Connects the text code to the engine. RegisterModule_TextRendering only hands over callbacks;
 * when the module manager runs them, classes and script bindings are registered and
 * SetupTextRendering publishes the interface and its hooks. The interface object forwards requests
 * to the generator cache or the font. The cache is trimmed by the player loop hook and emptied by
 * the registered callbacks and by clean-up.
 */
#include "Runtime/TextRendering/TextRenderingModule.h"

#include "Runtime/BaseClasses/ModuleManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDeviceCallbacks.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/FontBindings.h"
#include "Runtime/TextRendering/GUIText.h"
#include "Runtime/TextRendering/TextBindings.h"
#include "Runtime/TextRendering/TextMesh.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"

namespace
{
class TextRenderingModuleInterface : public ITextRendering
{
public:
    TextMeshGenerator* GetTextMeshGenerator(const UTF16String& text, Font* font, const TextMeshSettings& settings) override
    {
        return TextMeshGenerator::FindOrCreate(text, font, settings);
    }
    Vector2f GetCursorPosition(TextMeshGenerator& generator, const Rectf& rect, int index) override
    {
        return generator.GetCursorPosition(rect, index);
    }
    int GetCursorIndex(TextMeshGenerator& generator, const Rectf& rect, const Vector2f& position) override
    {
        return generator.GetCursorIndexAt(rect, position);
    }
    // The leading :: is needed: without it the name would find this member, and the call would
    // recurse without end.
    void ClearTextMeshGeneratorCache() override     { ::ClearTextMeshGeneratorCache(); }
    int GetNumCharactersThatFit(Font& font, const UTF16String& text, float width, int size, int style) override
    {
        return font.GetNumCharactersThatFit(text.GetText(), text.GetLength(), width, size, unsigned(style));
    }
    void Cleanup() override                         { ::ClearTextMeshGeneratorCache(); }
};

void RegisterTextRenderingClasses(ClassRegistrationContext&)
{
    Font::RegisterClassCallbacks();
    GUIText::RegisterClassCallbacks();
    TextMesh::RegisterClassCallbacks();
}

void RegisterTextRenderingBindings()
{
    RegisterFontBindings();
    RegisterTextBindings();
}

void SetupTextRendering()
{
    SetITextRendering(&GetTextRenderingInterface());
    gPlayerLoopCallbacks.TextRenderingCleanup = &TextRenderingCleanupHook;
    // Both events empty the whole cache whatever the age of its entries, unlike the player loop
    // hook above, which only removes unused ones.
    GlobalCallbacks::Get().allScenesUnloaded.Register(&ClearTextMeshGeneratorCache);
    GetReleaseDynamicResourcesCallbacks().Register(&ClearTextMeshGeneratorCache);
}

void CleanupTextRendering()
{
    // Withdrawn before the cache is emptied, so that nothing can refill it through the published
    // interface. The player loop hook stays installed.
    SetITextRendering(nullptr);
    ClearTextMeshGeneratorCache();
}
}

ITextRendering& GetTextRenderingInterface()
{
    // Built on the first call and kept until the process ends, so the published pointer does not
    // dangle.
    static TextRenderingModuleInterface textRendering;
    return textRendering;
}

void TextRenderingCleanupHook()
{
    TextMeshGenerator::CollectUnusedGenerators();
}

void ClearTextMeshGeneratorCache()
{
    TextMeshGenerator::DestroyAllGenerators();
}

extern "C" void RegisterModule_TextRendering()
{
    ModuleManager& modules = ModuleManager::Get();
    modules.AddRegisterClassesCallback(&RegisterTextRenderingClasses);
    modules.AddRegisterICallsCallback(&RegisterTextRenderingBindings);
    modules.AddSetupCallback(&SetupTextRendering);
    modules.AddCleanupAllModulesCallback(&CleanupTextRendering);
}
