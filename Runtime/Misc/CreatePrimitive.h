#pragma once

// The ready-made game objects scripts create with GameObject.CreatePrimitive: a mesh filter showing
// a built-in mesh, a collider fitted to it and a mesh renderer with the default material. The
// collider comes from the 3D physics module: without it the primitive has no collider.

namespace Tolva
{
class GameObject;
}

enum PrimitiveType
{
    kPrimitiveSphere = 0,
    kPrimitiveCapsule = 1,
    kPrimitiveCylinder = 2,
    kPrimitiveCube = 3,
    kPrimitivePlane = 4,
    kPrimitiveQuad = 5,
};

// A new active game object named after the kind; null (nothing made) for a value outside 0 to 5.
Tolva::GameObject* CreatePrimitive(int type);
// The same with the given name.
Tolva::GameObject* CreatePrimitiveWithName(const char* name, int type);
