// The internal calls of the managed Gizmos: the editor's gizmo drawing, which the player accepts
// and ignores. Every call checks the thread and does nothing more; the two getters answer white
// and the identity, whatever was set. The ignoring calls do not read their arguments, so each is
// declared without them (the caller passes and cleans them up).

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
template<const char* kMethodName>
void Gizmos_Ignored()
{
    SCRIPTINGAPI_THREAD_CHECK(kMethodName);
}

void Gizmos_INTERNAL_get_color(ColorRGBAf* value)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_get_color");
    *value = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
}

void Gizmos_INTERNAL_get_matrix(Matrix4x4f* value)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_get_matrix");
    *value = Matrix4x4f::identity;
}

constexpr char kDrawLine[] = "INTERNAL_CALL_DrawLine";
constexpr char kDrawWireSphere[] = "INTERNAL_CALL_DrawWireSphere";
constexpr char kDrawSphere[] = "INTERNAL_CALL_DrawSphere";
constexpr char kDrawWireCube[] = "INTERNAL_CALL_DrawWireCube";
constexpr char kDrawCube[] = "INTERNAL_CALL_DrawCube";
constexpr char kDrawMesh[] = "INTERNAL_CALL_DrawMesh";
constexpr char kDrawWireMesh[] = "INTERNAL_CALL_DrawWireMesh";
constexpr char kDrawIcon[] = "INTERNAL_CALL_DrawIcon";
constexpr char kDrawGUITexture[] = "INTERNAL_CALL_DrawGUITexture";
constexpr char kSetColor[] = "INTERNAL_set_color";
constexpr char kSetMatrix[] = "INTERNAL_set_matrix";
constexpr char kDrawFrustum[] = "INTERNAL_CALL_DrawFrustum";

const char* const kGizmoNames[] = {
    "TolvaEngine.Gizmos::INTERNAL_CALL_DrawLine",
    "TolvaEngine.Gizmos::INTERNAL_CALL_DrawWireSphere",
    "TolvaEngine.Gizmos::INTERNAL_CALL_DrawSphere",
    "TolvaEngine.Gizmos::INTERNAL_CALL_DrawWireCube",
    "TolvaEngine.Gizmos::INTERNAL_CALL_DrawCube",
    "TolvaEngine.Gizmos::INTERNAL_CALL_DrawMesh",
    "TolvaEngine.Gizmos::INTERNAL_CALL_DrawWireMesh",
    "TolvaEngine.Gizmos::INTERNAL_CALL_DrawIcon",
    "TolvaEngine.Gizmos::INTERNAL_CALL_DrawGUITexture",
    "TolvaEngine.Gizmos::INTERNAL_get_color",
    "TolvaEngine.Gizmos::INTERNAL_set_color",
    "TolvaEngine.Gizmos::INTERNAL_get_matrix",
    "TolvaEngine.Gizmos::INTERNAL_set_matrix",
    "TolvaEngine.Gizmos::INTERNAL_CALL_DrawFrustum",
    nullptr};
const void* const kGizmoFunctions[] = {
    SCRIPTING_ICALL(Gizmos_Ignored<kDrawLine>),
    SCRIPTING_ICALL(Gizmos_Ignored<kDrawWireSphere>),
    SCRIPTING_ICALL(Gizmos_Ignored<kDrawSphere>),
    SCRIPTING_ICALL(Gizmos_Ignored<kDrawWireCube>),
    SCRIPTING_ICALL(Gizmos_Ignored<kDrawCube>),
    SCRIPTING_ICALL(Gizmos_Ignored<kDrawMesh>),
    SCRIPTING_ICALL(Gizmos_Ignored<kDrawWireMesh>),
    SCRIPTING_ICALL(Gizmos_Ignored<kDrawIcon>),
    SCRIPTING_ICALL(Gizmos_Ignored<kDrawGUITexture>),
    SCRIPTING_ICALL(Gizmos_INTERNAL_get_color),
    SCRIPTING_ICALL(Gizmos_Ignored<kSetColor>),
    SCRIPTING_ICALL(Gizmos_INTERNAL_get_matrix),
    SCRIPTING_ICALL(Gizmos_Ignored<kSetMatrix>),
    SCRIPTING_ICALL(Gizmos_Ignored<kDrawFrustum>),
};
SCRIPTING_BINDINGS_TABLE(kGizmoBindings, RegisterGizmoBindings, kGizmoNames, kGizmoFunctions);
}
