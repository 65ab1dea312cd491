// 2,000 characters of DejaVu Sans at 16 pixels put into a dynamic font's texture (rendered by
// FreeType, packed, uploaded and recorded as the font's glyphs), and what a user would write
// instead: FreeType called directly for each character, its coverage copied into a 1024 x 1024
// atlas along shelves. Both start from a texture big enough for every glyph.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/GfxDevice/TestFixtures/StorageGfxDevice.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
const char* const kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const int kGlyphs = 2000, kPixels = 16, kAtlas = 1024;

// Keeps the font texture's texels as the sub-uploads write them.
class AtlasDevice : public StorageGfxDevice
{
public:
    void UploadTextureSubData2D(TextureID, const uint8_t* data, int, int, int x, int y, int width, int height, int, int) override
    {
        for (int row = 0; row < height && y + row < kAtlas; ++row)
            std::memcpy(&atlas[size_t(y + row) * kAtlas + size_t(x)], data + size_t(row) * size_t(width),
                        size_t(std::min(width, kAtlas - x)));
    }
    std::vector<uint8_t> atlas = std::vector<uint8_t>(size_t(kAtlas) * kAtlas);
};

struct Field
{
    Field()
    {
        InitializeMemory();
        ExecuteInitializations();
        AddCoreClassRegistration(&Font::RegisterClassCallbacks);
        RegisterBuiltinClasses();
        Object::InitializeAllClasses();
        Object::CallInitializeClass();
        SetGfxDevice(&device);
        std::ifstream input(kFontFile, std::ios::binary);
        data.assign(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
        // the first 2,000 characters the face has, from the space on
        FT_Library library = nullptr;
        FT_Face face = nullptr;
        FT_Init_FreeType(&library);
        FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(data.data()), FT_Long(data.size()), 0, &face);
        for (char16_t code = 32; face != nullptr && text.size() < size_t(kGlyphs) && code < 0xD800; ++code)
            if (FT_Get_Char_Index(face, code) != 0)
                text.push_back(code);
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
    AtlasDevice device;
    std::vector<uint8_t> data;
    std::u16string text;
};

Field& GetField()
{
    static Field field;
    return field;
}

void DynamicFontCache(benchmark::State& state)
{
    Field& f = GetField();
    Font* font = static_cast<Font*>(Object::Produce(Font::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    font->Reset();
    texture->Reset();
    font->SetConvertCase(Font::kDynamicFont);
    font->SetFontData(f.data.data(), f.data.size());
    font->SetFontNames({"Embedded"});
    font->SetFontSize(kPixels);
    font->SetTexture(texture);
    font->SetTextureSize(kAtlas, kAtlas);
    font->AwakeFromLoad(kDefaultAwakeFromLoad);
    size_t glyphs = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        font->ResetCachedTexture();
        state.ResumeTiming();
        font->CacheFontForText(f.text.c_str(), int(f.text.size()), 0, 1.0f, 0, TextFormatChanges());
        glyphs = font->GetCharacterInfos().size();
    }
    state.counters["glyphs"] = double(glyphs);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(f.text.size()));
    DestroySingleObject(font);
    DestroySingleObject(texture);
}
BENCHMARK(DynamicFontCache)->Unit(benchmark::kMillisecond);

void FreeTypeBare(benchmark::State& state)
{
    Field& f = GetField();
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FT_Init_FreeType(&library);
    FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(f.data.data()), FT_Long(f.data.size()), 0, &face);
    FT_Set_Char_Size(face, 0, kPixels * 64, 72, 72);
    std::vector<uint8_t> atlas(size_t(kAtlas) * kAtlas);
    for (auto _ : state)
    {
        int x = 0, y = 0, shelf = 0;
        for (char16_t code : f.text)
        {
            if (FT_Load_Char(face, code, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) != 0)
                continue;
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            const int width = int(bitmap.width), height = int(bitmap.rows);
            if (x + width + 1 > kAtlas)
            {
                x = 0;
                y += shelf;
                shelf = 0;
            }
            if (y + height > kAtlas)
                break;
            for (int row = 0; row < height; ++row)
                std::memcpy(&atlas[size_t(y + row) * kAtlas + size_t(x)], bitmap.buffer + row * bitmap.pitch, size_t(width));
            x += width + 1;
            shelf = std::max(shelf, height + 1);
        }
        benchmark::DoNotOptimize(atlas.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(f.text.size()));
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
BENCHMARK(FreeTypeBare)->Unit(benchmark::kMillisecond);
}
