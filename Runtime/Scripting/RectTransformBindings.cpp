// The internal calls of the managed RectTransform: the layout rectangle of user-interface
// transforms. Main thread only; value types travel by address. Setters leave values within the
// layout tolerance unchanged.

#include "Runtime/BaseClasses/RectTransform.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
using Scripting::SelfOf;

// The frame of every call: the thread check, then self; the body runs with the rect transform.
#define RECT_TRANSFORM_BINDING(name, ...)                             \
    SCRIPTINGAPI_THREAD_CHECK(name, ##__VA_ARGS__);                   \
    RectTransform* rectTransform = SelfOf<RectTransform>(self);       \
    if (rectTransform == nullptr)                                     \
        return __VA_ARGS__

void RectTransform_INTERNAL_get_rect(ScriptingObjectPtr self, Rectf* value)
{
    // The macro declares rectTransform and needs a parameter called self. When self yields no
    // transform it returns at once, so *value keeps whatever the caller had there. With no extra
    // argument its last line is a bare return, completed by the semicolon here.
    RECT_TRANSFORM_BINDING("INTERNAL_get_rect");
    *value = rectTransform->GetRect();
}

// A getter and a setter of one stored vector.
#define RECT_TRANSFORM_VECTOR(property, getter, setter)                                        \
    void RectTransform_INTERNAL_get_##property(ScriptingObjectPtr self, Vector2f* value)      \
    {                                                                                          \
        RECT_TRANSFORM_BINDING("INTERNAL_get_" #property);                                     \
        *value = rectTransform->getter();                                                      \
    }                                                                                          \
    void RectTransform_INTERNAL_set_##property(ScriptingObjectPtr self, const Vector2f* value) \
    {                                                                                          \
        RECT_TRANSFORM_BINDING("INTERNAL_set_" #property);                                     \
        rectTransform->setter(Vector2f(*value));                                               \
    }

// Each line expands to two functions: this one defines RectTransform_INTERNAL_get_anchorMin and
// RectTransform_INTERNAL_set_anchorMin, and puts the property name into the string given to the
// thread check. The setter passes on a copy of the caller's vector. A property added here also
// needs two entries in each of the tables below.
RECT_TRANSFORM_VECTOR(anchorMin, GetAnchorMin, SetAnchorMin)
RECT_TRANSFORM_VECTOR(anchorMax, GetAnchorMax, SetAnchorMax)
RECT_TRANSFORM_VECTOR(anchoredPosition, GetAnchoredPosition, SetAnchoredPosition)
RECT_TRANSFORM_VECTOR(sizeDelta, GetSizeDelta, SetSizeDelta)
RECT_TRANSFORM_VECTOR(pivot, GetPivot, SetPivot)

#undef RECT_TRANSFORM_VECTOR

// The player keeps no driving object nor driven properties.
ScriptingObjectPtr RectTransform_get_drivenByObject(ScriptingObjectPtr self)
{
    // The nullptr is also what the macro returns when self yields no transform, so a caller sees
    // the same result on both paths. The thread check and the lookup of self still run.
    RECT_TRANSFORM_BINDING("get_drivenByObject", nullptr);
    return nullptr;
}

// The second parameter has no name because its value is dropped; reading the property back
// afterwards still gives null.
void RectTransform_set_drivenByObject(ScriptingObjectPtr self, ScriptingObjectPtr)
{
    // The macro is the whole body: it checks the thread and self, and no state changes after that.
    RECT_TRANSFORM_BINDING("set_drivenByObject");
}

int RectTransform_get_drivenProperties(ScriptingObjectPtr self)
{
    // The extra argument must convert to the return type, since the macro places it after its own
    // return; hence 0 here and nullptr for the object getter.
    RECT_TRANSFORM_BINDING("get_drivenProperties", 0);
    return 0;
}

// The given bits are discarded, so the getter keeps answering 0 whatever was set.
void RectTransform_set_drivenProperties(ScriptingObjectPtr self, int)
{
    RECT_TRANSFORM_BINDING("set_drivenProperties");
}

#undef RECT_TRANSFORM_BINDING

// The position ties a name to its function in kRectTransformFunctions. After the rect at index 0
// come getter and setter pairs in the order of the macro lines: counting properties from 0, the
// getter is at 1 + 2k and the setter at 2 + 2k, so pivot (k = 4) has 9 and 10.
const char* const kRectTransformNames[] = {
    "TolvaEngine.RectTransform::INTERNAL_get_rect",
    "TolvaEngine.RectTransform::INTERNAL_get_anchorMin",
    "TolvaEngine.RectTransform::INTERNAL_set_anchorMin",
    "TolvaEngine.RectTransform::INTERNAL_get_anchorMax",
    "TolvaEngine.RectTransform::INTERNAL_set_anchorMax",
    "TolvaEngine.RectTransform::INTERNAL_get_anchoredPosition",
    "TolvaEngine.RectTransform::INTERNAL_set_anchoredPosition",
    "TolvaEngine.RectTransform::INTERNAL_get_sizeDelta",
    "TolvaEngine.RectTransform::INTERNAL_set_sizeDelta",
    "TolvaEngine.RectTransform::INTERNAL_get_pivot",
    "TolvaEngine.RectTransform::INTERNAL_set_pivot",
    "TolvaEngine.RectTransform::get_drivenByObject",
    "TolvaEngine.RectTransform::set_drivenByObject",
    "TolvaEngine.RectTransform::get_drivenProperties",
    "TolvaEngine.RectTransform::set_drivenProperties",
    nullptr,
};

// The functions at indexes 1 to 10 are produced by RECT_TRANSFORM_VECTOR, so a text search for
// their full names finds no definition. The fifteen entries must stay in step with the fifteen
// names before the closing null.
const void* const kRectTransformFunctions[] = {
    SCRIPTING_ICALL(RectTransform_INTERNAL_get_rect),
    SCRIPTING_ICALL(RectTransform_INTERNAL_get_anchorMin),
    SCRIPTING_ICALL(RectTransform_INTERNAL_set_anchorMin),
    SCRIPTING_ICALL(RectTransform_INTERNAL_get_anchorMax),
    SCRIPTING_ICALL(RectTransform_INTERNAL_set_anchorMax),
    SCRIPTING_ICALL(RectTransform_INTERNAL_get_anchoredPosition),
    SCRIPTING_ICALL(RectTransform_INTERNAL_set_anchoredPosition),
    SCRIPTING_ICALL(RectTransform_INTERNAL_get_sizeDelta),
    SCRIPTING_ICALL(RectTransform_INTERNAL_set_sizeDelta),
    SCRIPTING_ICALL(RectTransform_INTERNAL_get_pivot),
    SCRIPTING_ICALL(RectTransform_INTERNAL_set_pivot),
    SCRIPTING_ICALL(RectTransform_get_drivenByObject),
    SCRIPTING_ICALL(RectTransform_set_drivenByObject),
    SCRIPTING_ICALL(RectTransform_get_drivenProperties),
    SCRIPTING_ICALL(RectTransform_set_drivenProperties),
};

// Both arrays have to be defined above this line, as the macro takes them by name.
SCRIPTING_BINDINGS_TABLE(kRectTransformBindings, RegisterRectTransformBindings, kRectTransformNames, kRectTransformFunctions);
}
