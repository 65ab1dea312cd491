/*
 * Feeds small shader texts to ParseShaderDescription and pins down what comes back: the result
 * code, the ParsedShader tree and the collected messages. Parse fills a Parsed, which the tests
 * then read directly or through NormalPass, Messages and HasMessage. Result 0 means the text was
 * accepted, 1 a syntax error and 2 an exhausted parser stack. Messages can be present while the
 * result is 0, so several tests check both. Settings are compared as plain numbers, so renumbering
 * the parser's values breaks these tests. A parse also writes the global gCurrentShaderName, which
 * outlives the Parsed it filled.
 */
#include "Runtime/Shaders/ShaderParser/ShaderParserState.h"

#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderImpl/CurrentShaderName.h"
#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace
{
// Everything one parse produces. The tests use a fresh one for each text, so messages and passes
// of one text cannot mix with those of another.
struct Parsed
{
    // Has no initial value, so it may be read only after Parse has run.
    int          result;
    ParsedShader shader;
    // Holds warnings as well as errors; HasErrors tells whether a real error is among them.
    ShaderErrors errors;
};

// Passes the text as pointer and length, so the parser is told where the input ends instead of
// having to look for a terminator. Without a third argument the skip test is a default-constructed
// one.
void Parse(const std::string& text, Parsed& out, SubProgramSkipTest skip = SubProgramSkipTest())
{
    out.result = ParseShaderDescription(text.data(), text.size(), &out.errors, out.shader, std::move(skip));
}

// Copies the texts in the order GetErrors yields them. Comparing the whole vector proves that
// nothing else was reported, which HasMessage cannot show.
std::vector<std::string> Messages(const ShaderErrors& errors)
{
    std::vector<std::string> messages;
    for (const ShaderError& error : errors.GetErrors())
        messages.push_back(error.message.c_str());
    return messages;
}

// Matches the complete message, not a part of it, and ignores how many others there are.
bool HasMessage(const ShaderErrors& errors, const std::string& message)
{
    for (const ShaderError& error : errors.GetErrors())
        if (message == error.message.c_str())
            return true;
    return false;
}

// Both indices go through at(), so a missing sub-shader or pass throws instead of reading past the
// end. The result refers into the shader, which must therefore outlive it.
const ParsedNormalPass& NormalPass(const ParsedShader& shader, size_t subShader, size_t pass)
{
    const ParsedPass& p = *shader.subShaders.at(subShader)->passes.at(pass);
    EXPECT_EQ(kParsedNormalPass, p.kind);
    return static_cast<const ParsedNormalPass&>(p);
}

// Looks the number up by name, since the tests need only know that the parser stored the same ID,
// not which number it is.
int Id(const char* name) { return GetFastPropertyNameID(name); }
}

// The grammar wants at least one pass in a sub-shader. The exact list comparison also shows that
// the syntax error is reported just once.
TEST(ShaderGrammarTest, ASubShaderNeedsAPass)
{
    Parsed p;
    Parse("Shader \"A\" { SubShader { } }", p);
    EXPECT_EQ(1, p.result);
    EXPECT_EQ(std::vector<std::string>{"Parse error: syntax error"}, Messages(p.errors));
}

// An empty pass exposes the state a pass starts from, the baseline that the other tests' inherited
// and overridden values are measured against.
TEST(ShaderGrammarTest, NameIsSetAndKeptAndTheDefaultStateIsTabled)
{
    Parsed p;
    Parse("Shader \"Custom/Name\" { SubShader { Pass { } } }", p);
    ASSERT_EQ(0, p.result);
    EXPECT_EQ("Custom/Name", p.shader.name);
    EXPECT_STREQ("Custom/Name", gCurrentShaderName.c_str());
    const ParsedRenderState& s = NormalPass(p.shader, 0, 0).state;
    EXPECT_EQ(4, s.zTest.value);
    // A propertyId of -1 marks a constant: value counts and no material property is looked up.
    EXPECT_EQ(-1, s.zTest.propertyId);
    EXPECT_EQ(1, s.zWrite.value);
    EXPECT_EQ(2, s.cull.value);
    EXPECT_EQ(1, s.srcBlend.value);
    EXPECT_EQ(0, s.dstBlend.value);
    EXPECT_EQ(15, s.colorMask.value);
    // Compared with a tolerance of a few float steps, because 1.1 has no exact binary form; the
    // neighbouring whole numbers can be compared exactly.
    EXPECT_FLOAT_EQ(1.1f, s.color.a.value);
    EXPECT_EQ(1, s.diffuse.a.value);
    EXPECT_EQ(8, s.stencilComp.value);
    EXPECT_EQ(8, s.stencilCompFront.value);
    EXPECT_EQ(8, s.stencilCompBack.value);
    EXPECT_EQ(255, s.stencilReadMask.value);
    // Fog starts out bound to named properties instead of constants, so a pass without a Fog block
    // still refers to these names.
    EXPECT_EQ(Id("tolva_FogStart"), s.fogStart.propertyId);
    EXPECT_EQ(Id("tolva_FogDensity"), s.fogDensity.propertyId);
    EXPECT_EQ("tolva_FogColor", s.fogColor.name);
    EXPECT_EQ(Id("tolva_FogColor"), s.fogColor.propertyId);
    // Here -1 means that no mode was given. It differs from Mode Off, which gives 0.
    EXPECT_EQ(-1, s.fogMode);
    EXPECT_EQ(-1, s.gpuProgramId);
    EXPECT_EQ(0u, s.channels.targetMask);
}

