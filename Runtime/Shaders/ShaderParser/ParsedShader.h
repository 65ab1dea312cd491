#pragma once

// The parsed form of a shader description: plain records that the grammar builds and that the
// runtime shader is made from. The ParsedShader owns the whole tree.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class ShaderErrors;

// A render-state setting that a material property may drive: the constant value, or the
// property whose value it reads (propertyId != -1).
struct ParsedValue
{
    float   value = 0;
    int     propertyId = -1;
};

struct ParsedColor
{
    std::string name;           // whole-colour reference, empty otherwise
    ParsedValue r, g, b, a;
    int         propertyId = -1;
};

enum { kParsedChannelTargetCount = 28 };

struct ParsedChannelBindings
{
    ParsedChannelBindings()     { for (int& s : source) s = -1; }

    int         source[kParsedChannelTargetCount];
    uint32_t    targetMask = 0;
    uint32_t    sourceMask = 0;
};

// The text with ASCII a to z upper-cased.
std::string UpperCasedAscii(const std::string& text);

// The source channel named by the text ("VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1" to
// "TEXCOORD3", "TANGENT", compared upper-cased), -1 when unknown.
int  ShaderChannelFromName(const char* name);
// True when the source may feed the target; otherwise records "Invalid channel binding (%d to %d)".
bool CheckChannelBinding(int source, int target, ShaderErrors* errors);
// Binds the source to the target and sets the mask bits.
void BindParsedChannel(ParsedChannelBindings& bindings, int source, int target);

typedef std::map<int, int> ParsedTagMap;    // tag id -> tag id

// Adds the tags of from; keys already present keep their values.
void MergeParsedTags(const ParsedTagMap& from, ParsedTagMap& into);

struct ParsedRenderState
{
    ParsedRenderState();

    std::string name;               // upper-cased
    ParsedValue zTest, zWrite;
    int         alphaTestFunc = 0;
    ParsedValue alphaTestRef, shininess, cull, offsetFactor, offsetUnits;
    bool        lighting = false;
    ParsedValue alphaToMask;
    ParsedValue srcBlend, dstBlend, srcBlendAlpha, dstBlendAlpha;
    ParsedValue blendOp, blendOpAlpha;
    ParsedValue colorMask;
    ParsedColor color, diffuse, ambient, specular, emission;
    bool        separateSpecular = false;
    ParsedValue stencilPass, stencilFail, stencilZFail, stencilComp;
    ParsedValue stencilPassFront, stencilFailFront, stencilZFailFront, stencilCompFront;
    ParsedValue stencilPassBack, stencilFailBack, stencilZFailBack, stencilCompBack;
    ParsedValue stencilReadMask, stencilWriteMask, stencilRef;
    ParsedValue fogStart, fogEnd, fogDensity;
    ParsedColor fogColor;
    int         fogMode = -1;       // -1 global, 0 off, 1 linear, 2 exp, 3 exp2
    int         gpuProgramId = -1;
    int         colorMaterial = 0;  // 0 none, 1 emission, 2 ambient and diffuse
    ParsedChannelBindings channels;
    ParsedTagMap tags;
    int         lod = 0;
};

enum ParsedPropertyType { kParsedColor = 0, kParsedVector, kParsedFloat, kParsedRange, kParsedTexture };

enum ParsedPropertyFlags
{
    kParsedHideInInspector = 1, kParsedPerRendererData = 2, kParsedNoScaleOffset = 4, kParsedNormal = 8,
    kParsedHDR = 16, kParsedGamma = 32,
};

struct ParsedProperty
{
    std::string name, description;
    std::vector<std::string> attributes;    // the attributes that are not flags
    int         type = kParsedFloat;
    uint32_t    flags = 0;
    float       defaultValue[4] = {0, 0, 0, 0};
    std::string defaultTextureName;
    int         textureDimension = 5;
};

struct ParsedVectorParam  { std::string name; int type, index, columns; };
struct ParsedMatrixParam  { std::string name; int type, index, rows; };
struct ParsedTextureParam { std::string name; int index, samplerIndex, dimension; };
struct ParsedBufferParam  { std::string name; int index; };
struct ParsedConstantBuffer
{
    std::string name;
    int         size;
    std::vector<ParsedVectorParam> vectorParams;
    std::vector<ParsedMatrixParam> matrixParams;
};
struct ParsedConstantBufferBinding { std::string name; int bindPoint; };

struct ParsedSubProgram
{
    int                     gpuProgramType = 0;
    std::vector<uint8_t>    programData;
    int                     gpuProgramIndex = -1;
    ParsedChannelBindings   channels;
    std::vector<std::string> keywords;      // the keyword names the variant is for
    std::vector<ParsedVectorParam>  vectorParams;
    std::vector<ParsedMatrixParam>  matrixParams;
    std::vector<ParsedTextureParam> textureParams;
    std::vector<ParsedBufferParam>  bufferParams;
    std::vector<ParsedConstantBuffer> constantBuffers;
    std::vector<ParsedConstantBufferBinding> constantBufferBindings;
};

struct ParsedProgram
{
    std::vector<std::unique_ptr<ParsedSubProgram>> subPrograms;
};

enum { kParsedProgramSlotCount = 6 };

enum { kDefaultColorCombiner = 0x01010000u, kDefaultAlphaCombiner = 0x01050004u };

struct ParsedTextureStage
{
    int         textureId = -1;
    uint32_t    colorCombiner = kDefaultColorCombiner;
    uint32_t    alphaCombiner = kDefaultAlphaCombiner;
    ParsedValue constantColor[4];
    int         constantColorPropertyId = -1;
    bool        hasConstantColor = false;
    bool        usesLightmapMatrix = false;
};

enum ParsedPassKind { kParsedNormalPass = 0, kParsedUsePass, kParsedGrabPass };

struct ParsedPass
{
    explicit ParsedPass(ParsedPassKind k) : kind(k) {}
    virtual ~ParsedPass() {}

    ParsedPassKind kind;
};

struct ParsedNormalPass : ParsedPass
{
    ParsedNormalPass() : ParsedPass(kParsedNormalPass) {}

    ParsedRenderState state;
    std::vector<ParsedTextureStage> textureStages;
    std::unique_ptr<ParsedProgram> programs[kParsedProgramSlotCount];  // 1 vertex ... 5 domain
};

struct ParsedUsePass : ParsedPass
{
    ParsedUsePass() : ParsedPass(kParsedUsePass) {}

    std::string passPath;       // shader name, '/', pass name
};

struct ParsedGrabPass : ParsedPass
{
    ParsedGrabPass() : ParsedPass(kParsedGrabPass) {}

    std::string  name;          // upper-cased
    std::string  textureName;   // empty for the default grab texture
    ParsedTagMap tags;
};

struct ParsedSubShader
{
    std::vector<std::unique_ptr<ParsedPass>> passes;
    ParsedTagMap tags;
    int          lod = 0;
};

struct ParsedShader
{
    std::vector<ParsedProperty> properties;
    std::vector<std::unique_ptr<ParsedSubShader>> subShaders;
    std::string name;
    std::string customEditor;
    std::string fallback;
    std::vector<std::pair<std::string, std::string>> dependencies;
    bool        fallbackOff = false;
};
