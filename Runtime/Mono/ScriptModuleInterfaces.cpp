/*
 * Keeps one pointer for each module part, null until a setter stores one, and the getters return
 * whatever was stored last. Nothing here owns or deletes the objects, and no lock guards the
 * pointers.
 */
#include "Runtime/Mono/ScriptModuleInterfaces.h"

namespace
{
IScriptCollisions* gCollisions = nullptr;
IScriptCollisions* gCollisions2D = nullptr;
IScriptAudioFilters* gAudioFilters = nullptr;
IScriptGUI* gGUI = nullptr;
}

IScriptCollisions* GetScriptCollisions() { return gCollisions; }
void SetScriptCollisions(IScriptCollisions* collisions) { gCollisions = collisions; }
IScriptCollisions* GetScriptCollisions2D() { return gCollisions2D; }
void SetScriptCollisions2D(IScriptCollisions* collisions) { gCollisions2D = collisions; }
IScriptAudioFilters* GetScriptAudioFilters() { return gAudioFilters; }
void SetScriptAudioFilters(IScriptAudioFilters* filters) { gAudioFilters = filters; }
IScriptGUI* GetScriptGUI() { return gGUI; }
void SetScriptGUI(IScriptGUI* gui) { gGUI = gui; }