// Order in the text matters: a pass takes the state gathered before it, and what it sets itself
// does not flow back out.
TEST(ShaderGrammarTest, StateBetweenPassesReachesOnlyLaterPasses)
{
    Parsed p;
    Parse("Shader \"A\" { SubShader { Cull Off Pass { } Pass { Cull Front } } }", p);
    ASSERT_EQ(0, p.result);
    ASSERT_EQ(2u, p.shader.subShaders[0]->passes.size());
    // The first pass inherits Cull Off as 0. The second inherits it too, but its own Cull Front
    // replaces it with 1.
    EXPECT_EQ(0, NormalPass(p.shader, 0, 0).state.cull.value);
    EXPECT_EQ(1, NormalPass(p.shader, 0, 1).state.cull.value);

    Parsed q;
    Parse("Shader \"A\" { SubShader { Pass { } ZWrite Off Pass { } } }", q);
    ASSERT_EQ(0, q.result);
    // ZWrite Off comes after this pass, so the pass keeps the default 1 and only the second one
    // gets 0.
    EXPECT_EQ(1, NormalPass(q.shader, 0, 0).state.zWrite.value);
    EXPECT_EQ(0, NormalPass(q.shader, 0, 1).state.zWrite.value);
}

// Covers both directions: a block inside a pass must not leak into the next pass, while blocks at
// sub-shader level must reach the pass that follows them.
TEST(ShaderGrammarTest, FogMaterialAndStencilCopyBackOnlyIntoTheirBlock)
{
    Parsed p;
    Parse("Shader \"A\" { SubShader { Pass { Fog { Mode Off } } Pass { } } }", p);
    ASSERT_EQ(0, p.result);
    EXPECT_EQ(0, NormalPass(p.shader, 0, 0).state.fogMode);
    EXPECT_EQ(-1, NormalPass(p.shader, 0, 1).state.fogMode);

    Parsed q;
    Parse("Shader \"A\" { SubShader {"
          " Material { Diffuse (1, 0.5, 0.25) Shininess [_Shine] }"
          " Stencil { Ref 3 ReadMask [_Mask] Comp Equal PassFront Replace ZFailBack IncrSat }"
          " Fog { Color (1,1,1,1) Density 0.5 Range 1, 10 }"
          " Pass { } } }", q);
    // On failure the first message is printed. The empty check must come first, since indexing an
    // empty vector is undefined.
    ASSERT_EQ(0, q.result) << (Messages(q.errors).empty() ? "" : Messages(q.errors)[0]);
    const ParsedRenderState& s = NormalPass(q.shader, 0, 0).state;
    EXPECT_EQ(1, s.diffuse.r.value);
    EXPECT_EQ(0.5f, s.diffuse.g.value);
    // Diffuse was given three numbers; alpha is 1.
    EXPECT_EQ(1, s.diffuse.a.value);
    EXPECT_EQ(Id("_Shine"), s.shininess.propertyId);
    EXPECT_EQ(3, s.stencilRef.value);
    EXPECT_EQ(Id("_Mask"), s.stencilReadMask.propertyId);
    // Comp without a face suffix sets only the general field. The front field stays at its default
    // 8, just as PassFront below leaves the general pass operation at 0.
    EXPECT_EQ(3, s.stencilComp.value);
    EXPECT_EQ(8, s.stencilCompFront.value);
    EXPECT_EQ(2, s.stencilPassFront.value);
    EXPECT_EQ(0, s.stencilPass.value);
    EXPECT_EQ(3, s.stencilZFailBack.value);
    // Writing a constant colour must also clear the default binding to tolva_FogColor; otherwise
    // the ID would still mark the value as a property reference.
    EXPECT_EQ(-1, s.fogColor.propertyId);
    EXPECT_EQ(1, s.fogColor.r.value);
    EXPECT_EQ(0.5f, s.fogDensity.value);
    EXPECT_EQ(-1, s.fogDensity.propertyId);
    // Range fills two fields: of 1, 10 the first is the fog start and the second the fog end.
    EXPECT_EQ(1, s.fogStart.value);
    EXPECT_EQ(10, s.fogEnd.value);
}

