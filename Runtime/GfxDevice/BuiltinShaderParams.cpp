/*
 * Translates the names of engine-supplied shader parameters into positions in four fixed tables
 * and back, and gives the value block and the per-program matrix locations their starting state.
 * Lookups go through one hash map, built on first use from the tables and their aliases; each
 * entry records its table, so a name asked for as the wrong kind is not found. The header's
 * constants, the alias lists and the GLSL list all refer to names by position, so moving or
 * inserting a name means renumbering them too.
 */
#include "Runtime/GfxDevice/BuiltinShaderParams.h"

#include <cstring>
#include <string_view>
#include <unordered_map>

namespace
{
// The count fixes the size of the array: a name too many does not compile, and a name too few
// leaves a null at the end, from which the name map cannot make a key. The same goes for the three
// tables that follow. The GLSL list uses positions 0, 1, 4 and 5 of this one.
const char* const kBuiltinInstanceMatrixNames[kShaderInstanceMatCount] = {
    "glstate_matrix_mvp",
    "glstate_matrix_modelview0",
    "_Object2World",
    "_World2Object",
    "glstate_matrix_transpose_modelview0",
    "glstate_matrix_invtrans_modelview0",
};

// The light values come first in blocks of eight: colours from 0, positions from 8, spot
// directions from 16, attenuations from 24. Position 10 therefore belongs to light 2. The aliases,
// the GLSL list and the constructor of the value block all count on these starts.
const char* const kBuiltinVectorNames[kShaderVecCount] = {
    "tolva_LightColor0",
    "tolva_LightColor1",
    "tolva_LightColor2",
    "tolva_LightColor3",
    "tolva_LightColor4",
    "tolva_LightColor5",
    "tolva_LightColor6",
    "tolva_LightColor7",
    "tolva_LightPosition0",
    "tolva_LightPosition1",
    "tolva_LightPosition2",
    "tolva_LightPosition3",
    "tolva_LightPosition4",
    "tolva_LightPosition5",
    "tolva_LightPosition6",
    "tolva_LightPosition7",
    "tolva_SpotDirection0",
    "tolva_SpotDirection1",
    "tolva_SpotDirection2",
    "tolva_SpotDirection3",
    "tolva_SpotDirection4",
    "tolva_SpotDirection5",
    "tolva_SpotDirection6",
    "tolva_SpotDirection7",
    "tolva_LightAtten0",
    "tolva_LightAtten1",
    "tolva_LightAtten2",
    "tolva_LightAtten3",
    "tolva_LightAtten4",
    "tolva_LightAtten5",
    "tolva_LightAtten6",
    "tolva_LightAtten7",
    "tolva_VertexLightParams",
    "glstate_lightmodel_ambient",
    "_WorldSpaceLightPos0",
    "_LightColor0",
    "_WorldSpaceCameraPos",
    "tolva_WorldTransformParams",
    "_ProjectionParams",
    "_ScreenParams",
    "_ZBufferParams",
    "tolva_OrthoParams",
    "_LightPositionRange",
    "tolva_Ambient",
    "tolva_LightmapFade",
    "_ShadowOffsets0",
    "_ShadowOffsets1",
    "_ShadowOffsets2",
    "_ShadowOffsets3",
    "_LightShadowData",
    "tolva_LightShadowBias",
    "_LightSplitsNear",
    "_LightSplitsFar",
    "tolva_ShadowSplitSpheres0",
    "tolva_ShadowSplitSpheres1",
    "tolva_ShadowSplitSpheres2",
    "tolva_ShadowSplitSpheres3",
    "tolva_ShadowSplitSqRadii",
    "tolva_ShadowCascadeScales",
    "tolva_ShadowFadeCenterAndType",
    "tolva_LODFade",
    "tolva_LightmapST",
    "tolva_DynamicLightmapST",
    "tolva_SHAr",
    "tolva_SHAg",
    "tolva_SHAb",
    "tolva_SHBr",
    "tolva_SHBg",
    "tolva_SHBb",
    "tolva_SHC",
    "_Time",
    "_SinTime",
    "_CosTime",
    "_PiTime",
    "tolva_DeltaTime",
    "tolva_4LightPosX0",
    "tolva_4LightPosY0",
    "tolva_4LightPosZ0",
    "tolva_4LightAtten0",
    "tolva_FogStart",
    "tolva_FogEnd",
    "tolva_FogDensity",
    "tolva_FogColor",
    "tolva_FogParams",
    "tolva_ColorSpaceGrey",
    "tolva_ColorSpaceDouble",
    "tolva_ColorSpaceLuminance",
    "tolva_NPOTScale",
    "tolva_CameraWorldClipPlanes0",
    "tolva_CameraWorldClipPlanes1",
    "tolva_CameraWorldClipPlanes2",
    "tolva_CameraWorldClipPlanes3",
    "tolva_CameraWorldClipPlanes4",
    "tolva_CameraWorldClipPlanes5",
    "tolva_AmbientSky",
    "tolva_AmbientEquator",
    "tolva_AmbientGround",
    "tolva_ColorSpaceDielectricSpec",
    "_PlanarReflection0",
    "_PlanarReflection1",
    "_PlanarReflection2",
    "_PlanarReflectionTangent0",
    "_PlanarReflectionTangent1",
    "_PlanarReflectionTangent2",
    "_PlanarReflectionBiTangent0",
    "_PlanarReflectionBiTangent1",
    "_PlanarReflectionBiTangent2",
    "tolva_SpecCube0_HDR",
    "tolva_SpecCube0_BoxMax",
    "tolva_SpecCube0_BoxMin",
    "tolva_SpecCube0_ProbePosition",
    "tolva_SpecCube1_HDR",
    "tolva_SpecCube1_BoxMax",
    "tolva_SpecCube1_BoxMin",
    "tolva_SpecCube1_ProbePosition",
    "tolva_BillboardNormal",
    "tolva_BillboardTangent",
    "tolva_BillboardCameraParams"
};

// The shadow matrices take positions 5 to 8, where the aliases point; the first of them has no
// digit in its name.
const char* const kBuiltinMatrixNames[kShaderMatCount] = {
    "tolva_MatrixV",
    "glstate_matrix_projection",
    "tolva_MatrixVP",
    "_WorldToCamera",
    "_CameraToWorld",
    "_World2Shadow",
    "_World2Shadow1",
    "_World2Shadow2",
    "_World2Shadow3",
    "tolva_LightmapMatrix",
    "_Projector",
    "_ProjectorDistance",
    "_ProjectorClip",
    "_GUIClipTextureMatrix",
    "_LightMatrix0",
    "tolva_CameraProjection",
    "tolva_CameraInvProjection"
};

// Both spellings of gray have slots of their own, 3 and 4, as have the two ramps, 5 and 6. They
// are not aliases, so a value set in one slot does not appear in the other.
const char* const kBuiltinTexEnvNames[kShaderTexEnvCount] = {
    "white",
    "black",
    "red",
    "gray",
    "grey",
    "grayscaleRamp",
    "greyscaleRamp",
    "bump",
    "blackCube",
    "lightmap",
    "tolva_Lightmap",
    "tolva_LightmapInd",
    "tolva_DynamicLightmap",
    "tolva_DynamicDirectionality",
    "tolva_DynamicNormal",
    "_DitherMaskLOD",
    "_DitherMaskLOD2D",
    "tolva_RandomRotation16",
    "tolva_NHxRoughness",
    "tolva_SpecCube0",
    "tolva_SpecCube1",
    "_PlanarReflectionTex0",
    "_PlanarReflectionTex1",
    "_PlanarReflectionTex2"
};

// Further names of existing entries.
struct BuiltinParamAlias
{
    const char* name;
    // Position in the main name table, not in the alias list.
    int index;
};

// Only lights 0 to 3 have these names. Each index is the start of a block plus the light's number,
// so glstate_light3_attenuation is 24 + 3 = 27.
const BuiltinParamAlias kBuiltinVectorAliases[] = {
    {"glstate_light0_diffuse", 0}, {"glstate_light1_diffuse", 1},
    {"glstate_light2_diffuse", 2}, {"glstate_light3_diffuse", 3},
    {"glstate_light0_position", 8}, {"glstate_light1_position", 9},
    {"glstate_light2_position", 10}, {"glstate_light3_position", 11},
    {"glstate_light0_attenuation", 24}, {"glstate_light1_attenuation", 25},
    {"glstate_light2_attenuation", 26}, {"glstate_light3_attenuation", 27},
    {"glstate_light0_spotDirection", 16}, {"glstate_light1_spotDirection", 17},
    {"glstate_light2_spotDirection", 18}, {"glstate_light3_spotDirection", 19},
};

// The names ending in Shadow and Shadow0 both mean the first shadow matrix.
const BuiltinParamAlias kBuiltinMatrixAliases[] = {
    {"tolva_World2Shadow", 5}, {"tolva_World2Shadow0", 5}, {"tolva_World2Shadow1", 6},
    {"tolva_World2Shadow2", 7}, {"tolva_World2Shadow3", 8},
};

// Names without an element number. Six of them stand in no table, so an index lookup fails for
// them; tolva_World2Shadow is also a matrix alias.
const char* const kBuiltinArrayNames[] = {
    "tolva_LightColor", "tolva_LightPosition", "tolva_LightAtten", "tolva_World2Shadow",
    "tolva_ShadowSplitSpheres", "_ShadowOffsets", "tolva_CameraWorldClipPlanes",
};

// Tells which table an index counts in. The four share one map and each starts at 0, so an index
// alone would be ambiguous.
enum BuiltinParamTable
{
    kBuiltinTableInstanceMatrix,
    kBuiltinTableVector,
    kBuiltinTableMatrix,
    kBuiltinTableTexEnv,
};

struct BuiltinParamEntry
{
    BuiltinParamTable table;
    int index;
};

// Hashes the characters and not the pointer, so a name from elsewhere finds the literal with the
// same text.
struct BuiltinParamNameHash
{
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
};

// The keys do not own their text. They stay valid because they view string literals, which live as
// long as the program; a key made from a temporary string would dangle.
typedef std::unordered_map<std::string_view, BuiltinParamEntry, BuiltinParamNameHash> BuiltinParamNameMap;

// Taking the array by reference lets its length be deduced, so the loop fits the table whatever
// its size. emplace keeps an entry that is already there: a name standing in two tables would
// belong to the one added first.
template<int kCount>
void AddBuiltinParamNames(BuiltinParamNameMap& map, BuiltinParamTable table, const char* const (&names)[kCount])
{
    for (int i = 0; i < kCount; i++)
        map.emplace(names[i], BuiltinParamEntry{table, i});
}

// An alias gets an entry of the same form as a main name, with the main name's index, so a lookup
// does not tell the two apart.
template<int kCount>
void AddBuiltinParamAliases(BuiltinParamNameMap& map, BuiltinParamTable table, const BuiltinParamAlias (&aliases)[kCount])
{
    for (const BuiltinParamAlias& alias : aliases)
        map.emplace(alias.name, BuiltinParamEntry{table, alias.index});
}

// Every name of the four tables, aliases included; made once, then only read.
const BuiltinParamNameMap& GetBuiltinParamNameMap()
{
    // A local static is built on the first call, and the language makes other threads wait until
    // it is finished. After that the map is const and can be read without a lock.
    static const BuiltinParamNameMap map = [] {
        BuiltinParamNameMap made;
        AddBuiltinParamNames(made, kBuiltinTableInstanceMatrix, kBuiltinInstanceMatrixNames);
        AddBuiltinParamNames(made, kBuiltinTableVector, kBuiltinVectorNames);
        AddBuiltinParamAliases(made, kBuiltinTableVector, kBuiltinVectorAliases);
        AddBuiltinParamNames(made, kBuiltinTableMatrix, kBuiltinMatrixNames);
        AddBuiltinParamAliases(made, kBuiltinTableMatrix, kBuiltinMatrixAliases);
        AddBuiltinParamNames(made, kBuiltinTableTexEnv, kBuiltinTexEnvNames);
        return made;
    }();
    return map;
}

// Finds a name only in the table asked for: _World2Object is in the map, but as a vector it gives
// false and leaves *index alone. An alias gives its main name's index: glstate_light2_position as
// a vector gives 10, which GetBuiltinVectorParamName turns into tolva_LightPosition2.
bool FindBuiltinParamName(const char* name, BuiltinParamTable table, int* index)
{
    // A string_view cannot be made from a null pointer.
    if (name == nullptr)
        return false;
    const BuiltinParamNameMap& map = GetBuiltinParamNameMap();
    const auto found = map.find(std::string_view(name));
    if (found == map.end() || found->second.table != table)
        return false;
    if (index != nullptr)
        *index = found->second.index;
    return true;
}
}

