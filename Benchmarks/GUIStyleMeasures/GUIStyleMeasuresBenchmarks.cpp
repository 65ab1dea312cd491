// 10,000 size measures of 100 labels, as a GUI measures its controls every layout pass: a style's
// CalcSize (font resolution, padding, the text module's cached generator), and what a user would
// write instead: asking the text module for the cached generator of the same text and settings
// and reading its size.
#include "Benchmarks/Common/BitmapFont.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyleMeasures.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Misc/TextMeshSettings.h"
#include "Runtime/Mono/Serialization/GUIStyle.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"
#include "Runtime/TextRendering/TextRenderingModule.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
const int kCalls = 10000;
const int kLabels = 100;

// The inputs both benchmarks share. GetField builds them on its first call, ahead of the timed
// loop, so making the font and the labels is never part of a measurement.
struct Field
{
    Field() : state(0, shared)
    {
        font = TolvaBench::MakeBitmapFont();
        // CalcSize is handed no text module, so the module is registered here, before the first
        // measure.
        SetITextRendering(&GetTextRenderingInterface());

        // The style names its font by instance ID, whereas BM_GeneratorBare passes the font
        // pointer itself.
        style.m_Font.instanceID = font->GetInstanceID();
        style.m_Padding.left = style.m_Padding.right = 4;
        style.m_Padding.top = style.m_Padding.bottom = 2;
        for (int i = 0; i < kLabels; ++i)
        {
            GUIContent content;
            content.m_Text = UTF16String(("Button " + std::to_string(i)).c_str());
            labels.push_back(content);
        }
        // Read by BM_GeneratorBare alone; CalcSize is given the style instead of these settings.
        settings.alignment = 3;
        settings.tabSize = 16.0f;
        settings.pixelCorrect = true;
        settings.color = ColorRGBA32(0, 0, 0, 255);
    }

    // Must stay declared above state: members are constructed in declaration order, and state's
    // constructor receives this object.
    SharedControlState shared;
    GUIState state;
    Font* font = nullptr;
    GUIStyle style;
    std::vector<GUIContent> labels;
    TextMeshSettings settings;
};

Field& GetField()
{
    static Field field;
    return field;
}

void BM_StyleCalcSize(benchmark::State& run)
{
    Field& field = GetField();
    for (auto _ : run)
    {
        float total = 0.0f;
        // The index wraps at 100, so one iteration measures each label 100 times and mostly meets
        // text it has already measured.
        for (int i = 0; i < kCalls; ++i)
            total += CalcSize(field.style, field.state, field.labels[size_t(i % kLabels)]).x;
        benchmark::DoNotOptimize(total);
    }
    run.SetItemsProcessed(run.iterations() * kCalls);
}
BENCHMARK(BM_StyleCalcSize)->Unit(benchmark::kMillisecond);

void BM_GeneratorBare(benchmark::State& run)
{
    Field& field = GetField();
    ITextRendering& text = GetTextRenderingInterface();
    for (auto _ : run)
    {
        float total = 0.0f;
        for (int i = 0; i < kCalls; ++i)
        {
            TextMeshGenerator* generator = text.GetTextMeshGenerator(field.labels[size_t(i % kLabels)].m_Text, field.font, field.settings);
            // The 8 is the style's left and right padding, 4 + 4, which a bare generator knows
            // nothing of. Change it together with m_Padding in Field.
            total += generator->GetRect().width + 8.0f;
        }
        benchmark::DoNotOptimize(total);
    }
    run.SetItemsProcessed(run.iterations() * kCalls);
}
BENCHMARK(BM_GeneratorBare)->Unit(benchmark::kMillisecond);
} // namespace