// One text holds all nine declarations, and props keeps them in the order written, so the indices
// below follow the lines of the text.
TEST(ShaderGrammarTest, PropertiesOfEveryTypeWithFlagsAndAttributes)
{
    Parsed p;
    Parse("Shader \"A\" { Properties {"
          " _C (\"c\", Color) = (1, 0.5, 0, 1)"
          " _X (\"x\", Float) = (1, 2, 3)"
          " _V (\"v\", Vector) = (1, 2, 3, 4)"
          " _F (\"f\", Float) = 0.5"
          " _I (\"i\", Int) = 2"
          " _R (\"r\", Range(0, 10)) = 3"
          " [HideInInspector][Foo] _T (\"t\", 2D) = \"white\" {}"
          " [hdr][sRGB][NoScaleOffset] _Cube (\"cube\", Cube) = \"\" { TexGen CubeReflect }"
          " _Rect (\"rect\", Rect) = \"black\" { Matrix [_M] }"
          " } SubShader { Pass { } } }", p);
    ASSERT_EQ(0, p.result) << (Messages(p.errors).empty() ? "" : Messages(p.errors)[0]);
    const std::vector<ParsedProperty>& props = p.shader.properties;
    ASSERT_EQ(9u, props.size());
    EXPECT_EQ("_C", props[0].name);
    EXPECT_EQ("c", props[0].description);
    EXPECT_EQ(kParsedColor, props[0].type);
    EXPECT_EQ(0.5f, props[0].defaultValue[1]);
    // The form of the value decides the type: _X is declared Float, but its default is a tuple, so
    // it becomes a vector. The missing fourth component is filled with 1, giving (1, 2, 3, 1).
    EXPECT_EQ(kParsedVector, props[1].type);
    EXPECT_EQ(3, props[1].defaultValue[2]);
    EXPECT_EQ(1, props[1].defaultValue[3]);
    EXPECT_EQ(kParsedVector, props[2].type);
    EXPECT_EQ(4, props[2].defaultValue[3]);
    EXPECT_EQ(kParsedFloat, props[3].type);
    EXPECT_EQ(0.5f, props[3].defaultValue[0]);
    // Int has no type of its own here and is stored as a float.
    EXPECT_EQ(kParsedFloat, props[4].type);
    EXPECT_EQ(kParsedRange, props[5].type);
    // A range packs three numbers into the default value: the default itself, then the lower and
    // the upper limit, so Range(0, 10) = 3 is kept as 3, 0, 10.
    EXPECT_EQ(3, props[5].defaultValue[0]);
    EXPECT_EQ(0, props[5].defaultValue[1]);
    EXPECT_EQ(10, props[5].defaultValue[2]);
    EXPECT_EQ(kParsedTexture, props[6].type);
    EXPECT_EQ(2, props[6].textureDimension);
    EXPECT_EQ("white", props[6].defaultTextureName);
    // A recognised attribute turns into a flag bit and leaves the list; an unknown one such as Foo
    // is kept by name.
    EXPECT_EQ(static_cast<uint32_t>(kParsedHideInInspector), props[6].flags);
    EXPECT_EQ(std::vector<std::string>{"Foo"}, props[6].attributes);
    EXPECT_EQ(4, props[7].textureDimension);
    EXPECT_EQ(static_cast<uint32_t>(kParsedHDR | kParsedGamma | kParsedNoScaleOffset), props[7].flags);
    EXPECT_TRUE(props[7].attributes.empty());
    // Rect shares the number of 2D, while a property that is not a texture, like _C, carries 5.
    EXPECT_EQ(2, props[8].textureDimension);
    EXPECT_EQ(5, props[0].textureDimension);
    EXPECT_TRUE(HasMessage(p.errors, "Fixed function TexGen used; it doesn't do anything now"));
    EXPECT_TRUE(HasMessage(p.errors, "Fixed function texture matrix '_M' used; they don't do anything now"));
    // The two fixed function messages are only warnings, so a shader that still uses these
    // settings parses with result 0.
    EXPECT_FALSE(p.errors.HasErrors());
}

// Color is a keyword of the language, so it cannot stand where a property name is expected,
// although it is valid as the type inside the parentheses.
TEST(ShaderGrammarTest, APropertyNamedWithAKeywordIsASyntaxError)
{
    Parsed p;
    Parse("Shader \"A\" { Properties { Color (\"c\", Color) = (1,1,1,1) } SubShader { Pass { } } }", p);
    EXPECT_EQ(1, p.result);
    EXPECT_TRUE(HasMessage(p.errors, "Parse error: syntax error"));
}

