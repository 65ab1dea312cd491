#include "Runtime/IMGUI/GUIBuiltinSkin.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Preload/BuiltinResources.h"
#include "Runtime/Serialize/Persistence/PersistentManager.h"

namespace
{
const char* const kGameSkinName = "GameSkin/GameSkin.guiskin";
const int kMonoBehaviourClassID = 114;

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
    // that a player whose resources carry only the skin's images looks it up quietly.
    BuiltinResources& resources = GetBuiltinResources();
    const int instanceID = resources.FindResource(kMonoBehaviourClassID, kGameSkinName);
    PersistentManager* persistent = GetPersistentManagerPtr();
    if (instanceID == 0 || (Object::IDToPointer(instanceID) == nullptr && (persistent == nullptr || !persistent->IsObjectAvailable(instanceID))))
        return nullptr;
    Object* skin = resources.GetResource(kMonoBehaviourClassID, kGameSkinName);
    gBuiltinSkin = skin != nullptr ? skin->GetInstanceID() : 0;
    return skin;
}
