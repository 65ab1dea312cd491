/*
 * Resolves one shader property at a time for a draw, trying the built-in parameters first, then
 * the local sheet, then the global one. Float, vector and matrix look-ups share a helper that
 * stops at the first sheet holding the name with the right kind. Buffers and textures walk the
 * sheets themselves, because an entry that exists may still hold nothing usable and the search
 * must then go on. Each path fills source before it returns, so a caller can tell a stored zero
 * from a default.
 */
#include "Runtime/Shaders/ShaderPropertyValues.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Shaders/ShaderImpl/DefaultTextureAccess.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <cstring>

namespace
{
// The -1 test has to come first: -1 has all bits set, so masking it yields the whole tag mask, and
// a tag made of all those bits would match a missing name.
bool IsBuiltinValueOfKind(int nameID, uint32_t tag)
{
    return nameID != -1 && (static_cast<uint32_t>(nameID) & kBuiltinTagMask) == tag;
}

int BuiltinValueIndex(int nameID)
{
    return static_cast<int>(static_cast<uint32_t>(nameID) & kBuiltinIndexMask);
}

// The byte offset of nameID of kind in the local, then the global sheet; fills source.
const uint8_t* FindSheetValue(const ShaderPropertyValueScope& scope, int nameID, ShaderPropertySheet::PropertyKind kind,
                              ShaderPropertyValueSource& source)
{
    // Position 0 is the local sheet, which gives it priority and lets i == 0 stand for the local
    // origin below.
    const ShaderPropertySheet* sheets[2] = {scope.local, scope.global};
    for (int i = 0; i < 2; i++)
    {
        if (sheets[i] == nullptr)
            continue;
        const int offset = sheets[i]->FindPropertyOffset(nameID, kind);
        if (offset >= 0)
        {
            // For a sheet value, index is the byte offset into that sheet's value data, whereas
            // for a built-in it is the parameter index, so read it together with origin.
            source = {offset, i == 0 ? kShaderValueFromLocal : kShaderValueFromGlobal};
            return sheets[i]->GetValueData() + offset;
        }
    }
    source = {-1, nameID == -1 ? kShaderValueNoName : kShaderValueNotFound};
    return nullptr;
}

bool IsTextureValueUsable(int texture, int dimension, int wanted)
{
    // Texture 0 means unset and fails even when any dimension is accepted.
    return texture != 0 && (dimension == wanted || wanted == kDeclaredTexDimAny);
}
}

float GetFloatValue(const ShaderPropertyValueScope& scope, int nameID, ShaderPropertyValueSource& source)
{
    if (IsBuiltinValueOfKind(nameID, kBuiltinVectorTag))
    {
        source = {BuiltinValueIndex(nameID), kShaderValueFromBuiltin};
        // A float read of a built-in vector gives its first component: (-1, 0.3, 1000, 0.001)
        // reads as -1.
        return scope.builtins.GetVectorParam(source.index).x;
    }
    float value = 0;
    // The value is copied out as bytes, so the sheet's data need not be aligned for the type; when
    // nothing is found, the preset 0 stays.
    if (const uint8_t* found = FindSheetValue(scope, nameID, ShaderPropertySheet::kKindFloat, source))
        std::memcpy(&value, found, sizeof(value));
    return value;
}

Vector4f GetVectorValue(const ShaderPropertyValueScope& scope, int nameID, ShaderPropertyValueSource& source)
{
    if (IsBuiltinValueOfKind(nameID, kBuiltinVectorTag))
    {
        source = {BuiltinValueIndex(nameID), kShaderValueFromBuiltin};
        return scope.builtins.GetVectorParam(source.index);
    }
    Vector4f value(0, 0, 0, 0);
    if (const uint8_t* found = FindSheetValue(scope, nameID, ShaderPropertySheet::kKindVector, source))
        std::memcpy(&value, found, sizeof(value));
    return value;
}

