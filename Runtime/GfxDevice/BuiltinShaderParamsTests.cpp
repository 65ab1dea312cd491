/*
 * Checks the tables that map built-in shader parameter names to indices, and the two types whose
 * entries are addressed by those indices. Names are tested in both directions: chosen names,
 * aliases and misses against fixed indices, then the name of every index back through its lookup.
 * The tests of the value block and of the matrix indices use the same numbers as bare literals, so
 * slot 38 there is the _ProjectionParams of the name cases. Reordering a table therefore means
 * updating the literals in several tests. Each test builds its own objects, so the tests can run
 * in any order.
 */
#include "Runtime/GfxDevice/BuiltinShaderParams.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
typedef bool (*BuiltinLookup)(const char* name, int* index);

struct BuiltinNameCase
{
    BuiltinLookup lookup;
    const char* name;
    int index;      // -1: not in that table
};

// Several names may share an index. The glstate_lightN names fall into groups starting at 0, 8, 16
// and 24, so glstate_light2_position gives 8 + 2 = 10, while light 4 has no such alias.
// _World2Shadow, tolva_World2Shadow and tolva_World2Shadow0 all give 5. The misses cover a wrong
// letter case, an empty name and names that belong to another table.
const BuiltinNameCase kBuiltinNameCases[] = {
    {IsBuiltinInstanceMatrixParam, "glstate_matrix_mvp", 0},
    {IsBuiltinInstanceMatrixParam, "glstate_matrix_invtrans_modelview0", 5},
    {IsBuiltinInstanceMatrixParam, "_World2Object", 3},
    {IsBuiltinInstanceMatrixParam, "tolva_MatrixV", -1},
    {IsBuiltinVectorParam, "tolva_LightColor0", 0},
    {IsBuiltinVectorParam, "tolva_LightAtten7", 31},
    {IsBuiltinVectorParam, "glstate_lightmodel_ambient", 33},
    {IsBuiltinVectorParam, "_ProjectionParams", 38},
    {IsBuiltinVectorParam, "tolva_LODFade", 60},
    {IsBuiltinVectorParam, "Tolva_LODFade", -1},
    {IsBuiltinVectorParam, "_Time", 70},
    {IsBuiltinVectorParam, "tolva_FogParams", 83},
    {IsBuiltinVectorParam, "tolva_ColorSpaceDielectricSpec", 97},
    {IsBuiltinVectorParam, "tolva_SpecCube1_ProbePosition", 114},
    {IsBuiltinVectorParam, "tolva_BillboardCameraParams", 117},
    {IsBuiltinVectorParam, "glstate_light0_diffuse", 0},
    {IsBuiltinVectorParam, "glstate_light2_position", 10},
    {IsBuiltinVectorParam, "glstate_light3_attenuation", 27},
    {IsBuiltinVectorParam, "glstate_light1_spotDirection", 17},
    {IsBuiltinVectorParam, "glstate_light4_diffuse", -1},
    {IsBuiltinVectorParam, "tolva_MatrixV", -1},
    {IsBuiltinMatrixParam, "tolva_MatrixV", 0},
    {IsBuiltinMatrixParam, "glstate_matrix_projection", 1},
    {IsBuiltinMatrixParam, "_World2Shadow", 5},
    {IsBuiltinMatrixParam, "tolva_World2Shadow", 5},
    {IsBuiltinMatrixParam, "tolva_World2Shadow0", 5},
    {IsBuiltinMatrixParam, "tolva_World2Shadow3", 8},
    {IsBuiltinMatrixParam, "_GUIClipTextureMatrix", 13},
    {IsBuiltinMatrixParam, "tolva_CameraInvProjection", 16},
    {IsBuiltinMatrixParam, "glstate_matrix_mvp", -1},
    {IsBuiltinTexEnvParam, "white", 0},
    {IsBuiltinTexEnvParam, "bump", 7},
    {IsBuiltinTexEnvParam, "blackCube", 8},
    {IsBuiltinTexEnvParam, "tolva_NHxRoughness", 18},
    {IsBuiltinTexEnvParam, "_PlanarReflectionTex2", 23},
    {IsBuiltinTexEnvParam, "White", -1},
    {IsBuiltinTexEnvParam, "", -1},
};

