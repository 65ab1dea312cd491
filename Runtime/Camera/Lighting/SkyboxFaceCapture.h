#pragma once

// A sky material drawn into the six faces of a small cube around the origin, one face at a time
// into a temporary render texture that is read back: the shared capture of the ambient probe and
// of the real-time GI environment. Main thread, inside or outside a device frame.

#include "Runtime/Math/Vector3.h"

#include <functional>

class ImageReference;
namespace Tolva { class Material; }

// A cube face: a to the right along its rows, b down its columns; it looks along centre = -f,
// and its view matrix is the basis (a, b, f) transposed. Texel (i, j) of an N-wide face image
// read back from the GL devices (bottom row first) looks along a * t(i) + b * t(j) + centre,
// t(i) = -1 + (2i + 1) / N.
struct SkyboxCaptureFace
{
    Vector3f a, b, f;
};
const SkyboxCaptureFace& GetSkyboxCaptureFace(int face);       // 0..5: +X, -X, +Y, -Y, +Z, -Z

// Called once per face, in order, with the face image (four floats a, r, g, b per texel when
// the capture is half float, else ARGB32 bytes); the image is only valid during the call.
typedef std::function<void(int face, const ImageReference& image)> SkyboxFaceVisitor;

// Draws the sky into faceSize-square faces (a six-pass sky: pass 2, 3, 4, 5, 0, 1 for faces 0
// to 5; any other its whole sky), lit from the sun's direction with a black sun colour, and hands
// each face to visit. False, drawing nothing, without render textures, on a device that cannot
// render or without a temporary texture; false too when a face cannot be read back (the faces
// after it are not visited). The device's state is as before on return. outIsHalf,
// when given, tells whether the faces were half floats.
bool CaptureSkyboxFaces(Tolva::Material& skybox, int faceSize, const SkyboxFaceVisitor& visit, bool* outIsHalf);