// These four getters do not check the range: index must lie between 0 and the table's count less
// one, here 0 to 5. They return string literals, which the caller must not free.
const char* GetBuiltinInstanceMatrixName(int index) { return kBuiltinInstanceMatrixNames[index]; }
const char* GetBuiltinVectorParamName(int index)    { return kBuiltinVectorNames[index]; }
const char* GetBuiltinMatrixParamName(int index)    { return kBuiltinMatrixNames[index]; }
const char* GetBuiltinTexEnvParamName(int index)    { return kBuiltinTexEnvNames[index]; }

bool IsBuiltinInstanceMatrixParam(const char* name, int* index)
{
    return FindBuiltinParamName(name, kBuiltinTableInstanceMatrix, index);
}

bool IsBuiltinVectorParam(const char* name, int* index)
{
    return FindBuiltinParamName(name, kBuiltinTableVector, index);
}

bool IsBuiltinMatrixParam(const char* name, int* index)
{
    return FindBuiltinParamName(name, kBuiltinTableMatrix, index);
}

bool IsBuiltinTexEnvParam(const char* name, int* index)
{
    return FindBuiltinParamName(name, kBuiltinTableTexEnv, index);
}

// Compares whole names: tolva_LightColor is accepted, while tolva_LightColor0, a single element,
// is not.
bool IsBuiltinArrayName(const char* name)
{
    if (name == nullptr)
        return false;
    for (const char* arrayName : kBuiltinArrayNames)
        if (std::strcmp(arrayName, name) == 0)
            return true;
    return false;
}

