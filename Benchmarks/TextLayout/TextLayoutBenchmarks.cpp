// 10,000 characters of words wrapped at 300 pixels in a bitmap font of the 95 printable ASCII
// glyphs with kerning pairs: the layout engine (quads, indices, cursors, lines, kerning and
// alignment), and what a user would write instead to find the lines: a plain loop over the
// font's advances that breaks before the word crossing the width.
#include "Benchmarks/Common/BitmapFont.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextLayout.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
const int kCharacters = 10000;
const float kWidth = 300.0f;

struct Field
{
    Field()
    {
        font = TolvaBench::MakeBitmapFont();
        Font::KerningValues kerning;
        for (char16_t first : u"AVTWYLPF")
            for (char16_t second : u"aeouAVy.,")
                kerning[Font::KerningPair(first, second)] = -1.0f;
        font->SetKerningValues(kerning);

        const char* const words[] = {"Wave", "the", "Tolva", "lantern", "AVAST", "over", "yonder", "Lyre,", "quietly", "Pa.", "offset"};
        for (size_t k = 0; text.size() < size_t(kCharacters); ++k)
        {
            for (const char* c = words[k % std::size(words)]; *c != '\0'; ++c)
                text.push_back(char16_t(*c));
            text.push_back(u' ');
        }
        text.resize(kCharacters);
        vertices.resize(text.size() * 4 + 4, UIVertex::Default());
    }
    Font* font;
    std::u16string text;
    std::vector<UIVertex> vertices;
};

Field& GetField()
{
    static Field field;
    return field;
}

void LayoutEngine(benchmark::State& state)
{
    Field& f = GetField();
    TextLayoutSettings settings;
    settings.widthLimit = kWidth;
    settings.heightLimit = 1e9f;
    settings.pixelSnap = true;
    size_t lines = 0;
    for (auto _ : state)
    {
        TextLayoutContext context(f.text.data(), int(f.text.size()), *f.font, settings, f.vertices);
        if (context.Prepare())
            context.Generate();
        lines = context.GetLines().size();
        benchmark::DoNotOptimize(f.vertices.data());
    }
    state.counters["lines"] = double(lines);
    state.SetItemsProcessed(int64_t(state.iterations()) * kCharacters);
}
BENCHMARK(LayoutEngine);

// The lines only: the pen moves by each advance; a word that crosses the width starts a line.
void PlainAdvanceLoop(benchmark::State& state)
{
    Field& f = GetField();
    size_t lines = 0;
    std::vector<int> lineStarts;
    for (auto _ : state)
    {
        lineStarts.assign(1, 0);
        float pen = 0.0f, wordStartX = 0.0f;
        int wordStart = 0;
        for (int i = 0; i < int(f.text.size()); ++i)
        {
            const char16_t c = f.text[size_t(i)];
            const float advance = f.font->GetCharacterAdvance(c, 0, 0);
            if (c == u' ')
            {
                pen += advance;
                wordStart = i + 1;
                wordStartX = pen;
                continue;
            }
            if (pen + advance > kWidth && wordStart > lineStarts.back())
            {
                lineStarts.push_back(wordStart);
                pen -= wordStartX;
                wordStartX = 0.0f;
            }
            pen += advance;
        }
        lines = lineStarts.size();
        benchmark::DoNotOptimize(lineStarts.data());
    }
    state.counters["lines"] = double(lines);
    state.SetItemsProcessed(int64_t(state.iterations()) * kCharacters);
}
BENCHMARK(PlainAdvanceLoop);
}
