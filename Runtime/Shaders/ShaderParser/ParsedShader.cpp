#include "Runtime/Shaders/ShaderParser/ParsedShader.h"

#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"

#include <cstdio>
#include <string>

namespace
{
ParsedValue Constant(float value)
{
    ParsedValue v;
    v.value = value;
    return v;
}

ParsedValue Reference(const char* property)
{
    ParsedValue v;
    v.propertyId = GetFastPropertyNameID(property);
    return v;
}

void SetColor(ParsedColor& color, float r, float g, float b, float a)
{
    color.r = Constant(r);
    color.g = Constant(g);
    color.b = Constant(b);
    color.a = Constant(a);
}
}

std::string UpperCasedAscii(const std::string& text)
{
    std::string upper = text;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

ParsedRenderState::ParsedRenderState()
{
    zTest = Constant(4);
    zWrite = Constant(1);
    cull = Constant(2);
    srcBlend = Constant(1);
    srcBlendAlpha = Constant(1);
    colorMask = Constant(15);
    SetColor(color, 0, 0, 0, 1.1f);
    SetColor(diffuse, 0, 0, 0, 1);
    SetColor(ambient, 0, 0, 0, 1);
    SetColor(specular, 0, 0, 0, 1);
    SetColor(emission, 0, 0, 0, 1);
    stencilComp = Constant(8);
    stencilPassFront = stencilPass; stencilFailFront = stencilFail; stencilZFailFront = stencilZFail;
    stencilCompFront = stencilComp;
    stencilPassBack = stencilPass; stencilFailBack = stencilFail; stencilZFailBack = stencilZFail;
    stencilCompBack = stencilComp;
    stencilReadMask = Constant(255);
    stencilWriteMask = Constant(255);
    fogStart = Reference("tolva_FogStart");
    fogEnd = Reference("tolva_FogEnd");
    fogDensity = Reference("tolva_FogDensity");
    fogColor.name = "tolva_FogColor";
    fogColor.propertyId = GetFastPropertyNameID("tolva_FogColor");
}

int ShaderChannelFromName(const char* name)
{
    static const char* const kNames[] =
        {"VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1", "TEXCOORD2", "TEXCOORD3", "TANGENT"};
    const std::string upper = UpperCasedAscii(name);
    for (int i = 0; i < 8; i++)
        if (upper == kNames[i])
            return i;
    return -1;
}

bool CheckChannelBinding(int source, int target, ShaderErrors* errors)
{
    bool allowed;
    if (target == -1 || (target >= 12 && target <= 27))
        allowed = true;
    else if (source == 0)
        allowed = target == 0;
    else if (source == 1)
        allowed = target == 2;
    else if (source == 2)
        allowed = target == 1;
    else if (source >= 3 && source <= 7)
        allowed = target >= 3 && target <= 11;
    else
        allowed = false;
    if (!allowed && errors != nullptr)
    {
        char message[64];
        std::snprintf(message, sizeof(message), "Invalid channel binding (%d to %d)", source, target);
        errors->AddShaderError(message, 0, false, false);
    }
    return allowed;
}

void BindParsedChannel(ParsedChannelBindings& bindings, int source, int target)
{
    if (target >= 0 && target < kParsedChannelTargetCount)
    {
        bindings.source[target] = source;
        bindings.targetMask |= 1u << target;
    }
    if (source >= 0 && source < 32)
        bindings.sourceMask |= 1u << source;
}

void MergeParsedTags(const ParsedTagMap& from, ParsedTagMap& into)
{
    for (const auto& pair : from)
        into.insert(pair);
}
