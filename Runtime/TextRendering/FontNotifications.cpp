/*
 * Passes a rebuilt font to a static managed method, looked up by name at each call; an empty
 * lookup result ends the call quietly.
 */
#include "Runtime/TextRendering/FontNotifications.h"

#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/TextRendering/Font.h"

void NotifyFontTextureRebuilt(Font& font)
{
    if (font.GetCachedScriptingObject() == nullptr)
        return;
    ScriptingMethodMono method = GetRequiredScriptingMethod("TolvaEngine.dll", "TolvaEngine", "Font", "InvokeTextureRebuilt_Internal");
    if (!scripting_method_is_empty(method))
        InvokeStaticWithObject(method, &font);
}
