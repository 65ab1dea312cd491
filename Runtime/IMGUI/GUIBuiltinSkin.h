#pragma once

// The player's built-in game skin, the built-in resource "GameSkin/GameSkin.guiskin" (a behaviour
// of the managed skin class). Main thread only.

class Object;

// The skin of the index: only index 0 has one. Looked up on the first request, and again on the
// next one whenever the skin found before is gone; null, without a message, while the built-in
// resources carry no such skin.
Object* GetGUIBuiltinSkin(int index);