TEST(BuiltinShaderParamsTest, NamesResolveToTheirTableIndices)
{
    for (const BuiltinNameCase& test : kBuiltinNameCases)
    {
        // The arbitrary start value shows whether a failed lookup leaves the caller's index alone:
        // after a -1 case it must still be 1234.
        int index = 1234;
        EXPECT_EQ(test.lookup(test.name, &index), test.index >= 0) << test.name;
        EXPECT_EQ(index, test.index >= 0 ? test.index : 1234) << test.name;
        // The index pointer is optional, and passing null must not change the answer.
        EXPECT_EQ(test.lookup(test.name, nullptr), test.index >= 0) << test.name;
    }
}

TEST(BuiltinShaderParamsTest, EveryTableNameLooksUpToItsOwnIndex)
{
    struct Table
    {
        const char* (*name)(int);
        BuiltinLookup lookup;
        int count;
    };
    // The counts are written out, 6 + 118 + 17 + 24 = 165 names, so entries added to a table stay
    // unchecked until its count is raised here.
    const Table tables[] = {
        {GetBuiltinInstanceMatrixName, IsBuiltinInstanceMatrixParam, 6},
        {GetBuiltinVectorParamName, IsBuiltinVectorParam, 118},
        {GetBuiltinMatrixParamName, IsBuiltinMatrixParam, 17},
        {GetBuiltinTexEnvParamName, IsBuiltinTexEnvParam, 24},
    };
    std::set<std::string> all;
    int total = 0;
    for (const Table& table : tables)
        for (int i = 0; i < table.count; i++)
        {
            // Starting from -1 makes a lookup that succeeds without storing an index fail the
            // comparison, even for entry 0.
            int index = -1;
            EXPECT_TRUE(table.lookup(table.name(i), &index)) << table.name(i);
            EXPECT_EQ(index, i) << table.name(i);
            // The set keeps one copy of a repeated name, so it ends up smaller than total if a
            // name occurs twice, within a table or across two.
            all.insert(table.name(i));
            total++;
        }
    EXPECT_EQ(all.size(), static_cast<size_t>(total));  // no name is in two tables
}

TEST(BuiltinShaderParamsTest, ArrayNamesAreTheSevenDeclaredOnes)
{
    const char* arrays[] = {"tolva_LightColor", "tolva_LightPosition", "tolva_LightAtten", "tolva_World2Shadow",
                            "tolva_ShadowSplitSpheres", "_ShadowOffsets", "tolva_CameraWorldClipPlanes"};
    for (const char* name : arrays)
        EXPECT_TRUE(IsBuiltinArrayName(name)) << name;
    // Only the bare array name qualifies: an element such as tolva_LightColor0 is refused, and so
    // is a different letter case. tolva_SpotDirection is refused too, although
    // tolva_SpotDirection1 is a built-in name.
    for (const char* name : {"tolva_LightColor0", "tolva_SpotDirection", "_ShadowOffsets0", "", "tolva_lightcolor"})
        EXPECT_FALSE(IsBuiltinArrayName(name)) << name;
    EXPECT_FALSE(IsBuiltinArrayName(nullptr));
}

TEST(BuiltinShaderParamsTest, GLSLFixedFunctionUniformsNameTheirBuiltins)
{
    const std::pair<const char*, const char*> cases[] = {
        {"gl_ProjectionMatrix", "glstate_matrix_projection"},
        {"gl_ModelViewProjectionMatrix", "glstate_matrix_mvp"},
        {"gl_ModelViewMatrixTranspose", "glstate_matrix_transpose_modelview0"},
        {"gl_ModelViewMatrixInverseTranspose", "glstate_matrix_invtrans_modelview0"},
        {"gl_ModelViewMatrix", "glstate_matrix_modelview0"},
        {"_glesLightSource[0].diffuse", "tolva_LightColor0"},
        {"_glesLightSource[3].diffuse", "tolva_LightColor3"},
        {"_glesLightSource[2].position", "tolva_LightPosition2"},
        {"_glesLightSource[1].spotDirection", "tolva_SpotDirection1"},
        {"_glesLightSource[3].atten", "tolva_LightAtten3"},
        {"_glesLightModel.ambient", "glstate_lightmodel_ambient"},
    };
    for (const auto& test : cases)
    {
        // A missing mapping ends the whole test here, so the pairs after it are not compared.
        ASSERT_NE(GetBuiltinNameOfGLSLUniform(test.first), nullptr) << test.first;
        EXPECT_STREQ(GetBuiltinNameOfGLSLUniform(test.first), test.second) << test.first;
    }
    // Light subscripts map for 0 to 3 only, so [4] yields null like an unknown name or one in the
    // wrong case.
    for (const char* other : {"_glesLightSource[4].diffuse", "gl_NormalMatrix", "gl_projectionmatrix", ""})
        EXPECT_EQ(GetBuiltinNameOfGLSLUniform(other), nullptr) << other;
    EXPECT_EQ(GetBuiltinNameOfGLSLUniform(nullptr), nullptr);
}

