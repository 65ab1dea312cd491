// The script side of compute: the classes TolvaEngine.ComputeShader (an engine object) and
// TolvaEngine.ComputeBuffer (a native-record wrapper owning its buffer). Every binding runs on
// the main thread only.

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/ComputeShaderBindings.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderTextureBinder.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingNativeRecord.h"
#include "Runtime/Scripting/ScriptingObjectInterface.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <algorithm>
#include <climits>
#include <cstdint>

// Answers 0 for a null wrapper or one without a native record, and raises nothing, unlike
// ComputeBufferOf. A released buffer also has the identifier 0.
ComputeBufferID GetScriptComputeBufferID(ScriptingObjectPtr buffer)
{
    const ComputeBuffer* record = buffer != nullptr ? static_cast<ComputeBuffer*>(Scripting::GetNativeRecordPointer(buffer)) : nullptr;
    return record != nullptr ? record->GetBufferID() : 0;
}

namespace
{
// The compute shader of self; raises and answers null when it is gone.
ComputeShader* ComputeShaderOf(ScriptingObjectPtr self)
{
    Object* object = Scripting::GetCachedPtrFromScriptingWrapper(self);
    // The class is tested before the cast, so a wrapper around some other kind of object counts as
    // gone. Callers must still test for null after the raise.
    if (object == nullptr || !object->IsDerivedFrom(ComputeShader::GetClassIDStatic()))
    {
        Scripting::RaiseNullExceptionObject(self);
        return nullptr;
    }
    return static_cast<ComputeShader*>(object);
}

// The property-name id of a script string; -1 for a null string.
int NameID(ICallString name)
{
    // A null string never reaches the property-name table; the -1 is then searched for like any
    // other id.
    if (name.IsNull())
        return -1;
    return GetFastPropertyNameID(name.ToUTF8().c_str());
}

int ComputeShader_FindKernel(ScriptingObjectPtr self, ICallString name)
{
    SCRIPTINGAPI_THREAD_CHECK("FindKernel", -1);
    ComputeShader* shader = ComputeShaderOf(self);
    if (shader == nullptr)
        return -1;
    // A missing kernel gives -1 without raising, while a missing shader raises and then gives -1.
    return shader->FindKernel(NameID(name));
}

void ComputeShader_SetFloat(ScriptingObjectPtr self, ICallString name, float value)
{
    SCRIPTINGAPI_THREAD_CHECK("SetFloat");
    if (ComputeShader* shader = ComputeShaderOf(self))
        shader->SetValueParam(NameID(name), 4, &value);
}

void ComputeShader_SetInt(ScriptingObjectPtr self, ICallString name, int value)
{
    SCRIPTINGAPI_THREAD_CHECK("SetInt");
    if (ComputeShader* shader = ComputeShaderOf(self))
        shader->SetValueParam(NameID(name), 4, &value);
}

void ComputeShader_INTERNAL_CALL_SetVector(ScriptingObjectPtr self, ICallString name, const float* vector)
{
    SCRIPTINGAPI_THREAD_CHECK("SetVector");
    if (ComputeShader* shader = ComputeShaderOf(self))
        shader->SetValueParam(NameID(name), 16, vector);
}

// Four bytes per element of a float or int array.
void SetArray(ScriptingObjectPtr self, ICallString name, ScriptingArrayPtr values)
{
    // The shader is resolved before the length is read, so a missing shader raises even when the
    // array is empty.
    ComputeShader* shader = ComputeShaderOf(self);
    if (shader == nullptr)
        return;
    const size_t length = mono_array_length_safe_wrapper(values);
    // The limit keeps length * 4 within an int. Three floats pass as 12 bytes, while an array
    // above INT_MAX / 4 elements is ignored whole, not cut short.
    if (length == 0 || length > static_cast<size_t>(INT_MAX / 4))
        return;
    shader->SetValueParam(NameID(name), static_cast<int>(length * 4), scripting_array_element_ptr(values, 0, 4));
}

void ComputeShader_Internal_SetFloats(ScriptingObjectPtr self, ICallString name, ScriptingArrayPtr values)
{
    SCRIPTINGAPI_THREAD_CHECK("SetFloats");
    SetArray(self, name, values);
}

void ComputeShader_Internal_SetInts(ScriptingObjectPtr self, ICallString name, ScriptingArrayPtr values)
{
    SCRIPTINGAPI_THREAD_CHECK("SetInts");
    SetArray(self, name, values);
}

// A kernel index out of range (negative ones too) is ignored by the shader.
void ComputeShader_SetTexture(ScriptingObjectPtr self, int kernel, ICallString name, ScriptingObjectPtr texture)
{
    SCRIPTINGAPI_THREAD_CHECK("SetTexture");
    ComputeShader* shader = ComputeShaderOf(self);
    if (shader == nullptr)
        return;
    // Filled by BindShaderTexture with the identifier and dimension to bind. If that fails, the
    // exception names the texture argument and the shader's earlier binding stays as it was.
    ShaderTextureObject bound;
    if (!BindShaderTexture(Scripting::GetCachedPtrFromScriptingWrapper(texture), bound))
    {
        Scripting::RaiseNullExceptionObject(texture);
        return;
    }
    // The cast turns a kernel of -1 into 4294967295, which fails the shader's one upper-bound
    // test, so no separate test for negatives is needed.
    shader->SetTextureParam(static_cast<unsigned>(kernel), NameID(name), TextureID(bound.textureID),
                            static_cast<TextureDimension>(bound.dimension));
}

// A buffer that was released, or a null one, binds nothing: it raises first.
void ComputeShader_SetBuffer(ScriptingObjectPtr self, int kernel, ICallString name, ScriptingObjectPtr buffer)
{
    SCRIPTINGAPI_THREAD_CHECK("SetBuffer");
    // The buffer is tested before the shader, so if both are gone the exception is about the
    // buffer.
    ComputeBuffer* record = static_cast<ComputeBuffer*>(Scripting::GetNativeRecordOrRaise(buffer));
    if (record == nullptr)
        return;
    if (ComputeShader* shader = ComputeShaderOf(self))
        shader->SetBufferParam(static_cast<unsigned>(kernel), NameID(name), record->GetBufferID());
}

void ComputeShader_Dispatch(ScriptingObjectPtr self, int kernel, int x, int y, int z)
{
    SCRIPTINGAPI_THREAD_CHECK("Dispatch");
    ComputeShader* shader = ComputeShaderOf(self);
    if (shader != nullptr)
        shader->DispatchComputeShader(static_cast<unsigned>(kernel), x, y, z);
}

// Raises when the wrapper has no native record, so the callers only need to skip their work on
// null. DestroyBuffer and CopyCount read the pointer without raising instead.
ComputeBuffer* ComputeBufferOf(ScriptingObjectPtr self)
{
    return static_cast<ComputeBuffer*>(Scripting::GetNativeRecordOrRaise(self));
}

void ComputeBuffer_InitBuffer(ScriptingObjectPtr self, int count, int stride, int type)
{
    SCRIPTINGAPI_THREAD_CHECK("InitBuffer");
    // Multiplied in 64 bits: 65536 elements of 65536 bytes make 4294967296, which 32 bits would
    // wrap to 0, and is refused here. Sizes that pass also fit the int arithmetic of the buffer
    // calls.
    if (count <= 0 || stride <= 0 || static_cast<int64_t>(count) * stride > INT_MAX)
    {
        Scripting::RaiseArgumentException("Invalid compute buffer size: %d elements of %d bytes", count, stride);
        return;
    }
    // The wrapper now owns the buffer. The memory label has to be the one DestroyBuffer frees
    // with.
    Scripting::SetNativeRecordPointer(self, TOLVA_NEW(ComputeBuffer, kMemScriptingNativeRuntime)(count, stride, static_cast<uint32_t>(type)));
}

// The pointer is cleared with the free, so that a second call frees nothing.
void ComputeBuffer_DestroyBuffer(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("DestroyBuffer");
    // Read without raising, so destroying a buffer that is already destroyed stays silent.
    ComputeBuffer* buffer = static_cast<ComputeBuffer*>(Scripting::GetNativeRecordPointer(self));
    if (buffer == nullptr)
        return;
    Scripting::SetNativeRecordPointer(self, nullptr);
    // The destructor calls Release, which destroys the device buffer and returns its identifier
    // before the memory goes.
    TOLVA_DELETE(buffer, kMemScriptingNativeRuntime);
}

// The bytes to move for a script array: elementSize (what the script side measured) per element,
// in 64 bits, never more than the array itself holds (its own element size per element) nor than
// an int counts; 0 for a null or empty array. The buffer then clamps to its own size.
int ArrayBytes(ScriptingArrayPtr data, int elementSize)
{
    const uint64_t length = mono_array_length_safe_wrapper(data);
    if (length == 0 || elementSize <= 0)
        return 0;
    // A script array is itself an object, so its class tells the real element size, whatever size
    // the script side passed.
    const int32_t ownElementSize = scripting_array_element_size(scripting_object_get_class(reinterpret_cast<ScriptingObjectPtr>(data)));
    if (ownElementSize <= 0)
        return 0;
    const uint64_t requested = length * static_cast<uint64_t>(elementSize);
    const uint64_t held = length * static_cast<uint64_t>(ownElementSize);
    // For 100 elements measured at 16 bytes in an array that holds 12 per element, 1600 are
    // requested but 1200 held, so 1200 are moved.
    return static_cast<int>(std::min<uint64_t>({requested, held, static_cast<uint64_t>(INT_MAX)}));
}

void ComputeBuffer_InternalSetData(ScriptingObjectPtr self, ScriptingArrayPtr data, int elementSize)
{
    SCRIPTINGAPI_THREAD_CHECK("SetData");
    // Resolved before the size is used, so a released buffer raises even when the array is null or
    // empty.
    ComputeBuffer* buffer = ComputeBufferOf(self);
    const int size = ArrayBytes(data, elementSize);
    if (buffer != nullptr && size > 0)
        buffer->SetData(scripting_array_element_ptr(data, 0, static_cast<size_t>(elementSize)), size);
}

void ComputeBuffer_InternalGetData(ScriptingObjectPtr self, ScriptingArrayPtr data, int elementSize)
{
    SCRIPTINGAPI_THREAD_CHECK("GetData");
    ComputeBuffer* buffer = ComputeBufferOf(self);
    const int size = ArrayBytes(data, elementSize);
    // Here the array is the destination, so the limit from ArrayBytes is what keeps the read from
    // running past its end. An array longer than the buffer is asked to take only its leading
    // part.
    if (buffer != nullptr && size > 0)
        buffer->GetData(scripting_array_element_ptr(data, 0, static_cast<size_t>(elementSize)), size);
}

void ComputeBuffer_CopyCount(ScriptingObjectPtr source, ScriptingObjectPtr destination, int offset)
{
    SCRIPTINGAPI_THREAD_CHECK("CopyCount");
    // The pointers are read without raising because ComputeBuffer::CopyCount ignores a null one: a
    // wrapper whose buffer was destroyed makes this a silent no-op, unlike SetData and GetData.
    ComputeBuffer::CopyCount(static_cast<ComputeBuffer*>(Scripting::GetNativeRecordPointer(source)),
                             static_cast<ComputeBuffer*>(Scripting::GetNativeRecordPointer(destination)), offset);
}

int ComputeBuffer_get_count(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_count", 0);
    ComputeBuffer* buffer = ComputeBufferOf(self);
    // The count comes from the native buffer, so after a destroy this raises and answers 0 instead
    // of giving the old size.
    return buffer != nullptr ? buffer->GetCount() : 0;
}

int ComputeBuffer_get_stride(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_stride", 0);
    ComputeBuffer* buffer = ComputeBufferOf(self);
    return buffer != nullptr ? buffer->GetStride() : 0;
}

// Entry i here names the function at entry i of kComputeFunctions, so both lists must be changed
// together and in the same order; one entry out of place would bind every later name to the wrong
// function. Only this list ends with a null.
const char* const kComputeNames[] = {
    "TolvaEngine.ComputeShader::FindKernel",
    "TolvaEngine.ComputeShader::SetFloat",
    "TolvaEngine.ComputeShader::SetInt",
    "TolvaEngine.ComputeShader::INTERNAL_CALL_SetVector",
    "TolvaEngine.ComputeShader::Internal_SetFloats",
    "TolvaEngine.ComputeShader::Internal_SetInts",
    "TolvaEngine.ComputeShader::SetTexture",
    "TolvaEngine.ComputeShader::SetBuffer",
    "TolvaEngine.ComputeShader::Dispatch",
    "TolvaEngine.ComputeBuffer::InitBuffer",
    "TolvaEngine.ComputeBuffer::DestroyBuffer",
    "TolvaEngine.ComputeBuffer::InternalSetData",
    "TolvaEngine.ComputeBuffer::InternalGetData",
    "TolvaEngine.ComputeBuffer::CopyCount",
    "TolvaEngine.ComputeBuffer::get_count",
    "TolvaEngine.ComputeBuffer::get_stride",
    nullptr};
// The signatures are lost in this array of plain pointers, so the compiler cannot notice a
// function whose parameters differ from its script declaration.
const void* const kComputeFunctions[] = {
    SCRIPTING_ICALL(ComputeShader_FindKernel),
    SCRIPTING_ICALL(ComputeShader_SetFloat),
    SCRIPTING_ICALL(ComputeShader_SetInt),
    SCRIPTING_ICALL(ComputeShader_INTERNAL_CALL_SetVector),
    SCRIPTING_ICALL(ComputeShader_Internal_SetFloats),
    SCRIPTING_ICALL(ComputeShader_Internal_SetInts),
    SCRIPTING_ICALL(ComputeShader_SetTexture),
    SCRIPTING_ICALL(ComputeShader_SetBuffer),
    SCRIPTING_ICALL(ComputeShader_Dispatch),
    SCRIPTING_ICALL(ComputeBuffer_InitBuffer),
    SCRIPTING_ICALL(ComputeBuffer_DestroyBuffer),
    SCRIPTING_ICALL(ComputeBuffer_InternalSetData),
    SCRIPTING_ICALL(ComputeBuffer_InternalGetData),
    SCRIPTING_ICALL(ComputeBuffer_CopyCount),
    SCRIPTING_ICALL(ComputeBuffer_get_count),
    SCRIPTING_ICALL(ComputeBuffer_get_stride),
};
SCRIPTING_BINDINGS_TABLE(kComputeShaderBindings, RegisterComputeShaderBindings, kComputeNames, kComputeFunctions);
}
