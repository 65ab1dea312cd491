// The internal calls of the managed Gradient class: a native-record wrapper of the engine's
// gradient. No call checks the thread: gradients are made, read and changed from any thread.

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingNativeRecord.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>

namespace
{
// Gradient keys pass here between managed arrays and the native gradient, which can also be
// evaluated at one time. The getters scale the gradient's integer channels and times to floats and
// build one managed struct per key. The setters copy a managed array into a fixed KeyBuffer, test
// it, and hand the keys and their count to the gradient. Init has to come first, since the other
// calls work on the record it stores, and Cleanup ends that record's life. The two asserts hold
// the element sizes that the raw memory copies depend on.
static_assert(sizeof(GradientColorKey) == 20, "the managed GradientColorKey is four floats and a time");
static_assert(sizeof(GradientAlphaKey) == 8, "the managed GradientAlphaKey is an alpha and a time");

// Colour channels run from 0 to 255: a channel of 51 becomes 0.2 and 255 becomes 1.
const float kByteToUnit = 1.0f / 255.0f;
// Key times are stored as integers up to 65535, so 65535 becomes 1 and 13107 becomes 0.2.
const float kTimeToUnit = 1.0f / 65535.0f;

// Up to kMaxKeys keys copied from a managed array; failing logs and leaves count at -1.
template<class Key>
struct KeyBuffer
{
    // Left uninitialised: only the first count elements hold keys, and none do while count is -1.
    Key keys[Gradient::kMaxKeys];
    // -1 marks a rejected array, which keeps it apart from an empty one: that has count 0 and is
    // valid.
    int count = -1;

    // kind: "color" or "alpha"; arrayName: "ColorKey" or "AlphaKey"
    KeyBuffer(ScriptingArrayPtr array, const char* kind, const char* arrayName)
    {
        if (array == nullptr)
        {
            ErrorString(Format("SetKeys: Invalid input %s array", arrayName).c_str());
            return;
        }
        const size_t length = mono_array_length_safe_wrapper(array);
        // Compared as size_t, before the length is narrowed to int, so that a huge length cannot
        // turn into a small or negative count and overrun keys.
        if (length > static_cast<size_t>(Gradient::kMaxKeys))
        {
            ErrorString(Format("Max number of %s keys is %d (given %d)", kind, Gradient::kMaxKeys, static_cast<int>(length)).c_str());
            return;
        }
        // An empty array has no element 0 to take the address of, so the copy is skipped and count
        // becomes 0.
        if (length > 0)
            std::memcpy(keys, scripting_array_element_ptr(array, 0, sizeof(Key)), length * sizeof(Key));
        count = static_cast<int>(length);
    }

