// The internal calls of the managed MaterialPropertyBlock: per-draw shader values that a renderer
// or a queued draw copies. The block's record is a counted property sheet (under kMemShader, its
// arrays under kMemRenderer). Main thread only, but for the finaliser's DestroyBlock.

#include "Runtime/Graphics/MaterialPropertyBlockBindings.h"

#include "Runtime/Graphics/SharedPropertySheet.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingNativeRecord.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <cstring>

SharedPropertySheet* GetScriptPropertyBlockSheet(ScriptingObjectPtr block)
{
    return static_cast<SharedPropertySheet*>(Scripting::GetNativeRecordPointer(block));
}

namespace
{
typedef uint8_t ManagedBool;

// The sheet of self; raises the NullReferenceException "GetRef" and answers null without one.
ShaderPropertySheet* SheetOf(ScriptingObjectPtr self)
{
    SharedPropertySheet* shared = static_cast<SharedPropertySheet*>(Scripting::GetNativeRecordOrRaise(self));
    return shared != nullptr ? &shared->GetSheet() : nullptr;
}

// The frame of every call but InitBlock and DestroyBlock: the thread check, then the sheet.
#define BLOCK_BINDING(name, ...)                        \
    SCRIPTINGAPI_THREAD_CHECK(name, ##__VA_ARGS__);     \
    ShaderPropertySheet* sheet = SheetOf(self);         \
    if (sheet == nullptr)                               \
        return __VA_ARGS__

void MaterialPropertyBlock_InitBlock(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("InitBlock");
    Scripting::SetNativeRecordPointer(self, new SharedPropertySheet(kMemRenderer));
}

// Called by the finaliser, on its thread. The pointer is cleared with the release, so a second
// call releases nothing and later calls raise "GetRef" instead of reaching freed memory.
void MaterialPropertyBlock_DestroyBlock(ScriptingObjectPtr self)
{
    SharedPropertySheet* shared = GetScriptPropertyBlockSheet(self);
    if (shared == nullptr)
        return;
    Scripting::SetNativeRecordPointer(self, nullptr);
    shared->Release();
}

ManagedBool MaterialPropertyBlock_get_isEmpty(ScriptingObjectPtr self)
{
    BLOCK_BINDING("get_isEmpty", 1);
    return sheet->GetPropertyCount() == 0 ? 1 : 0;
}

void MaterialPropertyBlock_SetFloat(ScriptingObjectPtr self, int nameID, float value)
{
    BLOCK_BINDING("SetFloat");
    sheet->SetFloat(nameID, value);
}

void MaterialPropertyBlock_INTERNAL_CALL_SetVector(ScriptingObjectPtr self, int nameID, const Vector4f* value)
{
    BLOCK_BINDING("INTERNAL_CALL_SetVector");
    sheet->SetVector(nameID, *value, false);
}

// A colour is stored in the active colour space (linear while the player renders linear).
void MaterialPropertyBlock_INTERNAL_CALL_SetColor(ScriptingObjectPtr self, int nameID, const Vector4f* value)
{
    BLOCK_BINDING("INTERNAL_CALL_SetColor");
    sheet->SetVector(nameID, *value, true);
}

void MaterialPropertyBlock_INTERNAL_CALL_SetMatrix(ScriptingObjectPtr self, int nameID, const Matrix4x4f* value)
{
    BLOCK_BINDING("INTERNAL_CALL_SetMatrix");
    sheet->SetMatrix(nameID, *value);
}

void MaterialPropertyBlock_SetTexture(ScriptingObjectPtr self, int nameID, ScriptingObjectPtr texture)
{
    SCRIPTINGAPI_THREAD_CHECK("SetTexture");
    Texture* native = Scripting::NativeOf<Texture>(texture);
    if (native == nullptr)
    {
        Scripting::RaiseArgumentException("texture is null");
        return;
    }
    ShaderPropertySheet* sheet = SheetOf(self);
    if (sheet != nullptr)
        sheet->SetTextureValue(nameID, native->GetTextureID(), native->GetDimension());
}

float MaterialPropertyBlock_GetFloat(ScriptingObjectPtr self, int nameID)
{
    BLOCK_BINDING("GetFloat", 0.0f);
    float value = 0.0f;
    sheet->GetFloat(nameID, value);
    return value;
}

void MaterialPropertyBlock_INTERNAL_CALL_GetVector(ScriptingObjectPtr self, int nameID, Vector4f* value)
{
    *value = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    BLOCK_BINDING("INTERNAL_CALL_GetVector");
    sheet->GetVector(nameID, *value);
}

void MaterialPropertyBlock_INTERNAL_CALL_GetMatrix(ScriptingObjectPtr self, int nameID, Matrix4x4f* value)
{
    *value = Matrix4x4f::identity;
    BLOCK_BINDING("INTERNAL_CALL_GetMatrix");
    const int offset = sheet->FindMatrixOffset(nameID);
    if (offset >= 0)
        std::memcpy(value, sheet->GetValueData() + offset, sizeof(Matrix4x4f));
}

// The texture whose identifier the name holds; null when absent, none or no longer alive.
ScriptingObjectPtr MaterialPropertyBlock_GetTexture(ScriptingObjectPtr self, int nameID)
{
    BLOCK_BINDING("GetTexture", nullptr);
    const int offset = sheet->FindPropertyOffset(nameID, ShaderPropertySheet::kKindTexture);
    if (offset < 0)
        return nullptr;
    ShaderTextureProperty value;
    std::memcpy(&value, sheet->GetValueData() + offset, sizeof(value));
    Texture* texture = value.texture != 0 ? Texture::FindTextureByID(value.texture) : nullptr;
    return texture != nullptr ? Scripting::ScriptingWrapperFor(texture) : nullptr;
}

// Keeps the arrays' storage for the values set next.
void MaterialPropertyBlock_Clear(ScriptingObjectPtr self)
{
    BLOCK_BINDING("Clear");
    sheet->Clear(true);
}

const char* const kMaterialPropertyBlockNames[] = {
    "TolvaEngine.MaterialPropertyBlock::InitBlock",
    "TolvaEngine.MaterialPropertyBlock::DestroyBlock",
    "TolvaEngine.MaterialPropertyBlock::get_isEmpty",
    "TolvaEngine.MaterialPropertyBlock::SetFloat",
    "TolvaEngine.MaterialPropertyBlock::INTERNAL_CALL_SetVector",
    "TolvaEngine.MaterialPropertyBlock::INTERNAL_CALL_SetColor",
    "TolvaEngine.MaterialPropertyBlock::INTERNAL_CALL_SetMatrix",
    "TolvaEngine.MaterialPropertyBlock::SetTexture",
    "TolvaEngine.MaterialPropertyBlock::GetFloat",
    "TolvaEngine.MaterialPropertyBlock::INTERNAL_CALL_GetVector",
    "TolvaEngine.MaterialPropertyBlock::INTERNAL_CALL_GetMatrix",
    "TolvaEngine.MaterialPropertyBlock::GetTexture",
    "TolvaEngine.MaterialPropertyBlock::Clear",
    nullptr};
const void* const kMaterialPropertyBlockFunctions[] = {
    SCRIPTING_ICALL(MaterialPropertyBlock_InitBlock),
    SCRIPTING_ICALL(MaterialPropertyBlock_DestroyBlock),
    SCRIPTING_ICALL(MaterialPropertyBlock_get_isEmpty),
    SCRIPTING_ICALL(MaterialPropertyBlock_SetFloat),
    SCRIPTING_ICALL(MaterialPropertyBlock_INTERNAL_CALL_SetVector),
    SCRIPTING_ICALL(MaterialPropertyBlock_INTERNAL_CALL_SetColor),
    SCRIPTING_ICALL(MaterialPropertyBlock_INTERNAL_CALL_SetMatrix),
    SCRIPTING_ICALL(MaterialPropertyBlock_SetTexture),
    SCRIPTING_ICALL(MaterialPropertyBlock_GetFloat),
    SCRIPTING_ICALL(MaterialPropertyBlock_INTERNAL_CALL_GetVector),
    SCRIPTING_ICALL(MaterialPropertyBlock_INTERNAL_CALL_GetMatrix),
    SCRIPTING_ICALL(MaterialPropertyBlock_GetTexture),
    SCRIPTING_ICALL(MaterialPropertyBlock_Clear),
};
SCRIPTING_BINDINGS_TABLE(kGraphicsBindings, RegisterMaterialPropertyBlockBindings, kMaterialPropertyBlockNames,
                         kMaterialPropertyBlockFunctions);
}
