#pragma once

// The ambient environment that real-time GI lights its systems with: a tiny cube of six
// resolution-square faces of linear RGBA floats, made from the active scene's render settings
// (a flat colour, the three trilight colours, or the skybox drawn face by face and read back).
// Main thread; keeps nothing between calls.

class ImageReference;

// Fills buffer (resolution * resolution * 6 texels of four floats: faces +X, -X, +Y, -Y, +Z, -Z,
// texel (i, j) of a face at i + j * resolution, looking as the sky capture's faces do). True
// with the buffer filled; false when the skybox cannot be drawn (no render textures, a device
// that cannot render, no temporary texture), without render settings, or for a resolution
// below 1 or no buffer (logged).
bool FillGIEnvironment(int resolution, float* buffer);

// One face image (four floats a, r, g, b per texel, or ARGB32 bytes) into a face of the buffer:
// the colour scaled by intensity in sRGB terms and made linear, alpha 1. The image is
// resolution square; other formats leave the face as it was.
void ConvertGIEnvironmentFace(const ImageReference& image, float intensity, float* face);
