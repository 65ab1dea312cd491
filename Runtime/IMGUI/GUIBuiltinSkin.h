#pragma once

// The player's built-in game skin, the built-in resource "GameSkin/GameSkin.guiskin" (a script
// object of the managed skin class, which the data builder stores with the skin's images); the
// managed side makes it the default skin. Main thread only.

#include <cstdint>

class Object;

// Where the data builder stores the skin's script record in the built-in resource file. A script
// object is made with its script's class only when its script is in memory already: the record is
// loaded before the skin.
const int64_t kGameSkinScriptIdentifier = 11027;

// The skin of the index: only index 0 has one. Looked up on the first request (its script record
// first, then the skin, then the images its styles name), and again on the next one whenever the
// skin found before is gone; null, without a message, when the built-in resources carry no such
// skin (the managed side reports that).
Object* GetGUIBuiltinSkin(int index);
