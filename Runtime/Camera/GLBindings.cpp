// The internal calls of the managed GL that reach cameras. Main thread only.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
void GL_ClearWithSkybox(bool clearDepth, ScriptingObjectPtr camera)
{
    SCRIPTINGAPI_THREAD_CHECK("ClearWithSkybox");
    ClearWithSkybox(clearDepth, Scripting::NativeOf<Camera>(camera));
}

const char* const kGLNames[] = {
    "TolvaEngine.GL::ClearWithSkybox",
    nullptr,
};
const void* const kGLFunctions[] = {
    SCRIPTING_ICALL(GL_ClearWithSkybox),
};
SCRIPTING_BINDINGS_TABLE(kGraphicsBindings, RegisterGLCameraBindings, kGLNames, kGLFunctions);
}