// Covers the short form, the form with separate alpha settings after the comma, and Blend Off
// after an earlier Blend.
TEST(ShaderGrammarTest, BlendFactorsAndOperations)
{
    Parsed p;
    Parse("Shader \"A\" { SubShader {"
          " Pass { Blend SrcAlpha OneMinusSrcAlpha }"
          " Pass { Blend One Zero, [_S] DstColor BlendOp Sub, [_Op] }"
          " Pass { Blend SrcAlpha One Blend Off BlendOp Max } } }", p);
    ASSERT_EQ(0, p.result) << (Messages(p.errors).empty() ? "" : Messages(p.errors)[0]);
    const ParsedRenderState& a = NormalPass(p.shader, 0, 0).state;
    EXPECT_EQ(5, a.srcBlend.value);
    // With no comma the colour factors serve for alpha too: SrcAlpha gives 5 in both source fields
    // and OneMinusSrcAlpha gives 10 in both destination fields.
    EXPECT_EQ(5, a.srcBlendAlpha.value);
    EXPECT_EQ(10, a.dstBlend.value);
    EXPECT_EQ(10, a.dstBlendAlpha.value);
    const ParsedRenderState& b = NormalPass(p.shader, 0, 1).state;
    EXPECT_EQ(1, b.srcBlend.value);
    EXPECT_EQ(0, b.dstBlend.value);
    // The factors after the comma go only to the alpha fields, and a reference can be mixed with a
    // constant: source alpha reads _S while destination alpha is the constant 2.
    EXPECT_EQ(Id("_S"), b.srcBlendAlpha.propertyId);
    EXPECT_EQ(2, b.dstBlendAlpha.value);
    EXPECT_EQ(1, b.blendOp.value);
    EXPECT_EQ(Id("_Op"), b.blendOpAlpha.propertyId);
    const ParsedRenderState& c = NormalPass(p.shader, 0, 2).state;
    // Blend Off puts back One and Zero, 1 and 0, over the SrcAlpha One set just before it.
    EXPECT_EQ(1, c.srcBlend.value);
    EXPECT_EQ(0, c.dstBlendAlpha.value);
    EXPECT_EQ(c.blendOp.value, c.blendOpAlpha.value);
}

TEST(ShaderGrammarTest, ValueSettingsTakeConstantsOrReferences)
{
    Parsed p;
    Parse("Shader \"A\" { SubShader { Pass {"
          " ZTest Greater ZWrite [_ZW] Cull [_Cull] ColorMask RGB Offset -1, [_Units] AlphaToMask On"
          " Lighting On SeparateSpecular On ColorMaterial AmbientAndDiffuse Color [_Tint] LOD 200.7"
          " Name \"base\" GpuProgramID 42 AlphaTest [_Func] 0.5 } } }", p);
    ASSERT_EQ(0, p.result) << (Messages(p.errors).empty() ? "" : Messages(p.errors)[0]);
    const ParsedRenderState& s = NormalPass(p.shader, 0, 0).state;
    EXPECT_EQ(5, s.zTest.value);
    EXPECT_EQ(Id("_ZW"), s.zWrite.propertyId);
    EXPECT_EQ(Id("_Cull"), s.cull.propertyId);
    // The full mask is 15, so RGB without alpha leaves 14 and alpha is the bit worth 1.
    EXPECT_EQ(14, s.colorMask.value);
    EXPECT_EQ(-1, s.offsetFactor.value);
    EXPECT_EQ(Id("_Units"), s.offsetUnits.propertyId);
    EXPECT_EQ(1, s.alphaToMask.value);
    EXPECT_TRUE(s.lighting);
    EXPECT_TRUE(s.separateSpecular);
    EXPECT_EQ(2, s.colorMaterial);
    EXPECT_EQ("_Tint", s.color.name);
    EXPECT_EQ(Id("_Tint"), s.color.propertyId);
    // The fraction is cut off, not rounded: 200.7 becomes 200.
    EXPECT_EQ(200, s.lod);
    // Pass names are stored in upper case, so a lookup by name has to use that form, as the path
    // Other/BASE in the UsePass test does.
    EXPECT_EQ("BASE", s.name);
    EXPECT_EQ(42, s.gpuProgramId);
    // A property in place of the comparison gives function 0, the same as AlphaTest Off, yet the
    // reference value 0.5 is still stored.
    EXPECT_EQ(0, s.alphaTestFunc);
    EXPECT_EQ(0.5f, s.alphaTestRef.value);

    Parsed q;
    Parse("Shader \"A\" { SubShader { Pass { ZTest Off ColorMask 0 AlphaTest On 0.25 } Pass { ZTest On"
          " AlphaTest Greater 0.1 AlphaTest Off } } }", q);
    ASSERT_EQ(0, q.result) << (Messages(q.errors).empty() ? "" : Messages(q.errors)[0]);
    EXPECT_EQ(0, NormalPass(q.shader, 0, 0).state.zTest.value);
    EXPECT_EQ(0, NormalPass(q.shader, 0, 0).state.colorMask.value);
    EXPECT_EQ(4, NormalPass(q.shader, 0, 0).state.alphaTestFunc);
    EXPECT_EQ(0.25f, NormalPass(q.shader, 0, 0).state.alphaTestRef.value);
    EXPECT_EQ(4, NormalPass(q.shader, 0, 1).state.zTest.value);
    // AlphaTest Off resets the function but leaves the reference value of the earlier AlphaTest in
    // place.
    EXPECT_EQ(0, NormalPass(q.shader, 0, 1).state.alphaTestFunc);
    EXPECT_FLOAT_EQ(0.1f, NormalPass(q.shader, 0, 1).state.alphaTestRef.value);
}

