/*
 * Puts "GI" between the scene's folder and its file name, of which the last extension is dropped.
 */
#include "Runtime/GI/Enlighten/SceneGIDataFolder.h"

#include "Runtime/Utilities/PathNameUtility.h"

TolvaStr GetSceneGIDataFolder(const TolvaStr& scenePath)
{
    return AppendPathComponent(AppendPathComponent(DeleteLastPathNameComponent(scenePath), "GI"),
                               StripPathNameExtension(GetPathNameLastComponent(scenePath)));
}
