#include "Runtime/IMGUI/GUIBuiltinSkin.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Preload/BuiltinResources.h"
#include "Runtime/Serialize/Persistence/PersistentManager.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"

namespace
{
const char* const kGameSkinName = "GameSkin/GameSkin.guiskin";
const int kMonoBehaviourClassID = 114;

// Loads every object a reference names as the references are visited.
class ReferenceLoader : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t instanceID, TransferMetaFlags) override
    {
        PPtr<Object> reference;
        reference.SetInstanceID(instanceID);
        static_cast<void>(static_cast<Object*>(reference));
        return instanceID;
    }
};

// The skin's instance ID once found; only an ID, so a destroyed skin simply stops resolving.
int gBuiltinSkin = 0;
} // namespace

Object* GetGUIBuiltinSkin(int index)
{
    if (index != 0)
        return nullptr;
    if (Object* skin = gBuiltinSkin != 0 ? Object::IDToPointer(gBuiltinSkin) : nullptr)
        return skin;
    // The table names the skin whether or not the resource file holds it: ask the file first, so
    // that resources built before the skin was stored give null rather than a failed load.
    BuiltinResources& resources = GetBuiltinResources();
    const int instanceID = resources.FindResource(kMonoBehaviourClassID, kGameSkinName);
    if (instanceID == 0)
        return nullptr;
    if (Object::IDToPointer(instanceID) == nullptr)
    {
        PersistentManager* persistent = GetPersistentManagerPtr();
        if (persistent == nullptr || !persistent->IsObjectAvailable(instanceID))
            return nullptr;
        PPtr<Object> script;
        script.SetInstanceID(persistent->GetInstanceIDFromPathAndFileID(resources.GetResourceFile(), kGameSkinScriptIdentifier));
        if (static_cast<Object*>(script) == nullptr)
            return nullptr;
    }
    Object* skin = resources.GetResource(kMonoBehaviourClassID, kGameSkinName);
    // Its images load with it, before a frame draws with it: an image first read while a frame
    // draws would be missing from that frame.
    if (skin != nullptr)
    {
        ReferenceLoader loader;
        RemapPPtrTransfer references(kNoTransferInstructionFlags, false);
        references.SetGenerateIDFunctor(&loader);
        skin->VirtualRedirectTransfer(references);
    }
    gBuiltinSkin = skin != nullptr ? skin->GetInstanceID() : 0;
    return skin;
}