// Only whole names match, so gl_ModelViewMatrix does not catch the longer names that begin with
// it, and the order of the rows does not matter. The result can go straight into the lookups
// above: gl_ModelViewMatrixTranspose gives glstate_matrix_transpose_modelview0, which is instance
// matrix 4. gl_ProjectionMatrix leads to the matrix table instead.
const char* GetBuiltinNameOfGLSLUniform(const char* glslName)
{
    struct GLSLUniformName
    {
        const char* glsl;
        const char* builtin;
    };
    // The numbers are positions in the name tables and have to follow any change there. For light
    // n they are n, 8 + n, 16 + n and 24 + n, with n from 0 to 3.
    static const GLSLUniformName kGLSLUniformNames[] = {
        {"gl_ProjectionMatrix", kBuiltinMatrixNames[kShaderMatProj]},
        {"gl_ModelViewProjectionMatrix", kBuiltinInstanceMatrixNames[0]},
        {"gl_ModelViewMatrixTranspose", kBuiltinInstanceMatrixNames[4]},
        {"gl_ModelViewMatrixInverseTranspose", kBuiltinInstanceMatrixNames[5]},
        {"gl_ModelViewMatrix", kBuiltinInstanceMatrixNames[1]},
        {"_glesLightSource[0].diffuse", kBuiltinVectorNames[0]},
        {"_glesLightSource[1].diffuse", kBuiltinVectorNames[1]},
        {"_glesLightSource[2].diffuse", kBuiltinVectorNames[2]},
        {"_glesLightSource[3].diffuse", kBuiltinVectorNames[3]},
        {"_glesLightSource[0].position", kBuiltinVectorNames[8]},
        {"_glesLightSource[1].position", kBuiltinVectorNames[9]},
        {"_glesLightSource[2].position", kBuiltinVectorNames[10]},
        {"_glesLightSource[3].position", kBuiltinVectorNames[11]},
        {"_glesLightSource[0].spotDirection", kBuiltinVectorNames[16]},
        {"_glesLightSource[1].spotDirection", kBuiltinVectorNames[17]},
        {"_glesLightSource[2].spotDirection", kBuiltinVectorNames[18]},
        {"_glesLightSource[3].spotDirection", kBuiltinVectorNames[19]},
        {"_glesLightSource[0].atten", kBuiltinVectorNames[24]},
        {"_glesLightSource[1].atten", kBuiltinVectorNames[25]},
        {"_glesLightSource[2].atten", kBuiltinVectorNames[26]},
        {"_glesLightSource[3].atten", kBuiltinVectorNames[27]},
        {"_glesLightModel.ambient", kBuiltinVectorNames[33]},
    };
    // strcmp must not be given a null pointer.
    if (glslName == nullptr)
        return nullptr;
    for (const GLSLUniformName& entry : kGLSLUniformNames)
        if (std::strcmp(entry.glsl, glslName) == 0)
            return entry.builtin;
    return nullptr;
}