// Two rules meet here. Against the enclosing block the outer value wins, so Queue stays
// Transparent although the pass asks for Geometry; within one block the later entry wins, so
// LightMode ends as ForwardBase. Quoted and bare words give the same tag IDs.
TEST(ShaderGrammarTest, TagsMergeKeepingEnclosingValuesAndBothSpellingsAgree)
{
    Parsed p;
    Parse("Shader \"A\" { SubShader { Tags { \"Queue\" = \"Transparent\" RenderType = Opaque }"
          " Pass { Tags { Queue = Geometry LightMode = Always LightMode = ForwardBase } } } }", p);
    ASSERT_EQ(0, p.result) << (Messages(p.errors).empty() ? "" : Messages(p.errors)[0]);
    const ParsedTagMap& sub = p.shader.subShaders[0]->tags;
    ASSERT_EQ(1u, sub.count(GetShaderTagID("Queue")));
    EXPECT_EQ(GetShaderTagID("Transparent"), sub.at(GetShaderTagID("Queue")));
    const ParsedTagMap& pass = NormalPass(p.shader, 0, 0).state.tags;
    EXPECT_EQ(GetShaderTagID("Transparent"), pass.at(GetShaderTagID("Queue")));
    EXPECT_EQ(GetShaderTagID("ForwardBase"), pass.at(GetShaderTagID("LightMode")));
    EXPECT_EQ(GetShaderTagID("Opaque"), pass.at(GetShaderTagID("RenderType")));
}

// Sub-shaders from inside and outside a category land in one flat list in text order. The
// category's state reaches only those within it, and a sub-shader may override it: the LODs come
// out as 300, 100 and 0.
TEST(ShaderGrammarTest, CategoriesFallbacksAndShaderLevelItems)
{
    Parsed p;
    Parse("Shader \"A\" { Category { ZWrite Off LOD 300 SubShader { Pass { } } SubShader { LOD 100 Pass { } } }"
          " SubShader { Pass { } }"
          " Fallback \"Diffuse\", 2 Dependency \"Base\" = \"Other\" CustomEditor \"Editor\" }", p);
    ASSERT_EQ(0, p.result) << (Messages(p.errors).empty() ? "" : Messages(p.errors)[0]);
    ASSERT_EQ(3u, p.shader.subShaders.size());
    EXPECT_EQ(300, p.shader.subShaders[0]->lod);
    EXPECT_EQ(100, p.shader.subShaders[1]->lod);
    EXPECT_EQ(0, p.shader.subShaders[2]->lod);
    EXPECT_EQ(0, NormalPass(p.shader, 0, 0).state.zWrite.value);
    EXPECT_EQ(1, NormalPass(p.shader, 2, 0).state.zWrite.value);
    EXPECT_EQ("Diffuse", p.shader.fallback);
    EXPECT_FALSE(p.shader.fallbackOff);
    ASSERT_EQ(1u, p.shader.dependencies.size());
    EXPECT_EQ("Base", p.shader.dependencies[0].first);
    EXPECT_EQ("Other", p.shader.dependencies[0].second);
    EXPECT_EQ("Editor", p.shader.customEditor);

    Parsed q;
    Parse("Shader \"A\" { SubShader { Pass { } } Fallback Off }", q);
    ASSERT_EQ(0, q.result);
    EXPECT_TRUE(q.shader.fallbackOff);
    EXPECT_TRUE(q.shader.fallback.empty());
}

