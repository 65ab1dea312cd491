#pragma once

// Shader parameters the engine itself supplies: their fixed names, the per-object matrix
// locations a GPU program reports, and the value block every device holds for the others.
// Indices are positions in the fixed name tables; property-name ids of built-ins carry the
// kind in their top two bits and the index in the rest.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>

enum BuiltinShaderParamCounts
{
    kShaderInstanceMatCount = 6,
    kShaderVecCount = 118,
    kShaderMatCount = 17,
    kShaderTexEnvCount = 24,
};

// Tags of built-in property-name ids: id = index | tag.
enum BuiltinShaderParamTags : uint32_t
{
    kBuiltinVectorTag = 0x40000000u,
    kBuiltinMatrixTag = 0x80000000u,
    kBuiltinTexEnvTag = 0xC0000000u,
    kBuiltinTagMask = 0xC0000000u,
    kBuiltinIndexMask = 0x3FFFFFFFu,
};

// The declared dimension of a texture value that accepts any dimension.
const int kDeclaredTexDimAny = 5;

// A few indices the device and the tests name directly.
enum BuiltinShaderParamIndex
{
    kShaderInstanceMatMVP = 0,
    kShaderVecLightPosition0 = 8,
    kShaderVecProjectionParams = 38,
    kShaderVecLODFade = 60,
    kShaderMatView = 0,
    kShaderMatProj = 1,
    kShaderMatViewProj = 2,
    kShaderTexEnvBump = 7,
};

const char* GetBuiltinInstanceMatrixName(int index);
const char* GetBuiltinVectorParamName(int index);
const char* GetBuiltinMatrixParamName(int index);
const char* GetBuiltinTexEnvParamName(int index);

// True, with *index set when index is not null, when name is in that table (aliases included).
// Names compare exactly; a name in no table leaves *index alone.
bool IsBuiltinInstanceMatrixParam(const char* name, int* index);
bool IsBuiltinVectorParam(const char* name, int* index);
bool IsBuiltinMatrixParam(const char* name, int* index);
bool IsBuiltinTexEnvParam(const char* name, int* index);
// True for the names a shader may declare as arrays of consecutive built-ins.
bool IsBuiltinArrayName(const char* name);
// The built-in a GLSL fixed-function uniform ("gl_ModelViewProjectionMatrix",
// "_glesLightSource[0].diffuse", ...) stands for, as the tables spell it; null for other names.
const char* GetBuiltinNameOfGLSLUniform(const char* glslName);

// A texture value as the built-in block and property sheets store its first four fields.
struct BuiltinTexEnv
{
    TextureID texture;          // 0 none
    int32_t dimension;          // of the assigned texture
    int32_t declaredDimension;  // kDeclaredTexDimAny by default
    int32_t defaultTexture;     // property-name id of the default texture, -1 none
};

// The device's values of the built-in vectors, matrices and textures.
class BuiltinShaderParamValues
{
public:
    BuiltinShaderParamValues();

    const Vector4f&     GetVectorParam(int index) const                     { return m_VectorParams[index]; }
    void                SetVectorParam(int index, const Vector4f& value)    { m_VectorParams[index] = value; }
    const Matrix4x4f&   GetMatrixParam(int index) const                     { return m_MatrixParams[index]; }
    void                SetMatrixParam(int index, const Matrix4x4f& value)  { m_MatrixParams[index] = value; }
    const BuiltinTexEnv& GetTexEnvParam(int index) const                    { return m_TexEnvParams[index]; }
    void                SetTexEnvParam(int index, const BuiltinTexEnv& value) { m_TexEnvParams[index] = value; }

private:
    Vector4f        m_VectorParams[kShaderVecCount];
    Matrix4x4f      m_MatrixParams[kShaderMatCount];
    BuiltinTexEnv   m_TexEnvParams[kShaderTexEnvCount];
};

// Where one GPU program keeps each per-object matrix.
class BuiltinShaderParamIndices
{
public:
    struct MatrixParamData
    {
        int32_t gpuIndex;   // -1 when the program does not use the matrix
        int16_t rows;
        int16_t cols;
        int32_t cbKey;      // name | size << 16 of its constant buffer, 0 for the global block
    };

    BuiltinShaderParamIndices();

    // Stores the location of a per-object matrix; false (nothing stored) for any other name.
    bool SetParam(const char* name, int gpuIndex, int rows, int cols, int cbKey);
    const MatrixParamData& GetParam(int index) const { return m_Matrices[index]; }

private:
    MatrixParamData m_Matrices[kShaderInstanceMatCount];
};