    bool IsValid() const { return count >= 0; }
};

struct ColorKeys : KeyBuffer<GradientColorKey>
{
    explicit ColorKeys(ScriptingArrayPtr array)
        : KeyBuffer(array, "color", "ColorKey") {}
};

struct AlphaKeys : KeyBuffer<GradientAlphaKey>
{
    explicit AlphaKeys(ScriptingArrayPtr array)
        : KeyBuffer(array, "alpha", "AlphaKey") {}
};

// Can give null, so each caller tests the result before using it.
Gradient* GradientOf(ScriptingObjectPtr self)
{
    return static_cast<Gradient*>(Scripting::GetNativeRecordOrRaise(self));
}

// Allocates under the same memory label that Cleanup frees with; the two have to stay equal.
void Gradient_Init(ScriptingObjectPtr self)
{
    Scripting::SetNativeRecordPointer(self, TOLVA_NEW(Gradient, kMemScriptingNativeRuntime)());
}

// The pointer is cleared with the free, so that a second call frees nothing.
void Gradient_Cleanup(ScriptingObjectPtr self)
{
    // Uses the plain look-up, not GradientOf, because an object without a record is a normal case
    // here and just returns.
    Gradient* gradient = static_cast<Gradient*>(Scripting::GetNativeRecordPointer(self));
    if (gradient == nullptr)
        return;
    Scripting::SetNativeRecordPointer(self, nullptr);
    TOLVA_DELETE(gradient, kMemScriptingNativeRuntime);
}

void Gradient_INTERNAL_CALL_Evaluate(ScriptingObjectPtr self, float time, ColorRGBAf* value)
{
    Gradient* gradient = GradientOf(self);
    if (gradient == nullptr)
        return;
    // Times outside the range take the colour at the nearest end: 1.5 is evaluated as 1. Without a
    // record the function has returned above and value stays unwritten.
    const ColorRGBA32 color = gradient->Evaluate(std::clamp(time, 0.0f, 1.0f));
    *value = ColorRGBAf(color.r * kByteToUnit, color.g * kByteToUnit, color.b * kByteToUnit, color.a * kByteToUnit);
}

ScriptingArrayPtr Gradient_get_colorKeys(ScriptingObjectPtr self)
{
    Gradient* gradient = GradientOf(self);
    if (gradient == nullptr)
        return nullptr;
    const int count = gradient->GetNumColorKeys();
    ScriptingArrayPtr array = scripting_array_new(GetCoreScriptingClasses().gradientColorKey, sizeof(GradientColorKey), count);
    for (int i = 0; i < count; ++i)
    {
        // One key slot holds both a colour and an alpha, yet their times are separate: slot i
        // pairs its r, g and b with GetColorTime(i) and its a with GetAlphaTime(i).
        const ColorRGBA32& key = gradient->GetKey(i);
        GradientColorKey element;
        // Alpha is reported as 1 because the slot's own alpha belongs to the alpha keys.
        element.color = ColorRGBAf(key.r * kByteToUnit, key.g * kByteToUnit, key.b * kByteToUnit, 1.0f);
        element.time = gradient->GetColorTime(i) * kTimeToUnit;
        std::memcpy(scripting_array_element_ptr(array, i, sizeof(element)), &element, sizeof(element));
    }
    return array;
}

ScriptingArrayPtr Gradient_get_alphaKeys(ScriptingObjectPtr self)
{
    Gradient* gradient = GradientOf(self);
    if (gradient == nullptr)
        return nullptr;
    const int count = gradient->GetNumAlphaKeys();
    ScriptingArrayPtr array = scripting_array_new(GetCoreScriptingClasses().gradientAlphaKey, sizeof(GradientAlphaKey), count);
    for (int i = 0; i < count; ++i)
    {
        GradientAlphaKey element;
        // Reads the same slots as the colour getter but takes only the alpha channel, so the two
        // counts may differ.
        element.alpha = gradient->GetKey(i).a * kByteToUnit;
        element.time = gradient->GetAlphaTime(i) * kTimeToUnit;
        std::memcpy(scripting_array_element_ptr(array, i, sizeof(element)), &element, sizeof(element));
    }
    return array;
}

void Gradient_set_colorKeys(ScriptingObjectPtr self, ScriptingArrayPtr keys)
{
    // The array is tested before the record is looked up, so a bad array only logs and the
    // gradient keeps its keys.
    const ColorKeys colorKeys(keys);
    if (!colorKeys.IsValid())
        return;
    if (Gradient* gradient = GradientOf(self))
        gradient->SetColorKeys(colorKeys.keys, colorKeys.count);
}

void Gradient_set_alphaKeys(ScriptingObjectPtr self, ScriptingArrayPtr keys)
{
    const AlphaKeys alphaKeys(keys);
    if (!alphaKeys.IsValid())
        return;
    if (Gradient* gradient = GradientOf(self))
        gradient->SetAlphaKeys(alphaKeys.keys, alphaKeys.count);
}

void Gradient_SetKeys(ScriptingObjectPtr self, ScriptingArrayPtr colorKeyArray, ScriptingArrayPtr alphaKeyArray)
{
    const ColorKeys colorKeys(colorKeyArray);
    if (!colorKeys.IsValid())
        return;
    // Both arrays are tested before the gradient is touched: a bad alpha array leaves the colour
    // keys as they were too.
    const AlphaKeys alphaKeys(alphaKeyArray);
    if (!alphaKeys.IsValid())
        return;
    if (Gradient* gradient = GradientOf(self))
        gradient->SetKeys(colorKeys.keys, colorKeys.count, alphaKeys.keys, alphaKeys.count);
}

// Paired by position with kGradientFunctions: a call added or moved in one table needs the same
// change in the other. Only the names end with a null.
const char* const kGradientNames[] = {
    "TolvaEngine.Gradient::Init",
    "TolvaEngine.Gradient::Cleanup",
    "TolvaEngine.Gradient::INTERNAL_CALL_Evaluate",
    "TolvaEngine.Gradient::get_colorKeys",
    "TolvaEngine.Gradient::set_colorKeys",
    "TolvaEngine.Gradient::get_alphaKeys",
    "TolvaEngine.Gradient::set_alphaKeys",
    "TolvaEngine.Gradient::SetKeys",
    nullptr};
const void* const kGradientFunctions[] = {
    SCRIPTING_ICALL(Gradient_Init),
    SCRIPTING_ICALL(Gradient_Cleanup),
    SCRIPTING_ICALL(Gradient_INTERNAL_CALL_Evaluate),
    SCRIPTING_ICALL(Gradient_get_colorKeys),
    SCRIPTING_ICALL(Gradient_set_colorKeys),
    SCRIPTING_ICALL(Gradient_get_alphaKeys),
    SCRIPTING_ICALL(Gradient_set_alphaKeys),
    SCRIPTING_ICALL(Gradient_SetKeys),
};
SCRIPTING_BINDINGS_TABLE(kGradientBindings, RegisterGradientBindings, kGradientNames, kGradientFunctions);
}
