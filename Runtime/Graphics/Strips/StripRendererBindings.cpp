// The internal calls of the managed LineRenderer (points, widths, colours, space) and
// TrailRenderer (lifetime, widths, autodestruct, clearing). Main thread only; value types travel
// by address.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Strips/LineRenderer.h"
#include "Runtime/Graphics/Strips/TrailRenderer.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
// Both widths travel by value in one call and reach the renderer as given, without a range check
// here.
void LineRenderer_INTERNAL_CALL_SetWidth(ScriptingObjectPtr self, float start, float end)
{
    // Introduces the local line from self, so it has to precede every use of it.
    SELF_BINDING(LineRenderer, line, "SetWidth");
    line->SetWidth(start, end);
}

// Both colours are dereferenced here, so the caller has to pass addresses of real values. They go
// on as floats; no conversion to bytes happens at this level.
void LineRenderer_INTERNAL_CALL_SetColors(ScriptingObjectPtr self, const ColorRGBAf* start, const ColorRGBAf* end)
{
    SELF_BINDING(LineRenderer, line, "SetColors");
    line->SetColors(*start, *end);
}

// The macro's second argument becomes the function's suffix and the third is the member it calls;
// the function table below refers to the result as LineRenderer_SetVertexCount.
SELF_SETTER(LineRenderer, SetVertexCount, SetVertexCount)

void LineRenderer_INTERNAL_CALL_SetPosition(ScriptingObjectPtr self, int index, const Vector3f* position)
{
    SELF_BINDING(LineRenderer, line, "SetPosition");
    // The index goes on as it came, with no range check at this level.
    line->SetPosition(index, *position);
}

// Here suffix and member differ: LineRenderer_get_useWorldSpace calls GetUseWorldSpace.
SELF_GETTER(LineRenderer, get_useWorldSpace, GetUseWorldSpace)
SELF_SETTER(LineRenderer, set_useWorldSpace, SetUseWorldSpace)
SELF_GETTER(TrailRenderer, get_time, GetTime)
SELF_SETTER(TrailRenderer, set_time, SetTime)
SELF_GETTER(TrailRenderer, get_startWidth, GetStartWidth)
SELF_SETTER(TrailRenderer, set_startWidth, SetStartWidth)
SELF_GETTER(TrailRenderer, get_endWidth, GetEndWidth)
SELF_SETTER(TrailRenderer, set_endWidth, SetEndWidth)
SELF_GETTER(TrailRenderer, get_autodestruct, GetAutodestruct)
SELF_SETTER(TrailRenderer, set_autodestruct, SetAutodestruct)
SELF_CALL(TrailRenderer, Clear, Clear)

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
// Matched to kStripRendererNames by position: entry i implements name i. A new call has to be
// added at the same place in both lists; a shift would still compile but tie managed methods to
// functions with other signatures. The nullptr that ends the names has no partner here.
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

// Ties both arrays together under one registration name; their order is what pairs them.
SCRIPTING_BINDINGS_TABLE(kGraphicsBindings, RegisterStripRendererBindings, kStripRendererNames, kStripRendererFunctions);