// All kinds of pass share one list in text order, and kind says which type an entry may be cast
// to. It is asserted before the casts of the first two entries.
TEST(ShaderGrammarTest, UsePassAndGrabPass)
{
    Parsed p;
    Parse("Shader \"A\" { SubShader { UsePass \"Other/BASE\" GrabPass { } GrabPass { Name \"grab\" \"_First\""
          " Tags { \"LightMode\" = \"Always\" } \"_Screen\" } } }", p);
    ASSERT_EQ(0, p.result) << (Messages(p.errors).empty() ? "" : Messages(p.errors)[0]);
    const auto& passes = p.shader.subShaders[0]->passes;
    ASSERT_EQ(3u, passes.size());
    ASSERT_EQ(kParsedUsePass, passes[0]->kind);
    EXPECT_EQ("Other/BASE", static_cast<const ParsedUsePass&>(*passes[0]).passPath);
    ASSERT_EQ(kParsedGrabPass, passes[1]->kind);
    EXPECT_TRUE(static_cast<const ParsedGrabPass&>(*passes[1]).textureName.empty());
    const ParsedGrabPass& grab = static_cast<const ParsedGrabPass&>(*passes[2]);
    EXPECT_EQ("GRAB", grab.name);
    // When two texture names are given, the last one wins, so _First is replaced by _Screen.
    EXPECT_EQ("_Screen", grab.textureName);
    EXPECT_EQ(GetShaderTagID("Always"), grab.tags.at(GetShaderTagID("LightMode")));
}

// source is indexed by the target channel and holds the number of the source bound to it, or -1.
// The masks have one bit for each target and source in use.
TEST(ShaderGrammarTest, BindChannelsChecksEachBindingAndMergesTheBlock)
{
    Parsed p;
    Parse("Shader \"A\" { SubShader { Pass { BindChannels { Bind \"vertex\", vertex Bind \"texcoord\", texcoord1"
          " Bind \"Normal\", color Bind \"color\", ATTR3 } } } }", p);
    ASSERT_EQ(0, p.result) << (Messages(p.errors).empty() ? "" : Messages(p.errors)[0]);
    const ParsedChannelBindings& c = NormalPass(p.shader, 0, 0).state.channels;
    EXPECT_EQ(0, c.source[0]);
    // Texcoord is source 3 and texcoord1 is target 5, so entry 5 holds 3, which sets bit 5 of
    // targetMask and bit 3 of sourceMask.
    EXPECT_EQ(3, c.source[5]);
    EXPECT_EQ(2, c.source[15]);
    // Normal to color is source 1 to target 1, which is refused: the entry stays -1 and neither
    // mask gets bit 1. The other three bindings survive and the parse still succeeds.
    EXPECT_EQ(-1, c.source[1]);
    EXPECT_EQ((1u << 0) | (1u << 5) | (1u << 15), c.targetMask);
    EXPECT_EQ((1u << 0) | (1u << 3) | (1u << 2), c.sourceMask);
    EXPECT_EQ(std::vector<std::string>{"Invalid channel binding (1 to 1)"}, Messages(p.errors));
}

// Each stage packs its colour and alpha combiners into 32-bit words. The top byte is the scale: 1
// by default, 2 for Double and 4 for Quad.
TEST(ShaderGrammarTest, TextureStagesAndCombiners)
{
    Parsed p;
    Parse("Shader \"A\" { SubShader { Pass {"
          " SetTexture [_MainTex]"
          " SetTexture [_A] { ConstantColor (1, 0, 0, 1) Combine texture * primary Double, texture }"
          " SetTexture [_B] { Combine previous lerp(texture) constant Matrix [tolva_LightmapMatrix] }"
          " SetTexture [_C] { Combine texture * previous + constant Quad Matrix [_Other] }"
          " SetTexture [_D] { Combine one - texture +- previous }"
          " SetTexture [_E] { Combine texture dot3 previous }"
          " SetTexture [_F] { Combine texture * previous - constant }"
          " } } }", p);
    ASSERT_EQ(0, p.result) << (Messages(p.errors).empty() ? "" : Messages(p.errors)[0]);
    const std::vector<ParsedTextureStage>& stages = NormalPass(p.shader, 0, 0).textureStages;
    ASSERT_EQ(7u, stages.size());
    EXPECT_EQ(Id("_MainTex"), stages[0].textureId);
    // A stage without a block gets the words of a plain texture combine; its alpha word equals the
    // one that stage 1 gets by writing texture after the comma.
    EXPECT_EQ(0x01010000u, stages[0].colorCombiner);
    EXPECT_EQ(0x01050004u, stages[0].alphaCombiner);
    EXPECT_TRUE(stages[1].hasConstantColor);
    EXPECT_EQ(1, stages[1].constantColor[0].value);
    // Sources: previous 0, texture 1, constant 2, primary 3; "one -" adds 8.
    EXPECT_EQ(0x02010103u, stages[1].colorCombiner);
    // Alpha sources carry an extra 4, so texture becomes 5 and previous becomes 4: 0x01010000 with
    // 0x40004 gives 0x01050004.
    EXPECT_EQ(0x01010000u | 0x40004u, stages[1].alphaCombiner);
    EXPECT_EQ(0x01008102u, stages[2].colorCombiner);
    // With no part after a comma, the alpha word is a copy of the colour word.
    EXPECT_EQ(stages[2].colorCombiner, stages[2].alphaCombiner);
    // Only the lightmap matrix sets this flag; _Other in the next stage merely produces a warning.
    EXPECT_TRUE(stages[2].usesLightmapMatrix);
    EXPECT_EQ(0x0401A002u, stages[3].colorCombiner);
    EXPECT_FALSE(stages[3].usesLightmapMatrix);
    // Texture is 1 and the inversion adds 8, which makes the second byte 09. The dot3 stage below
    // packs the same way without the 8, so both removed operators end in the same form.
    EXPECT_EQ(0x01090200u, stages[4].colorCombiner);
    EXPECT_EQ(0x01010200u, stages[5].colorCombiner);
    // The removed multiply and subtract packs like the multiply and add of stage 3; the words
    // differ only in the scale byte, 01 against Quad's 04.
    EXPECT_EQ(0x0101A002u, stages[6].colorCombiner);
    EXPECT_TRUE(HasMessage(p.errors, "Fixed function texture matrix '_Other' used; they don't do anything now"));
    EXPECT_TRUE(HasMessage(p.errors, "Support for SetTexture combiner +- has been removed"));
    EXPECT_TRUE(HasMessage(p.errors, "Support for SetTexture combiner dot3 has been removed"));
    EXPECT_TRUE(HasMessage(p.errors, "Support for SetTexture combiner *- has been removed"));
    EXPECT_FALSE(p.errors.HasErrors());
}

