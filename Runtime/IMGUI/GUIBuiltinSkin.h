#pragma once

// The player's built-in game skin, the built-in resource "GameSkin/GameSkin.guiskin" (a script
// object of the managed skin class, which the data builder stores with the skin's images); the
// managed side makes it the default skin. Main thread only.

class Object;

// The skin of the index: only index 0 has one. Looked up on the first request (its script record
// first, then the skin, then the images its styles name), and again on the next one whenever the
// skin found before is gone; null, without a message, when the built-in resources carry no such
// skin (the managed side reports that).
Object* GetGUIBuiltinSkin(int index);