Matrix4x4f GetMatrixValue(const ShaderPropertyValueScope& scope, int nameID, ShaderPropertyValueSource& source)
{
    if (IsBuiltinValueOfKind(nameID, kBuiltinMatrixTag))
    {
        source = {BuiltinValueIndex(nameID), kShaderValueFromBuiltin};
        return scope.builtins.GetMatrixParam(source.index);
    }
    // A matrix found nowhere is the identity rather than zero, unlike the other kinds.
    Matrix4x4f value = Matrix4x4f::identity;
    if (const uint8_t* found = FindSheetValue(scope, nameID, ShaderPropertySheet::kKindMatrix, source))
        std::memcpy(value.m_Data, found, sizeof(value.m_Data));
    return value;
}

int GetBufferValue(const ShaderPropertyValueScope& scope, int nameID, ShaderPropertyValueSource& source)
{
    const ShaderPropertySheet* sheets[2] = {scope.local, scope.global};
    for (int i = 0; i < 2; i++)
    {
        const int offset = sheets[i] != nullptr ? sheets[i]->FindBufferOffset(nameID) : -1;
        // Reset for each sheet, so a sheet without the buffer counts the same as one that stores a
        // zero handle.
        int handle = 0;
        if (offset >= 0)
            std::memcpy(&handle, sheets[i]->GetValueData() + offset, sizeof(handle));
        // With 0 stored locally and 31 globally, the local entry is passed over and 31 is returned
        // with the global origin.
        if (handle != 0)
        {
            source = {offset, i == 0 ? kShaderValueFromLocal : kShaderValueFromGlobal};
            return handle;
        }
    }
    source = {-1, nameID == -1 ? kShaderValueNoName : kShaderValueNotFound};
    return 0;
}

int GetTextureValue(const ShaderPropertyValueScope& scope, int nameID, int wantedDimension,
                    ShaderPropertyValueSource& source)
{
    if (IsBuiltinValueOfKind(nameID, kBuiltinTexEnvTag))
    {
        const BuiltinTexEnv& builtin = scope.builtins.GetTexEnvParam(BuiltinValueIndex(nameID));
        // An unset built-in, or one of another dimension, does not end the search; the same id is
        // then looked up in the sheets.
        if (IsTextureValueUsable(builtin.texture, builtin.dimension, wantedDimension))
        {
            source = {BuiltinValueIndex(nameID), kShaderValueFromBuiltin};
            return builtin.texture;
        }
    }
    const ShaderPropertySheet* sheets[2] = {scope.local, scope.global};
    for (int i = 0; i < 2; i++)
    {
        const int offset = sheets[i] != nullptr ? sheets[i]->FindPropertyOffset(nameID, ShaderPropertySheet::kKindTexture) : -1;
        if (offset < 0)
            continue;
        ShaderTextureProperty value;
        std::memcpy(&value, sheets[i]->GetValueData() + offset, sizeof(value));
        if (IsTextureValueUsable(value.texture, value.dimension, wantedDimension))
        {
            source = {offset, i == 0 ? kShaderValueFromLocal : kShaderValueFromGlobal};
            return value.texture;
        }
        // The default is tried inside the loop, so the local property's default comes before the
        // global sheet's texture. Asked for a cube, a local 2D texture whose default is a built-in
        // cube gives that cube, even if the global sheet has a cube of its own.
        if (IsBuiltinValueOfKind(value.defaultTexture, kBuiltinTexEnvTag))
        {
            const int index = BuiltinValueIndex(value.defaultTexture);
            const BuiltinTexEnv& fallback = scope.builtins.GetTexEnvParam(index);
            if (IsTextureValueUsable(fallback.texture, fallback.dimension, wantedDimension))
            {
                source = {index, kShaderValueFromBuiltin};
                return fallback.texture;
            }
        }
    }
    // The origin still says no name or not found even if the engine default returned here is a
    // real texture, so test origin rather than the handle.
    source = {-1, nameID == -1 ? kShaderValueNoName : kShaderValueNotFound};
    return GetDefaultTextureForDimension(wantedDimension);
}
