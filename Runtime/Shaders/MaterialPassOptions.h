#pragma once

// The pass options (ShaderTags.h: kPassOption...) that the player's settings make available, as
// the material calls of scripts ask them: a pass requiring an option that is not available is not
// set. The settings live above this area, which installs their source at start-up; until then
// no option is available.

namespace Tolva { class Material; }

typedef unsigned (*AvailablePassOptionsSource)();

// source null: none available.
void SetAvailablePassOptionsSource(AvailablePassOptionsSource source);
unsigned GetAvailablePassOptions();
// Whether every option that pass passIndex of the active sub-shader of the material's shader
// requires is available; false for a pass that does not exist.
bool IsMaterialPassAvailable(Tolva::Material& material, int passIndex);