// Walks one sub-program through its items. The skip test answers true for platform names without
// opengl, so the d3d11 code is dropped and one vp sub-program remains.
TEST(ShaderGrammarTest, ProgramsFillTheirSlotsAndSubProgramItemsAreRecorded)
{
    Parsed p;
    Parse("Shader \"A\" { SubShader { Pass {"
          " Program \"vp\" { SubProgram \"opengl \" { Keywords { \"A_ON\" \"B_ON\" } Bind \"vertex\" Vertex"
          "   Float 0 [_F] Vector 1 [_V] 3 Matrix 2 [_M] ConstBuffer \"CB\" 64 ScalarInt 3 [_I] MatrixHalf 4 [_H] 3"
          "   BindCB \"CB\" 1 SetTexture 0 [_T] 2D 1 SetTexture [_U] Cube SetBuffer 2 [_Buf] GpuProgramIndex 7"
          "   \"code one\" \"code two\" }"
          "   SubProgram \"d3d11 \" { \"other\" } }"
          " Program \"fp\" { SubProgram { \"frag\" } }"
          " } } }",
          p, [](const char* platform) { return std::string(platform).find("opengl") == std::string::npos; });
    ASSERT_EQ(0, p.result) << (Messages(p.errors).empty() ? "" : Messages(p.errors)[0]);
    const ParsedNormalPass& pass = NormalPass(p.shader, 0, 0);
    // Program vp belongs in slot 1 and fp in slot 2. The asserts stop the test before the pointers
    // are followed below.
    ASSERT_TRUE(pass.programs[1] != nullptr);
    ASSERT_TRUE(pass.programs[2] != nullptr);
    EXPECT_TRUE(pass.programs[0] == nullptr);
    EXPECT_TRUE(pass.programs[3] == nullptr);
    ASSERT_EQ(1u, pass.programs[1]->subPrograms.size());
    const ParsedSubProgram& sp = *pass.programs[1]->subPrograms[0];
    // Of several code strings the last replaces those before it. The bytes are compared by range,
    // as programData is not a terminated string.
    EXPECT_EQ("code two", std::string(sp.programData.begin(), sp.programData.end()));
    EXPECT_EQ(7, sp.gpuProgramIndex);
    EXPECT_EQ((std::vector<std::string>{"A_ON", "B_ON"}), sp.keywords);
    EXPECT_EQ(0, sp.channels.source[0]);
    // Parameters listed before ConstBuffer belong to the sub-program itself; those after it, _I
    // and _H, go into the buffer CB.
    ASSERT_EQ(2u, sp.vectorParams.size());
    EXPECT_EQ("_F", sp.vectorParams[0].name);
    EXPECT_EQ(1, sp.vectorParams[0].columns);
    EXPECT_EQ(3, sp.vectorParams[1].columns);
    ASSERT_EQ(1u, sp.matrixParams.size());
    // No count follows _M, so it has 4 rows; _H states 3 and gets 3.
    EXPECT_EQ(4, sp.matrixParams[0].rows);
    ASSERT_EQ(1u, sp.constantBuffers.size());
    EXPECT_EQ("CB", sp.constantBuffers[0].name);
    EXPECT_EQ(64, sp.constantBuffers[0].size);
    ASSERT_EQ(1u, sp.constantBuffers[0].vectorParams.size());
    EXPECT_EQ(1, sp.constantBuffers[0].vectorParams[0].type);
    ASSERT_EQ(1u, sp.constantBuffers[0].matrixParams.size());
    EXPECT_EQ(3, sp.constantBuffers[0].matrixParams[0].type);
    EXPECT_EQ(3, sp.constantBuffers[0].matrixParams[0].rows);
    ASSERT_EQ(1u, sp.constantBufferBindings.size());
    EXPECT_EQ(1, sp.constantBufferBindings[0].bindPoint);
    ASSERT_EQ(2u, sp.textureParams.size());
    EXPECT_EQ(0, sp.textureParams[0].index);
    EXPECT_EQ(1, sp.textureParams[0].samplerIndex);
    EXPECT_EQ(2, sp.textureParams[0].dimension);
    // SetTexture [_U] gives no numbers: it takes index 1, the next after _T, and the same number
    // as its sampler.
    EXPECT_EQ(1, sp.textureParams[1].index);
    EXPECT_EQ(1, sp.textureParams[1].samplerIndex);
    EXPECT_EQ(4, sp.textureParams[1].dimension);
    ASSERT_EQ(1u, sp.bufferParams.size());
    EXPECT_EQ(2, sp.bufferParams[0].index);
    // A sub-program that names no platform is kept as well.
    ASSERT_EQ(1u, pass.programs[2]->subPrograms.size());
}