BuiltinShaderParamValues::BuiltinShaderParamValues()
{
    for (Vector4f& vector : m_VectorParams)
        vector = Vector4f(0, 0, 0, 0);
    // Light positions, entries 8 to 15, start as (1, 0, 0, 0) instead of all zeros. The bound is
    // the size of that block in the name table.
    for (int i = 0; i < 8; i++)
        m_VectorParams[kShaderVecLightPosition0 + i].x = 1.0f;
    // All zeros, not the identity: a matrix used before it is set turns whatever it multiplies
    // into zero.
    std::memset(m_MatrixParams, 0, sizeof(m_MatrixParams));
    // Starts without a texture or a default one, but accepts any dimension.
    for (BuiltinTexEnv& texture : m_TexEnvParams)
        texture = {0, 0, kDeclaredTexDimAny, -1};
}

// Marks every matrix as unused until SetParam reports a location. Zero would not do for gpuIndex,
// as it would read as a location.
BuiltinShaderParamIndices::BuiltinShaderParamIndices()
{
    for (MatrixParamData& matrix : m_Matrices)
        matrix = {-1, 0, 0, 0};
}

// The name picks the slot, so _Object2World goes to slot 2 and a second call for it replaces the
// first location. A name from another table, such as tolva_MatrixV, gives false.
bool BuiltinShaderParamIndices::SetParam(const char* name, int gpuIndex, int rows, int cols, int cbKey)
{
    int index = -1;
    // index is used only after a successful lookup has set it, so the -1 never reaches the array.
    if (!IsBuiltinInstanceMatrixParam(name, &index))
        return false;
    // rows and cols are narrowed to 16 bits and must fit. gpuIndex is stored unchecked, so passing
    // -1 marks the matrix as unused again.
    m_Matrices[index] = {gpuIndex, static_cast<int16_t>(rows), static_cast<int16_t>(cols), cbKey};
    return true;
}
