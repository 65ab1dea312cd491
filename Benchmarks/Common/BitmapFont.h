#pragma once

// The engine brought up for the text benchmarks, with a bitmap font of the 95 printable ASCII
// glyphs: 16 pixels, line spacing 19, ascent 15, advances of 6 to 10 pixels.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

namespace TolvaBench
{
inline Font* MakeBitmapFont()
{
    InitializeMemory();
    ExecuteInitializations();
    AddCoreClassRegistration(&Font::RegisterClassCallbacks);
    RegisterBuiltinClasses();
    Object::InitializeAllClasses();
    Object::CallInitializeClass();
    Font* font = static_cast<Font*>(Object::Produce(Font::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    font->Reset();
    font->SetFontSize(16);
    font->SetLineSpacing(19.0f);
    font->SetAscent(15.0f);
    Font::CharacterInfos glyphs;
    for (unsigned code = 32; code < 127; ++code)
    {
        CharacterInfo info;
        info.index = code;
        info.advance = float(6 + code % 5);
        info.vert = Rectf(0.0f, 12.0f, info.advance - 1.0f, -12.0f);
        info.uv = Rectf(float(code % 16) / 16.0f, float(code / 16) / 8.0f, 1.0f / 16.0f, 1.0f / 8.0f);
        glyphs.push_back(info);
    }
    font->SetCharacterInfos(glyphs);
    return font;
}
}
