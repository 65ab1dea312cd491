// The internal calls of the managed LineRenderer (points, widths, colours, space) and
// TrailRenderer (lifetime, widths, autodestruct, clearing). Main thread only; value types travel
// by address.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/LineRenderer.h"
#include "Runtime/Graphics/TrailRenderer.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
// Booleans cross the managed boundary as one byte: getters widen a bool to 0 or 1, and setters
// take every non-zero byte as true, so 2 arrives as true.
typedef uint8_t ManagedBool;


void LineRenderer_INTERNAL_CALL_SetWidth(ScriptingObjectPtr self, float start, float end)
{
    SELF_BINDING(LineRenderer, line, "SetWidth");
    line->SetWidth(start, end);
}

// Both colours are dereferenced here, so the addresses must be valid. They need to stay so just
// for this call: the renderer stores converted 32-bit colours and keeps neither pointer.
void LineRenderer_INTERNAL_CALL_SetColors(ScriptingObjectPtr self, const ColorRGBAf* start, const ColorRGBAf* end)
{
    SELF_BINDING(LineRenderer, line, "SetColors");
    line->SetColors(*start, *end);
}

// The count goes on unchecked because the renderer does the checking: a negative one is logged and
// becomes 0. Points gained by growing start at the origin, so a caller sets the count first and
// the positions after it.
void LineRenderer_SetVertexCount(ScriptingObjectPtr self, int count)
{
    SELF_BINDING(LineRenderer, line, "SetVertexCount");
    line->SetVertexCount(count);
}

// The index isn't tested here; LineRenderer::SetPosition logs an index outside 0 to count - 1 and
// stores nothing. The vector is copied into the point array, so the pointer isn't held after the
// call.
void LineRenderer_INTERNAL_CALL_SetPosition(ScriptingObjectPtr self, int index, const Vector3f* position)
{
    SELF_BINDING(LineRenderer, line, "SetPosition");
    line->SetPosition(index, *position);
}

ManagedBool LineRenderer_get_useWorldSpace(ScriptingObjectPtr self)
{
    // A binding with a result hands the macro one more argument, the value to return if it leaves
    // before the getter call; void bindings have nothing to return and omit it.
    SELF_BINDING(LineRenderer, line, "get_useWorldSpace", false);
    return line->GetUseWorldSpace();
}

void LineRenderer_set_useWorldSpace(ScriptingObjectPtr self, ManagedBool worldSpace)
{
    SELF_BINDING(LineRenderer, line, "set_useWorldSpace");
    line->SetUseWorldSpace(worldSpace != 0);
}

float TrailRenderer_get_time(ScriptingObjectPtr self)
{
    SELF_BINDING(TrailRenderer, trail, "get_time", 0.0f);
    return trail->GetTime();
}

void TrailRenderer_set_time(ScriptingObjectPtr self, float value)
{
    SELF_BINDING(TrailRenderer, trail, "set_time");
    trail->SetTime(value);
}

float TrailRenderer_get_startWidth(ScriptingObjectPtr self)
{
    SELF_BINDING(TrailRenderer, trail, "get_startWidth", 0.0f);
    return trail->GetStartWidth();
}

void TrailRenderer_set_startWidth(ScriptingObjectPtr self, float value)
{
    SELF_BINDING(TrailRenderer, trail, "set_startWidth");
    trail->SetStartWidth(value);
}

float TrailRenderer_get_endWidth(ScriptingObjectPtr self)
{
    SELF_BINDING(TrailRenderer, trail, "get_endWidth", 0.0f);
    return trail->GetEndWidth();
}

void TrailRenderer_set_endWidth(ScriptingObjectPtr self, float value)
{
    SELF_BINDING(TrailRenderer, trail, "set_endWidth");
    trail->SetEndWidth(value);
}

ManagedBool TrailRenderer_get_autodestruct(ScriptingObjectPtr self)
{
    SELF_BINDING(TrailRenderer, trail, "get_autodestruct", false);
    return trail->GetAutodestruct();
}

void TrailRenderer_set_autodestruct(ScriptingObjectPtr self, ManagedBool value)
{
    SELF_BINDING(TrailRenderer, trail, "set_autodestruct");
    trail->SetAutodestruct(value != 0);
}

void TrailRenderer_Clear(ScriptingObjectPtr self)
{
    SELF_BINDING(TrailRenderer, trail, "Clear");
    trail->Clear();
}

// Entry i here names entry i of kStripRendererFunctions, so both tables must change together and
// keep one order; entry 2, for example, is SetVertexCount in both. A swapped pair would join a
// managed method to the wrong native function. The nullptr ends the list.
const char* const kStripRendererNames[] = {
    "TolvaEngine.LineRenderer::INTERNAL_CALL_SetWidth",
    "TolvaEngine.LineRenderer::INTERNAL_CALL_SetColors",
    "TolvaEngine.LineRenderer::SetVertexCount",
    "TolvaEngine.LineRenderer::INTERNAL_CALL_SetPosition",
    "TolvaEngine.LineRenderer::get_useWorldSpace",
    "TolvaEngine.LineRenderer::set_useWorldSpace",
    "TolvaEngine.TrailRenderer::get_time",
    "TolvaEngine.TrailRenderer::set_time",
    "TolvaEngine.TrailRenderer::get_startWidth",
    "TolvaEngine.TrailRenderer::set_startWidth",
    "TolvaEngine.TrailRenderer::get_endWidth",
    "TolvaEngine.TrailRenderer::set_endWidth",
    "TolvaEngine.TrailRenderer::get_autodestruct",
    "TolvaEngine.TrailRenderer::set_autodestruct",
    "TolvaEngine.TrailRenderer::Clear",
    nullptr};
// These 15 functions match the 15 names before the nullptr. This table has no terminator of its
// own, so it is one entry shorter than the other.
const void* const kStripRendererFunctions[] = {
    SCRIPTING_ICALL(LineRenderer_INTERNAL_CALL_SetWidth),
    SCRIPTING_ICALL(LineRenderer_INTERNAL_CALL_SetColors),
    SCRIPTING_ICALL(LineRenderer_SetVertexCount),
    SCRIPTING_ICALL(LineRenderer_INTERNAL_CALL_SetPosition),
    SCRIPTING_ICALL(LineRenderer_get_useWorldSpace),
    SCRIPTING_ICALL(LineRenderer_set_useWorldSpace),
    SCRIPTING_ICALL(TrailRenderer_get_time),
    SCRIPTING_ICALL(TrailRenderer_set_time),
    SCRIPTING_ICALL(TrailRenderer_get_startWidth),
    SCRIPTING_ICALL(TrailRenderer_set_startWidth),
    SCRIPTING_ICALL(TrailRenderer_get_endWidth),
    SCRIPTING_ICALL(TrailRenderer_set_endWidth),
    SCRIPTING_ICALL(TrailRenderer_get_autodestruct),
    SCRIPTING_ICALL(TrailRenderer_set_autodestruct),
    SCRIPTING_ICALL(TrailRenderer_Clear),
};
}

// Ties the two tables together under RegisterStripRendererBindings. A new binding needs an entry
// in both, or this registration won't cover it.
SCRIPTING_BINDINGS_TABLE(kGraphicsBindings, RegisterStripRendererBindings, kStripRendererNames, kStripRendererFunctions);
