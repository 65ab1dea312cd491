// The internal call of the managed BillboardAsset that needs a camera: the shader values a
// billboard of the asset is drawn with for that camera, written into a script's property block.
// Main thread only.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Billboards/BillboardAsset.h"
#include "Runtime/Graphics/Billboards/BillboardShaderParams.h"
#include "Runtime/Graphics/SharedPropertySheet.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingNativeRecord.h"

namespace
{
// The camera is tested before the block: a null or destroyed one raises the null-reference
// exception of the frame, a block without its sheet "GetRef".
void BillboardAsset_MakeMaterialProperties(ScriptingObjectPtr self, ScriptingObjectPtr properties, ScriptingObjectPtr camera)
{
    SELF_BINDING(BillboardAsset, asset, "MakeMaterialProperties");
    Camera* eye = Scripting::SelfOf<Camera>(camera);
    if (eye == nullptr)
        return;
    SharedPropertySheet* block = static_cast<SharedPropertySheet*>(Scripting::GetNativeRecordOrRaise(properties));
    if (block == nullptr)
        return;
    SetBillboardPropertiesForCamera(block->GetSheet(), asset->GetData(), eye->GetWorldToCameraMatrix(), eye->GetPosition());
}

const char* const kBillboardCameraNames[] = {
    "TolvaEngine.BillboardAsset::MakeMaterialProperties",
    nullptr};
const void* const kBillboardCameraFunctions[] = {
    SCRIPTING_ICALL(BillboardAsset_MakeMaterialProperties),
};
}

SCRIPTING_BINDINGS_TABLE(kGraphicsBindings, RegisterBillboardCameraBindings, kBillboardCameraNames, kBillboardCameraFunctions);