TEST(BuiltinShaderParamsTest, FreshValueBlockHoldsTheInitialValues)
{
    BuiltinShaderParamValues values;
    for (int i = 0; i < 118; i++)
    {
        // Slots 8 to 15 are the light positions, which start as (1, 0, 0, 0); the other vectors
        // start as zero.
        const bool lightPosition = i >= 8 && i < 16;
        EXPECT_EQ(values.GetVectorParam(i), Vector4f(lightPosition ? 1.0f : 0.0f, 0, 0, 0)) << i;
    }
    for (int i = 0; i < 17; i++)
        for (int e = 0; e < 16; e++)
            EXPECT_EQ(values.GetMatrixParam(i).m_Data[e], 0.0f);
    // Index 7 is "bump" in the texture name table.
    const BuiltinTexEnv& bump = values.GetTexEnvParam(7);
    EXPECT_EQ(bump.texture, 0);
    EXPECT_EQ(bump.dimension, 0);
    EXPECT_EQ(bump.declaredDimension, 5);
    EXPECT_EQ(bump.defaultTexture, -1);

    values.SetVectorParam(38, Vector4f(-1, 0.3f, 1000, 0.001f));
    EXPECT_EQ(values.GetVectorParam(38).x, -1.0f);
    // A copy must carry the values set so far, not the initial ones.
    const BuiltinShaderParamValues copy = values;
    EXPECT_EQ(copy.GetVectorParam(38), Vector4f(-1, 0.3f, 1000, 0.001f));
}

TEST(BuiltinShaderParamsTest, IndicesStoreOnlyPerObjectMatrices)
{
    BuiltinShaderParamIndices indices;
    // The six slots match the six names of the instance matrix table; a gpuIndex of -1 marks one
    // that has not been set.
    for (int i = 0; i < 6; i++)
    {
        EXPECT_EQ(indices.GetParam(i).gpuIndex, -1);
        EXPECT_EQ(indices.GetParam(i).rows, 0);
        EXPECT_EQ(indices.GetParam(i).cols, 0);
        EXPECT_EQ(indices.GetParam(i).cbKey, 0);
    }
    EXPECT_TRUE(indices.SetParam("glstate_matrix_mvp", 4, 4, 4, 0));
    EXPECT_EQ(indices.GetParam(0).gpuIndex, 4);
    EXPECT_EQ(indices.GetParam(0).rows, 4);
    EXPECT_EQ(indices.GetParam(0).cols, 4);
    // The key has bits in both its low and high 16-bit halves (7 + 16777216 = 16777223), so
    // storing it in a narrower field would be noticed.
    EXPECT_TRUE(indices.SetParam("_World2Object", 64, 3, 4, 7 | (256 << 16)));
    EXPECT_EQ(indices.GetParam(3).gpuIndex, 64);
    EXPECT_EQ(indices.GetParam(3).cbKey, 7 | (256 << 16));
    // A name outside the instance matrix table is refused, even when it is a built-in of another
    // table like tolva_MatrixV. The refused calls must leave slot 1 unset.
    EXPECT_FALSE(indices.SetParam("_Color", 8, 4, 4, 0));
    EXPECT_FALSE(indices.SetParam("tolva_MatrixV", 8, 4, 4, 0));
    EXPECT_EQ(indices.GetParam(1).gpuIndex, -1);
}
}
