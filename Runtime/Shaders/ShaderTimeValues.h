#pragma once

// The built-in time and colour-space vectors shaders read ("_Time", "_SinTime", "_CosTime",
// "_PiTime", "tolva_DeltaTime" and the "tolva_ColorSpace..." constants), written into the
// current device's built-in values.

// time < 0: the time manager's time since the level loaded. Delta times come from the time
// manager, clamped to 0.005..0.2. Nothing without a device.
void UpdateShaderTimeParams(float time);
