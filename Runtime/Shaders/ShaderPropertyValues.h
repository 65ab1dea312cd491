#pragma once

// Finds the value a draw uses for a property: the device's built-in value for built-in ids,
// else the local sheet's, else the global sheet's, else a default. Each look-up reports where
// the value came from.

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

class BuiltinShaderParamValues;
class ShaderPropertySheet;

enum ShaderPropertyValueOrigin
{
    kShaderValueFromLocal = 0,
    kShaderValueFromGlobal = 1,
    kShaderValueFromBuiltin = 2,
    kShaderValueNoName = 3,
    kShaderValueNotFound = 4,
};

struct ShaderPropertyValueSource
{
    int index;      // property index in its sheet, or built-in index; -1 none
    int origin;     // ShaderPropertyValueOrigin
};

// The sheets may be null. Not found gives 0, the zero vector, the identity, a zero handle, or
// texture 0 (the caller's default texture of the dimension).
struct ShaderPropertyValueScope
{
    const ShaderPropertySheet* local;
    const ShaderPropertySheet* global;
    const BuiltinShaderParamValues& builtins;
};

float       GetFloatValue(const ShaderPropertyValueScope& scope, int nameID, ShaderPropertyValueSource& source);
Vector4f    GetVectorValue(const ShaderPropertyValueScope& scope, int nameID, ShaderPropertyValueSource& source);
Matrix4x4f  GetMatrixValue(const ShaderPropertyValueScope& scope, int nameID, ShaderPropertyValueSource& source);
int         GetBufferValue(const ShaderPropertyValueScope& scope, int nameID, ShaderPropertyValueSource& source);
// A texture is usable when it is set and its dimension is wantedDimension or wantedDimension is
// 5 (any); a sheet's texture that is not usable falls back to its built-in default texture.
// Found nowhere, it is the engine's default texture of wantedDimension (source not found).
int         GetTextureValue(const ShaderPropertyValueScope& scope, int nameID, int wantedDimension,
                            ShaderPropertyValueSource& source);
