/*
 * Looks up one value that a recorded pass set-up wants refreshed and copies it as raw bytes to the
 * caller's buffer. The kind picks the typed lookup and with it the number of bytes written, so the
 * buffer must have room for that kind.
 */
#include "Runtime/Shaders/MaterialPassValues.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderPropertyValues.h"

#include <cstring>

namespace
{
enum { kAnyTextureDimension = 5 };
}

void MaterialPassValues::GetValue(DisplayListValueKind kind, const DisplayListPatch& patch, void* value) const
{
    // The null slot offers no sheet of the material itself, so a name is looked up in the globals
    // and the built-ins alone.
    const ShaderPropertyValueScope scope = {nullptr, &m_Globals, m_Builtins};
    ShaderPropertyValueSource source;
    switch (kind)
    {
    case kDisplayListFloat:
    {
        const float single = GetFloatValue(scope, patch.nameID, source);
        std::memcpy(value, &single, sizeof(single));
        break;
    }
    case kDisplayListVector:
    {
        const Vector4f vector = GetVectorValue(scope, patch.nameID, source);
        std::memcpy(value, &vector, sizeof(vector));
        break;
    }
    case kDisplayListMatrix:
    {
        const Matrix4x4f matrix = GetMatrixValue(scope, patch.nameID, source);
        std::memcpy(value, matrix.m_Data, sizeof(matrix.m_Data));
        break;
    }
    case kDisplayListTexture:
    {
        // A texture takes three 32-bit words: the two binding words pass through from the patch,
        // and only the third is looked up afresh.
        const int32_t binding[3] = {patch.bindingWords[0], patch.bindingWords[1],
                                    GetTextureValue(scope, patch.nameID, kAnyTextureDimension, source)};
        std::memcpy(value, binding, sizeof(binding));
        break;
    }
    case kDisplayListBuffer:
    {
        const int32_t buffer = GetBufferValue(scope, patch.nameID, source);
        std::memcpy(value, &buffer, sizeof(buffer));
        break;
    }
    default:
        GetAbsentDisplayListValue(kind, value);
        break;
    }
}
