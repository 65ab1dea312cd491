#pragma once

// The eight per-vertex light slots the vertex-lit passes read, in view space, from lights'
// vertex-light records.

class Light;
struct ActiveLight;
struct ShaderPassContext;
struct VertexLightData;

constexpr int kMaxVertexLights = 8;

// Slots 0..count-1 from the records (count at most 8): colour; position in view space (a
// directional record's negated direction with w 0); a spot record's negated view-space direction
// and (cos(angle/2), 1 / (cos(angle/4) - cos(angle/2)) or 1 when equal, 25 / range², range²),
// else direction (0, 0, 1, 0) and (-1, 1, 25 / range², range²). Later slots get colour 0 and
// position (0, 0, 1, 0). "tolva_VertexLightParams" = (count, 0, 1, 0); the keyword "SPOT" when
// any record is a spot light, else "POINT" when any is not directional.
void SetupVertexLightParams(int count, const VertexLightData* records, ShaderPassContext& context);
// The first eight active lights' records with their colour's red, green and blue × the light's
// visibility fade and alpha 1.
void SetupVertexLightsForObject(int count, const ActiveLight* const* lights, ShaderPassContext& context);
// The fixed-function ambient colour and the records of the first eight lights of the list that
// are not null, in order.
void SetupVertexLights(const Light* const* lights, int count, ShaderPassContext& context);