// Program errors are reported but do not fail the parse, so a caller that looks only at the result
// would miss them.
TEST(ShaderGrammarTest, ProgramTypeErrorsAndProgramsOutsideAPass)
{
    Parsed p;
    Parse("Shader \"A\" { SubShader { Pass { Program \"vp\" { SubProgram { \"first\" } }"
          " Program \"vp\" { SubProgram { \"second\" } } Program \"xp\" { } } } }", p);
    ASSERT_EQ(0, p.result);
    EXPECT_TRUE(HasMessage(p.errors, "Shader program of type 'vp' already exists"));
    EXPECT_TRUE(HasMessage(p.errors, "Shader program had errors"));
    // The later vp program replaces the earlier one in the slot, even though the duplicate is
    // reported.
    const ParsedSubProgram& kept = *NormalPass(p.shader, 0, 0).programs[1]->subPrograms.at(0);
    EXPECT_EQ("second", std::string(kept.programData.begin(), kept.programData.end()));

    Parsed q;
    Parse("Shader \"A\" { SubShader { Program \"fp\" { SubProgram { \"lost\" } } Pass { } } }", q);
    ASSERT_EQ(0, q.result);
    // A program written outside a pass is discarded, unlike render state, which later passes
    // inherit.
    EXPECT_TRUE(NormalPass(q.shader, 0, 0).programs[2] == nullptr);
}

// Text after the closing brace, an unfinished string and empty input all come back as a nonzero
// result, so the caller regains control each time.
TEST(ShaderGrammarTest, ErrorsEndTheParseWithoutEndingTheProcess)
{
    Parsed trailing;
    Parse("Shader \"A\" { SubShader { Pass { } } } extra", trailing);
    EXPECT_EQ(1, trailing.result);

    Parsed lexer;
    Parse("Shader \"A\" { SubShader { Pass { } } \"unterminated", lexer);
    EXPECT_NE(0, lexer.result);
    EXPECT_TRUE(lexer.errors.HasErrors());

    Parsed empty;
    Parse("", empty);
    EXPECT_EQ(1, empty.result);

    Parsed line;
    // The number after #line is too large for an int and is held at INT_MAX. The newlines that
    // follow, in plain text, in a comment and in a string, must not count beyond it, as signed
    // overflow is undefined.
    Parse("Shader \"A\" {\n#line 99999999999999999999\n\n\n /*\n\n*/ \"a\nb\" SubShader { }", line);
    EXPECT_EQ(1, line.result);
    // Must hold before the next line dereferences begin().
    ASSERT_EQ(1u, line.errors.GetErrors().size());
    EXPECT_EQ(INT_MAX, line.errors.GetErrors().begin()->line);
}

// The categories are opened and never closed, so every level stays on the parser stack. The stack
// runs out before the end of the text is reached, which is why the result is 2 and not the 1 of a
// syntax error.
TEST(ShaderGrammarTest, DeepNestingExhaustsTheStackAndReportsIt)
{
    std::string text = "Shader \"A\" {";
    // The count has to stay above the depth the parser stack allows; with fewer levels the missing
    // braces would be reported instead.
    for (int i = 0; i < 20000; i++)
        text += " Category {";
    Parsed p;
    Parse(text, p);
    EXPECT_EQ(2, p.result);
    EXPECT_TRUE(HasMessage(p.errors, "Parse error: memory exhausted"));
}
