#pragma once

// Small per-renderer and per-pass steps the render loops share: the object's world matrix on the
// device, the replacement sub-shader of an object, the quality-dependent pass filter and the
// float comparison the loops' state caches use. They keep no state.

#include "Runtime/Math/Matrix4x4.h"

class Shader;
namespace Tolva { class Material; }

// Loads the world matrix and its transform type into the device.
void SetupObjectMatrix(const Matrix4x4f& matrix, int transformType);

// Without a replacement shader, shader's active sub-shader. With one and a negative tag, 0.
// Otherwise the first sub-shader of the replacement whose tag value equals tagValue (when
// negative, the value of the tag in shader's active sub-shader); -1 when there is no such
// value or sub-shader.
int GetReplacementSubShaderIndex(const Shader& shader, const Shader* replacement, int tag, int tagValue);

// The current quality level's soft-vegetation setting (false before the quality settings load).
bool IsSoftVegetationEnabled();
// Whether every option a pass requires is available (MaterialPassOptions.h: soft vegetation while
// the quality level has it on; no other option ever is).
bool AreRequiredOptionsAvailable(unsigned requireOptions);
// The same for pass passIndex of the active sub-shader of the material's shader.
bool ShouldRenderPass(int passIndex, Tolva::Material& material);

bool CompareApproximately(float a, float b, float epsilon);
