/* The grammar of shader descriptions. Every action runs when its production is reduced, so the
   shader name is set before the body is read and a state item affects only the blocks that
   begin after it. The first syntax error ends the parse. */

%require "3.0"
%define api.pure full
%define api.prefix {tfyy}
%parse-param {ShaderParserState& state}
%lex-param {ShaderParserState& state}

%code requires {
#include "Runtime/Shaders/ShaderParser/ShaderParserState.h"

struct GrammarNumber
{
    float   value;
    int     propertyId;     // -1: the constant value
};

struct GrammarValue
{
    int             integer;
    float           number;
    int             text;       // kept text, -1 none
    GrammarNumber   value;
    GrammarNumber   color[4];
    int             colorText;  // whole-colour reference, -1 none
    float           vector[4];
    unsigned        word;
};
}

%define api.value.type {struct GrammarValue}

%code {
#include <cmath>
#include <climits>

#define YYINITDEPTH 200
#define YYMAXDEPTH 10000

namespace
{
int tfyylex(TFYYSTYPE* value, ShaderParserState& state)
{
    ShaderLexer& lexer = state.Lexer();
    const int token = lexer.NextToken();
    const ShaderTokenValue& lexed = lexer.Value();
    value->integer = lexed.integer;
    value->number = lexed.number;
    value->text = -1;
    if (token == kTokIdent || token == kTokPropRef || token == kTokString)
        value->text = state.KeepText(lexed.text);
    return token;
}

void tfyyerror(ShaderParserState& state, const char* message)
{
    state.ReportSyntaxError(message);
}

// The number truncated toward zero, saturated to the 32-bit range.
int Truncated(float number)
{
    if (std::isnan(number))
        return 0;
    if (number >= 2147483647.0f)
        return INT_MAX;
    if (number <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(number);
}

GrammarNumber Constant(float number)
{
    GrammarNumber n = {number, -1};
    return n;
}

GrammarNumber RefOf(ShaderParserState& state, int text)
{
    GrammarNumber n = {0, state.PropertyId(text)};
    return n;
}

ParsedValue ToValue(const GrammarNumber& n)
{
    ParsedValue v;
    v.value = n.value;
    v.propertyId = n.propertyId;
    return v;
}

ParsedColor ToColor(ShaderParserState& state, const GrammarValue& g)
{
    ParsedColor c;
    c.r = ToValue(g.color[0]);
    c.g = ToValue(g.color[1]);
    c.b = ToValue(g.color[2]);
    c.a = ToValue(g.color[3]);
    if (g.colorText >= 0)
    {
        c.name = state.Text(g.colorText);
        c.propertyId = state.PropertyId(g.colorText);
    }
    return c;
}

unsigned CombinerWord(unsigned scale, unsigned first, unsigned op, unsigned second)
{
    return (scale << 24) | ((first & 0xFF) << 16) | ((op & 0xFF) << 8) | (second & 0xFF);
}

void SetStencil(ShaderParserState& state, int token, const GrammarNumber& n)
{
    ParsedRenderState& s = state.Top();
    const ParsedValue v = ToValue(n);
    switch (token)
    {
        case kTokComp:          s.stencilComp = v; break;
        case kTokCompFront:     s.stencilCompFront = v; break;
        case kTokCompBack:      s.stencilCompBack = v; break;
        case kTokStencilPass:   s.stencilPass = v; break;
        case kTokFail:          s.stencilFail = v; break;
        case kTokZFail:         s.stencilZFail = v; break;
        case kTokPassFront:     s.stencilPassFront = v; break;
        case kTokFailFront:     s.stencilFailFront = v; break;
        case kTokZFailFront:    s.stencilZFailFront = v; break;
        case kTokPassBack:      s.stencilPassBack = v; break;
        case kTokFailBack:      s.stencilFailBack = v; break;
        case kTokZFailBack:     s.stencilZFailBack = v; break;
        case kTokStencilRef:    s.stencilRef = v; break;
        case kTokReadMask:      s.stencilReadMask = v; break;
        case kTokWriteMask:     s.stencilWriteMask = v; break;
        default: break;
    }
}

void CloseMaterial(ShaderParserState& state)
{
    const ParsedRenderState& top = state.Top();
    ParsedRenderState& below = state.BelowTop();
    below.ambient = top.ambient;
    below.diffuse = top.diffuse;
    below.specular = top.specular;
    below.emission = top.emission;
    below.shininess = top.shininess;
    state.PopState();
}

void CloseFog(ShaderParserState& state)
{
    const ParsedRenderState& top = state.Top();
    ParsedRenderState& below = state.BelowTop();
    below.fogColor = top.fogColor;
    below.fogMode = top.fogMode;
    below.fogDensity = top.fogDensity;
    below.fogStart = top.fogStart;
    below.fogEnd = top.fogEnd;
    state.PopState();
}

void CloseStencil(ShaderParserState& state)
{
    const ParsedRenderState& top = state.Top();
    ParsedRenderState& below = state.BelowTop();
    below.stencilRef = top.stencilRef;
    below.stencilReadMask = top.stencilReadMask;
    below.stencilWriteMask = top.stencilWriteMask;
    below.stencilPass = top.stencilPass;
    below.stencilFail = top.stencilFail;
    below.stencilZFail = top.stencilZFail;
    below.stencilComp = top.stencilComp;
    below.stencilPassFront = top.stencilPassFront;
    below.stencilFailFront = top.stencilFailFront;
    below.stencilZFailFront = top.stencilZFailFront;
    below.stencilCompFront = top.stencilCompFront;
    below.stencilPassBack = top.stencilPassBack;
    below.stencilFailBack = top.stencilFailBack;
    below.stencilZFailBack = top.stencilZFailBack;
    below.stencilCompBack = top.stencilCompBack;
    state.PopState();
}

void SetFlatColor(GrammarValue& g, const GrammarNumber& r, const GrammarNumber& gr, const GrammarNumber& b,
                  const GrammarNumber& a)
{
    g.color[0] = r;
    g.color[1] = gr;
    g.color[2] = b;
    g.color[3] = a;
    g.colorText = -1;
}

void SetVector(GrammarValue& g, float x, float y, float z, float w)
{
    g.vector[0] = x;
    g.vector[1] = y;
    g.vector[2] = z;
    g.vector[3] = w;
}
}
}

%token T_Shader 258
%token T_Properties 259
%token T_Range 260
%token T_Bind 261
%token T_BindChannels 262
%token T_Tags 263
%token T_LOD 264
%token T_SubShader 265
%token T_Category 266
%token T_Fallback 267
%token T_Dependency 268
%token T_CustomEditor 269
%token T_On 270
%token T_Off 271
%token T_SeparateSpecular 272
%token T_Offset 273
%token T_Name 274
%token T_ZWrite 275
%token T_AlphaToMask 276
%token T_Cull 277
%token T_Material 278
%token T_Ambient 279
%token T_Diffuse 280
%token T_Specular 281
%token T_Emission 282
%token T_Shininess 283
%token T_Lighting 284
%token T_GpuProgramID 285
%token T_Pass 286
%token T_GrabPass 287
%token T_UsePass 288
%token T_Program 289
%token T_SubProgram 290
%token T_ZTest 291
%token T_AlphaTest 292
%token T_Fog 293
%token T_Stencil 294
%token T_ColorMask 295
%token T_ColorMaterial 296
%token T_Blend 297
%token T_BlendOp 298
%token T_Color 299
%token T_SetTexture 300
%token T_Float 301
%token T_Vector 302
%token T_Matrix 303
%token T_MatrixHalf 304
%token T_Keywords 305
%token T_ConstBuffer 306
%token T_BindCB 307
%token T_SetBuffer 308
%token T_GpuProgramIndex 309
%token T_VectorInt 310
%token T_ScalarInt 311
%token T_VectorBool 312
%token T_ScalarBool 313
%token T_VectorHalf 314
%token T_ScalarHalf 315
%token T_VectorShort 316
%token T_ScalarShort 317
%token T_TextureDim 318
%token T_ConstantColor 319
%token T_Combine 320
%token T_Quad 321
%token T_Double 322
%token T_Lerp 323
%token T_Dot3 324
%token T_Dot3rgba 325
%token T_LightmapMode 326
%token T_CombinerOne 327
%token T_TexGen 328
%token T_CombinerSource 329
%token T_TexGenMode 330
%token T_FogModeValue 331
%token T_Mode 332
%token T_Density 333
%token T_ColorMaterialMode 334
%token T_StencilRef 335
%token T_ReadMask 336
%token T_WriteMask 337
%token T_Comp 338
%token T_CompFront 339
%token T_CompBack 340
%token T_StencilPass 341
%token T_Fail 342
%token T_ZFail 343
%token T_PassFront 344
%token T_FailFront 345
%token T_ZFailFront 346
%token T_PassBack 347
%token T_FailBack 348
%token T_ZFailBack 349
%token T_StencilOpValue 350
%token T_CompareFunc 351
%token T_CullModeValue 352
%token T_BlendFactor 353
%token T_BlendOpValue 354
%token T_ChannelTarget 355
%token T_ColorMaskBits 356
%token T_Ident 357
%token T_PropRef 358
%token T_Number 359
%token T_String 360

%%

shader
    : T_Shader T_String { state.SetShaderName($2.text); } '{' opt_properties shader_items '}'
    ;

opt_properties
    : %empty
    | T_Properties '{' property_decls '}'
    ;

property_decls
    : %empty
    | property_decls property_decl
    ;

property_decl
    : attributes T_Ident '(' T_String ',' property_body
        {
            state.AddProperty($1.integer, $2.text, $4.text, $6.integer, $6.vector, $6.text, $6.word);
        }
    ;

attributes
    : %empty                { $$.integer = static_cast<int>(state.AttributeMark()); }
    | attributes T_PropRef  { $$.integer = $1.integer; state.AddAttribute($2.text); }
    ;

property_body
    : T_Color ')' '=' vector_literal
        { $$ = $4; $$.integer = kParsedColor; $$.text = -1; $$.word = 5; }
    | T_Float ')' '=' vector_literal
        { $$ = $4; $$.integer = kParsedVector; $$.text = -1; $$.word = 5; }
    | T_Vector ')' '=' vector_literal
        { $$ = $4; $$.integer = kParsedVector; $$.text = -1; $$.word = 5; }
    | T_Float ')' '=' T_Number
        { SetVector($$, $4.number, 0, 0, 0); $$.integer = kParsedFloat; $$.text = -1; $$.word = 5; }
    | T_Range '(' T_Number ',' T_Number ')' ')' '=' T_Number
        { SetVector($$, $9.number, $3.number, $5.number, 0); $$.integer = kParsedRange; $$.text = -1; $$.word = 5; }
    | T_TextureDim ')' '=' T_String opt_texture_options
        { SetVector($$, 0, 0, 0, 0); $$.integer = kParsedTexture; $$.text = $4.text; $$.word = $1.integer; }
    ;

opt_texture_options
    : %empty
    | '{' texture_options '}'
    ;

texture_options
    : %empty
    | texture_options texture_option
    ;

texture_option
    : T_TextureDim
    | T_TexGen T_TexGenMode { state.Warn("Fixed function TexGen used; it doesn't do anything now"); }
    | T_Matrix T_PropRef
        {
            const std::string message = "Fixed function texture matrix '" + state.Text($2.text) +
                                        "' used; they don't do anything now";
            state.Warn(message.c_str());
        }
    | T_LightmapMode
    ;

vector_literal
    : '(' T_Number ',' T_Number ',' T_Number ',' T_Number ')'
        { SetVector($$, $2.number, $4.number, $6.number, $8.number); }
    | '(' T_Number ',' T_Number ',' T_Number ')'
        { SetVector($$, $2.number, $4.number, $6.number, 1); }
    ;

shader_items
    : %empty
    | shader_items shader_item
    ;

shader_item
    : category
    | subshader
    | fallback_decl
    | T_CustomEditor T_String   { state.Shader().customEditor = state.Text($2.text); }
    ;

category
    : T_Category '{' { state.PushState(); } state_items shader_items '}' { state.PopState(); }
    ;

subshader
    : T_SubShader '{' { state.BeginSubShader(); } pass_groups '}' { state.EndSubShader(); }
    ;

pass_groups
    : pass_group
    | pass_groups pass_group
    ;

pass_group
    : state_items pass_block
    ;

fallback_decl
    : T_Fallback T_String                   { state.Shader().fallback = state.Text($2.text); }
    | T_Fallback T_String ',' T_Number      { state.Shader().fallback = state.Text($2.text); }
    | T_Fallback T_Off                      { state.Shader().fallbackOff = true; }
    | T_Dependency T_String '=' T_String
        { state.Shader().dependencies.emplace_back(state.Text($2.text), state.Text($4.text)); }
    ;

pass_block
    : T_Pass '{' { state.BeginPass(); } state_items texture_stages '}' { state.EndPass(); }
    | T_UsePass T_String { state.AddUsePass($2.text); }
    | T_GrabPass '{' { state.BeginGrabPass(); } grab_items '}' { state.EndGrabPass(); }
    ;

grab_items
    : %empty
    | grab_items grab_item
    ;

grab_item
    : T_Tags '{' { state.BeginTags(); } tag_pairs '}' { state.EndTags(state.GrabPass().tags); }
    | T_Name T_String
        { state.GrabPass().name = UpperCasedAscii(state.Text($2.text)); }
    | T_String  { state.GrabPass().textureName = state.Text($1.text); }
    ;

tag_pairs
    : %empty
    | tag_pairs tag_pair
    ;

tag_pair
    : T_Ident '=' T_Ident      { state.AddTagPair($1.text, $3.text); }
    | T_String '=' T_String    { state.AddTagPair($1.text, $3.text); }
    ;

state_items
    : %empty
    | state_items state_item
    ;

state_item
    : T_LOD T_Number            { state.Top().lod = Truncated($2.number); }
    | T_Name T_String
        { state.Top().name = UpperCasedAscii(state.Text($2.text)); }
    | T_Tags '{' { state.BeginTags(); } tag_pairs '}' { state.EndTags(state.Top().tags); }
    | T_BindChannels '{' { state.BeginBindChannels(); } channel_binds '}' { state.EndBindChannels(); }
    | T_Material '{' { state.PushState(); } material_items '}' { CloseMaterial(state); }
    | T_Fog '{' { state.PushState(); } fog_items '}' { CloseFog(state); }
    | T_Stencil '{' { state.PushState(); } stencil_items '}' { CloseStencil(state); }
    | T_Color color_value               { state.Top().color = ToColor(state, $2); }
    | T_Lighting T_On                   { state.Top().lighting = true; }
    | T_Lighting T_Off                  { state.Top().lighting = false; }
    | T_SeparateSpecular T_On           { state.Top().separateSpecular = true; }
    | T_SeparateSpecular T_Off          { state.Top().separateSpecular = false; }
    | T_AlphaToMask toggle_value        { state.Top().alphaToMask = ToValue($2.value); }
    | T_ZWrite toggle_value             { state.Top().zWrite = ToValue($2.value); }
    | T_ZTest compare_or_ref            { state.Top().zTest = ToValue($2.value); }
    | T_ZTest T_On                      { state.Top().zTest = ToValue(Constant(4)); }
    | T_ZTest T_Off                     { state.Top().zTest = ToValue(Constant(0)); }
    | T_AlphaTest compare_or_ref float_or_ref
        {
            state.Top().alphaTestFunc = $2.value.propertyId == -1 ? Truncated($2.value.value) : 0;
            state.Top().alphaTestRef = ToValue($3.value);
        }
    | T_AlphaTest T_On float_or_ref
        {
            state.Top().alphaTestFunc = 4;
            state.Top().alphaTestRef = ToValue($3.value);
        }
    | T_AlphaTest T_Off                 { state.Top().alphaTestFunc = 0; }
    | T_ColorMaterial T_ColorMaterialMode   { state.Top().colorMaterial = $2.integer; }
    | T_ColorMask T_ColorMaskBits       { state.Top().colorMask = ToValue(Constant(static_cast<float>($2.integer))); }
    | T_ColorMask T_PropRef             { state.Top().colorMask = ToValue(RefOf(state, $2.text)); }
    | T_ColorMask T_Off                 { state.Top().colorMask = ToValue(Constant(0)); }
    | T_Cull T_CullModeValue            { state.Top().cull = ToValue(Constant(static_cast<float>($2.integer))); }
    | T_Cull T_PropRef                  { state.Top().cull = ToValue(RefOf(state, $2.text)); }
    | T_Cull T_Off                      { state.Top().cull = ToValue(Constant(0)); }
    | T_Blend blend_factor blend_factor
        {
            ParsedRenderState& s = state.Top();
            s.srcBlend = s.srcBlendAlpha = ToValue($2.value);
            s.dstBlend = s.dstBlendAlpha = ToValue($3.value);
        }
    | T_Blend blend_factor blend_factor ',' blend_factor blend_factor
        {
            ParsedRenderState& s = state.Top();
            s.srcBlend = ToValue($2.value);
            s.dstBlend = ToValue($3.value);
            s.srcBlendAlpha = ToValue($5.value);
            s.dstBlendAlpha = ToValue($6.value);
        }
    | T_Blend T_Off
        {
            ParsedRenderState& s = state.Top();
            s.srcBlend = s.srcBlendAlpha = ToValue(Constant(1));
            s.dstBlend = s.dstBlendAlpha = ToValue(Constant(0));
        }
    | T_BlendOp blend_op
        { state.Top().blendOp = state.Top().blendOpAlpha = ToValue($2.value); }
    | T_BlendOp blend_op ',' blend_op
        {
            state.Top().blendOp = ToValue($2.value);
            state.Top().blendOpAlpha = ToValue($4.value);
        }
    | T_Offset float_or_ref ',' float_or_ref
        {
            state.Top().offsetFactor = ToValue($2.value);
            state.Top().offsetUnits = ToValue($4.value);
        }
    | T_GpuProgramID T_Number           { state.Top().gpuProgramId = Truncated($2.number); }
    | T_Program T_String '{' { state.BeginProgram($2.text); } subprogram_blocks '}' { state.EndProgram(); }
    ;

channel_binds
    : channel_bind
    | channel_binds channel_bind
    ;

channel_bind
    : T_Bind T_String ',' T_ChannelTarget   { state.AddChannelBinding($2.text, $4.integer, true); }
    ;

material_items
    : %empty
    | material_items material_item
    ;

material_item
    : T_Ambient color_value         { state.Top().ambient = ToColor(state, $2); }
    | T_Diffuse color_value         { state.Top().diffuse = ToColor(state, $2); }
    | T_Specular color_value        { state.Top().specular = ToColor(state, $2); }
    | T_Emission color_value        { state.Top().emission = ToColor(state, $2); }
    | T_Shininess float_or_ref      { state.Top().shininess = ToValue($2.value); }
    ;

fog_items
    : %empty
    | fog_items fog_item
    ;

fog_item
    : T_Color color_value           { state.Top().fogColor = ToColor(state, $2); }
    | T_Mode T_FogModeValue         { state.Top().fogMode = $2.integer; }
    | T_Density float_or_ref        { state.Top().fogDensity = ToValue($2.value); }
    | T_Range float_or_ref ',' float_or_ref
        {
            state.Top().fogStart = ToValue($2.value);
            state.Top().fogEnd = ToValue($4.value);
        }
    ;

stencil_items
    : %empty
    | stencil_items stencil_item
    ;

stencil_item
    : stencil_number_field float_or_ref     { SetStencil(state, $1.integer, $2.value); }
    | stencil_compare_field compare_or_ref  { SetStencil(state, $1.integer, $2.value); }
    | stencil_op_field stencil_op_or_ref    { SetStencil(state, $1.integer, $2.value); }
    ;

stencil_number_field
    : T_StencilRef  { $$.integer = kTokStencilRef; }
    | T_ReadMask    { $$.integer = kTokReadMask; }
    | T_WriteMask   { $$.integer = kTokWriteMask; }
    ;

stencil_compare_field
    : T_Comp        { $$.integer = kTokComp; }
    | T_CompFront   { $$.integer = kTokCompFront; }
    | T_CompBack    { $$.integer = kTokCompBack; }
    ;

stencil_op_field
    : T_StencilPass { $$.integer = kTokStencilPass; }
    | T_Fail        { $$.integer = kTokFail; }
    | T_ZFail       { $$.integer = kTokZFail; }
    | T_PassFront   { $$.integer = kTokPassFront; }
    | T_FailFront   { $$.integer = kTokFailFront; }
    | T_ZFailFront  { $$.integer = kTokZFailFront; }
    | T_PassBack    { $$.integer = kTokPassBack; }
    | T_FailBack    { $$.integer = kTokFailBack; }
    | T_ZFailBack   { $$.integer = kTokZFailBack; }
    ;

texture_stages
    : %empty
    | texture_stages texture_stage
    ;

texture_stage
    : T_SetTexture T_PropRef { state.BeginTextureStage($2.text); } opt_stage_block
    ;

opt_stage_block
    : %empty
    | '{' stage_items '}'
    ;

stage_items
    : %empty
    | stage_items stage_item
    ;

stage_item
    : T_ConstantColor color_value
        {
            ParsedTextureStage& stage = state.Stage();
            for (int i = 0; i < 4; i++)
                stage.constantColor[i] = ToValue($2.color[i]);
            stage.constantColorPropertyId = $2.colorText >= 0 ? state.PropertyId($2.colorText) : -1;
            stage.hasConstantColor = true;
        }
    | T_Combine combiner
        { state.Stage().colorCombiner = state.Stage().alphaCombiner = $2.word; }
    | T_Combine combiner ',' combiner
        {
            state.Stage().colorCombiner = $2.word;
            state.Stage().alphaCombiner = $4.word | 0x40004u;
        }
    | T_Matrix T_PropRef    { state.StageMatrix($2.text); }
    ;

combiner
    : combiner_source combiner_scale
        { $$.word = CombinerWord($2.word, $1.word, 0, 0); }
    | combiner_source combiner_op combiner_source combiner_scale
        { $$.word = CombinerWord($4.word, $1.word, $2.word, $3.word); }
    | combiner_source '*' combiner_source combiner_scale
        { $$.word = CombinerWord($4.word, $1.word, 1, $3.word); }
    | combiner_source '*' combiner_source '+' combiner_source combiner_scale
        { $$.word = CombinerWord($6.word, $1.word, 0xA0 + $3.word, $5.word); }
    | combiner_source '*' combiner_source '+' '-' combiner_source combiner_scale
        {
            state.Warn("Support for SetTexture combiner *+- has been removed");
            $$.word = CombinerWord($7.word, $1.word, 0xA0 + $3.word, $6.word);
        }
    | combiner_source '*' combiner_source '-' combiner_source combiner_scale
        {
            state.Warn("Support for SetTexture combiner *- has been removed");
            $$.word = CombinerWord($6.word, $1.word, 0xA0 + $3.word, $5.word);
        }
    ;

combiner_source
    : T_CombinerSource                      { $$.word = static_cast<unsigned>($1.integer); }
    | T_CombinerOne '-' T_CombinerSource    { $$.word = static_cast<unsigned>($3.integer) + 8; }
    ;

combiner_scale
    : %empty        { $$.word = 1; }
    | T_Double      { $$.word = 2; }
    | T_Quad        { $$.word = 4; }
    ;

combiner_op
    : '+'           { $$.word = 2; }
    | '+' '-'       { state.Warn("Support for SetTexture combiner +- has been removed"); $$.word = 2; }
    | '-'           { $$.word = 4; }
    | T_Dot3        { state.Warn("Support for SetTexture combiner dot3 has been removed"); $$.word = 2; }
    | T_Dot3rgba    { state.Warn("Support for SetTexture combiner dot3rgba has been removed"); $$.word = 2; }
    | T_Lerp '(' T_CombinerSource ')'   { $$.word = 0x80u + static_cast<unsigned>($3.integer); }
    ;

subprogram_blocks
    : %empty
    | subprogram_blocks subprogram_block
    ;

subprogram_block
    : T_SubProgram T_String '{' { state.BeginSubProgram($2.text); } subprogram_items '}' { state.EndSubProgram(); }
    | T_SubProgram '{' { state.BeginSubProgram(-1); } subprogram_items '}' { state.EndSubProgram(); }
    ;

subprogram_items
    : %empty
    | subprogram_items subprogram_item
    ;

subprogram_item
    : T_String
        {
            const std::string& text = state.Text($1.text);
            state.SubProgram()->programData.assign(text.begin(), text.end());
        }
    | T_GpuProgramIndex T_Number    { state.SubProgram()->gpuProgramIndex = Truncated($2.number); }
    | T_Bind T_String T_ChannelTarget   { state.AddChannelBinding($2.text, $3.integer, false); }
    | vector_kind T_Number T_PropRef
        { state.AddVectorParam($1.integer, Truncated($2.number), $3.text, static_cast<int>($1.word)); }
    | vector_kind T_Number T_PropRef T_Number
        { state.AddVectorParam($1.integer, Truncated($2.number), $3.text, Truncated($4.number)); }
    | matrix_kind T_Number T_PropRef
        { state.AddMatrixParam($1.integer, Truncated($2.number), $3.text, 4); }
    | matrix_kind T_Number T_PropRef T_Number
        { state.AddMatrixParam($1.integer, Truncated($2.number), $3.text, Truncated($4.number)); }
    | T_SetTexture T_Number T_PropRef T_TextureDim T_Number
        {
            state.SubProgram()->textureParams.push_back(
                {state.Text($3.text), Truncated($2.number), Truncated($5.number), $4.integer});
        }
    | T_SetTexture T_Number T_PropRef T_TextureDim
        {
            state.SubProgram()->textureParams.push_back(
                {state.Text($3.text), Truncated($2.number), Truncated($2.number), $4.integer});
        }
    | T_SetTexture T_PropRef T_TextureDim
        {
            const int index = static_cast<int>(state.SubProgram()->textureParams.size());
            state.SubProgram()->textureParams.push_back({state.Text($2.text), index, index, $3.integer});
        }
    | T_Keywords '{' { state.SubProgram()->keywords.clear(); } keyword_names '}'
    | T_ConstBuffer T_String T_Number
        {
            ParsedConstantBuffer buffer;
            buffer.name = state.Text($2.text);
            buffer.size = Truncated($3.number);
            state.SubProgram()->constantBuffers.push_back(std::move(buffer));
        }
    | T_BindCB T_String T_Number
        { state.SubProgram()->constantBufferBindings.push_back({state.Text($2.text), Truncated($3.number)}); }
    | T_SetBuffer T_Number T_PropRef
        { state.SubProgram()->bufferParams.push_back({state.Text($3.text), Truncated($2.number)}); }
    ;

keyword_names
    : %empty
    | keyword_names T_String    { state.SubProgram()->keywords.push_back(state.Text($2.text)); }
    ;

vector_kind
    : T_Float           { $$.integer = 0; $$.word = 1; }
    | T_Vector          { $$.integer = 0; $$.word = 4; }
    | T_ScalarInt       { $$.integer = 1; $$.word = 1; }
    | T_VectorInt       { $$.integer = 1; $$.word = 4; }
    | T_ScalarBool      { $$.integer = 2; $$.word = 1; }
    | T_VectorBool      { $$.integer = 2; $$.word = 4; }
    | T_ScalarHalf      { $$.integer = 3; $$.word = 1; }
    | T_VectorHalf      { $$.integer = 3; $$.word = 4; }
    | T_ScalarShort     { $$.integer = 4; $$.word = 1; }
    | T_VectorShort     { $$.integer = 4; $$.word = 4; }
    ;

matrix_kind
    : T_Matrix          { $$.integer = 0; }
    | T_MatrixHalf      { $$.integer = 3; }
    ;

float_or_ref
    : T_Number      { $$.value = Constant($1.number); }
    | T_PropRef     { $$.value = RefOf(state, $1.text); }
    ;

compare_or_ref
    : T_CompareFunc { $$.value = Constant(static_cast<float>($1.integer)); }
    | T_PropRef     { $$.value = RefOf(state, $1.text); }
    ;

stencil_op_or_ref
    : T_StencilOpValue  { $$.value = Constant(static_cast<float>($1.integer)); }
    | T_PropRef         { $$.value = RefOf(state, $1.text); }
    ;

toggle_value
    : T_On          { $$.value = Constant(1); }
    | T_Off         { $$.value = Constant(0); }
    | T_PropRef     { $$.value = RefOf(state, $1.text); }
    ;

blend_factor
    : T_BlendFactor { $$.value = Constant(static_cast<float>($1.integer)); }
    | T_PropRef     { $$.value = RefOf(state, $1.text); }
    ;

blend_op
    : T_BlendOpValue    { $$.value = Constant(static_cast<float>($1.integer)); }
    | T_PropRef         { $$.value = RefOf(state, $1.text); }
    ;

color_value
    : '(' float_or_ref ',' float_or_ref ',' float_or_ref ',' float_or_ref ')'
        { SetFlatColor($$, $2.value, $4.value, $6.value, $8.value); }
    | '(' float_or_ref ',' float_or_ref ',' float_or_ref ')'
        { SetFlatColor($$, $2.value, $4.value, $6.value, Constant(1)); }
    | T_PropRef
        {
            SetFlatColor($$, Constant(0), Constant(0), Constant(0), Constant(0));
            $$.colorText = $1.text;
        }
    ;

%%

static_assert(static_cast<int>(T_Shader) == static_cast<int>(kTokShader), "token numbers");
static_assert(static_cast<int>(T_Properties) == static_cast<int>(kTokProperties), "token numbers");
static_assert(static_cast<int>(T_Range) == static_cast<int>(kTokRange), "token numbers");
static_assert(static_cast<int>(T_Bind) == static_cast<int>(kTokBind), "token numbers");
static_assert(static_cast<int>(T_BindChannels) == static_cast<int>(kTokBindChannels), "token numbers");
static_assert(static_cast<int>(T_Tags) == static_cast<int>(kTokTags), "token numbers");
static_assert(static_cast<int>(T_LOD) == static_cast<int>(kTokLOD), "token numbers");
static_assert(static_cast<int>(T_SubShader) == static_cast<int>(kTokSubShader), "token numbers");
static_assert(static_cast<int>(T_Category) == static_cast<int>(kTokCategory), "token numbers");
static_assert(static_cast<int>(T_Fallback) == static_cast<int>(kTokFallback), "token numbers");
static_assert(static_cast<int>(T_Dependency) == static_cast<int>(kTokDependency), "token numbers");
static_assert(static_cast<int>(T_CustomEditor) == static_cast<int>(kTokCustomEditor), "token numbers");
static_assert(static_cast<int>(T_On) == static_cast<int>(kTokOn), "token numbers");
static_assert(static_cast<int>(T_Off) == static_cast<int>(kTokOff), "token numbers");
static_assert(static_cast<int>(T_SeparateSpecular) == static_cast<int>(kTokSeparateSpecular), "token numbers");
static_assert(static_cast<int>(T_Offset) == static_cast<int>(kTokOffset), "token numbers");
static_assert(static_cast<int>(T_Name) == static_cast<int>(kTokName), "token numbers");
static_assert(static_cast<int>(T_ZWrite) == static_cast<int>(kTokZWrite), "token numbers");
static_assert(static_cast<int>(T_AlphaToMask) == static_cast<int>(kTokAlphaToMask), "token numbers");
static_assert(static_cast<int>(T_Cull) == static_cast<int>(kTokCull), "token numbers");
static_assert(static_cast<int>(T_Material) == static_cast<int>(kTokMaterial), "token numbers");
static_assert(static_cast<int>(T_Ambient) == static_cast<int>(kTokAmbient), "token numbers");
static_assert(static_cast<int>(T_Diffuse) == static_cast<int>(kTokDiffuse), "token numbers");
static_assert(static_cast<int>(T_Specular) == static_cast<int>(kTokSpecular), "token numbers");
static_assert(static_cast<int>(T_Emission) == static_cast<int>(kTokEmission), "token numbers");
static_assert(static_cast<int>(T_Shininess) == static_cast<int>(kTokShininess), "token numbers");
static_assert(static_cast<int>(T_Lighting) == static_cast<int>(kTokLighting), "token numbers");
static_assert(static_cast<int>(T_GpuProgramID) == static_cast<int>(kTokGpuProgramID), "token numbers");
static_assert(static_cast<int>(T_Pass) == static_cast<int>(kTokPass), "token numbers");
static_assert(static_cast<int>(T_GrabPass) == static_cast<int>(kTokGrabPass), "token numbers");
static_assert(static_cast<int>(T_UsePass) == static_cast<int>(kTokUsePass), "token numbers");
static_assert(static_cast<int>(T_Program) == static_cast<int>(kTokProgram), "token numbers");
static_assert(static_cast<int>(T_SubProgram) == static_cast<int>(kTokSubProgram), "token numbers");
static_assert(static_cast<int>(T_ZTest) == static_cast<int>(kTokZTest), "token numbers");
static_assert(static_cast<int>(T_AlphaTest) == static_cast<int>(kTokAlphaTest), "token numbers");
static_assert(static_cast<int>(T_Fog) == static_cast<int>(kTokFog), "token numbers");
static_assert(static_cast<int>(T_Stencil) == static_cast<int>(kTokStencil), "token numbers");
static_assert(static_cast<int>(T_ColorMask) == static_cast<int>(kTokColorMask), "token numbers");
static_assert(static_cast<int>(T_ColorMaterial) == static_cast<int>(kTokColorMaterial), "token numbers");
static_assert(static_cast<int>(T_Blend) == static_cast<int>(kTokBlend), "token numbers");
static_assert(static_cast<int>(T_BlendOp) == static_cast<int>(kTokBlendOp), "token numbers");
static_assert(static_cast<int>(T_Color) == static_cast<int>(kTokColor), "token numbers");
static_assert(static_cast<int>(T_SetTexture) == static_cast<int>(kTokSetTexture), "token numbers");
static_assert(static_cast<int>(T_Float) == static_cast<int>(kTokFloat), "token numbers");
static_assert(static_cast<int>(T_Vector) == static_cast<int>(kTokVector), "token numbers");
static_assert(static_cast<int>(T_Matrix) == static_cast<int>(kTokMatrix), "token numbers");
static_assert(static_cast<int>(T_MatrixHalf) == static_cast<int>(kTokMatrixHalf), "token numbers");
static_assert(static_cast<int>(T_Keywords) == static_cast<int>(kTokKeywords), "token numbers");
static_assert(static_cast<int>(T_ConstBuffer) == static_cast<int>(kTokConstBuffer), "token numbers");
static_assert(static_cast<int>(T_BindCB) == static_cast<int>(kTokBindCB), "token numbers");
static_assert(static_cast<int>(T_SetBuffer) == static_cast<int>(kTokSetBuffer), "token numbers");
static_assert(static_cast<int>(T_GpuProgramIndex) == static_cast<int>(kTokGpuProgramIndex), "token numbers");
static_assert(static_cast<int>(T_VectorInt) == static_cast<int>(kTokVectorInt), "token numbers");
static_assert(static_cast<int>(T_ScalarInt) == static_cast<int>(kTokScalarInt), "token numbers");
static_assert(static_cast<int>(T_VectorBool) == static_cast<int>(kTokVectorBool), "token numbers");
static_assert(static_cast<int>(T_ScalarBool) == static_cast<int>(kTokScalarBool), "token numbers");
static_assert(static_cast<int>(T_VectorHalf) == static_cast<int>(kTokVectorHalf), "token numbers");
static_assert(static_cast<int>(T_ScalarHalf) == static_cast<int>(kTokScalarHalf), "token numbers");
static_assert(static_cast<int>(T_VectorShort) == static_cast<int>(kTokVectorShort), "token numbers");
static_assert(static_cast<int>(T_ScalarShort) == static_cast<int>(kTokScalarShort), "token numbers");
static_assert(static_cast<int>(T_TextureDim) == static_cast<int>(kTokTextureDim), "token numbers");
static_assert(static_cast<int>(T_ConstantColor) == static_cast<int>(kTokConstantColor), "token numbers");
static_assert(static_cast<int>(T_Combine) == static_cast<int>(kTokCombine), "token numbers");
static_assert(static_cast<int>(T_Quad) == static_cast<int>(kTokQuad), "token numbers");
static_assert(static_cast<int>(T_Double) == static_cast<int>(kTokDouble), "token numbers");
static_assert(static_cast<int>(T_Lerp) == static_cast<int>(kTokLerp), "token numbers");
static_assert(static_cast<int>(T_Dot3) == static_cast<int>(kTokDot3), "token numbers");
static_assert(static_cast<int>(T_Dot3rgba) == static_cast<int>(kTokDot3rgba), "token numbers");
static_assert(static_cast<int>(T_LightmapMode) == static_cast<int>(kTokLightmapMode), "token numbers");
static_assert(static_cast<int>(T_CombinerOne) == static_cast<int>(kTokCombinerOne), "token numbers");
static_assert(static_cast<int>(T_TexGen) == static_cast<int>(kTokTexGen), "token numbers");
static_assert(static_cast<int>(T_CombinerSource) == static_cast<int>(kTokCombinerSource), "token numbers");
static_assert(static_cast<int>(T_TexGenMode) == static_cast<int>(kTokTexGenMode), "token numbers");
static_assert(static_cast<int>(T_FogModeValue) == static_cast<int>(kTokFogModeValue), "token numbers");
static_assert(static_cast<int>(T_Mode) == static_cast<int>(kTokMode), "token numbers");
static_assert(static_cast<int>(T_Density) == static_cast<int>(kTokDensity), "token numbers");
static_assert(static_cast<int>(T_ColorMaterialMode) == static_cast<int>(kTokColorMaterialMode), "token numbers");
static_assert(static_cast<int>(T_StencilRef) == static_cast<int>(kTokStencilRef), "token numbers");
static_assert(static_cast<int>(T_ReadMask) == static_cast<int>(kTokReadMask), "token numbers");
static_assert(static_cast<int>(T_WriteMask) == static_cast<int>(kTokWriteMask), "token numbers");
static_assert(static_cast<int>(T_Comp) == static_cast<int>(kTokComp), "token numbers");
static_assert(static_cast<int>(T_CompFront) == static_cast<int>(kTokCompFront), "token numbers");
static_assert(static_cast<int>(T_CompBack) == static_cast<int>(kTokCompBack), "token numbers");
static_assert(static_cast<int>(T_StencilPass) == static_cast<int>(kTokStencilPass), "token numbers");
static_assert(static_cast<int>(T_Fail) == static_cast<int>(kTokFail), "token numbers");
static_assert(static_cast<int>(T_ZFail) == static_cast<int>(kTokZFail), "token numbers");
static_assert(static_cast<int>(T_PassFront) == static_cast<int>(kTokPassFront), "token numbers");
static_assert(static_cast<int>(T_FailFront) == static_cast<int>(kTokFailFront), "token numbers");
static_assert(static_cast<int>(T_ZFailFront) == static_cast<int>(kTokZFailFront), "token numbers");
static_assert(static_cast<int>(T_PassBack) == static_cast<int>(kTokPassBack), "token numbers");
static_assert(static_cast<int>(T_FailBack) == static_cast<int>(kTokFailBack), "token numbers");
static_assert(static_cast<int>(T_ZFailBack) == static_cast<int>(kTokZFailBack), "token numbers");
static_assert(static_cast<int>(T_StencilOpValue) == static_cast<int>(kTokStencilOpValue), "token numbers");
static_assert(static_cast<int>(T_CompareFunc) == static_cast<int>(kTokCompareFunc), "token numbers");
static_assert(static_cast<int>(T_CullModeValue) == static_cast<int>(kTokCullModeValue), "token numbers");
static_assert(static_cast<int>(T_BlendFactor) == static_cast<int>(kTokBlendFactor), "token numbers");
static_assert(static_cast<int>(T_BlendOpValue) == static_cast<int>(kTokBlendOpValue), "token numbers");
static_assert(static_cast<int>(T_ChannelTarget) == static_cast<int>(kTokChannelTarget), "token numbers");
static_assert(static_cast<int>(T_ColorMaskBits) == static_cast<int>(kTokColorMaskBits), "token numbers");
static_assert(static_cast<int>(T_Ident) == static_cast<int>(kTokIdent), "token numbers");
static_assert(static_cast<int>(T_PropRef) == static_cast<int>(kTokPropRef), "token numbers");
static_assert(static_cast<int>(T_Number) == static_cast<int>(kTokNumber), "token numbers");
static_assert(static_cast<int>(T_String) == static_cast<int>(kTokString), "token numbers");

int ShaderParse(ShaderParserState& state)
{
    return tfyyparse(state);
}
