#pragma once

// The internal calls of the managed GUIText, TextMesh and TextGenerator, and the records they copy.

// Registers the calls (those registered already are left).
void RegisterTextBindings();
