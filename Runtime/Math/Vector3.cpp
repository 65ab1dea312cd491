/*
 * Holds the single definitions of the static constants of both Vector2f and Vector3f. Their
 * constructors are constexpr and their arguments constant, so they are set before any dynamic
 * initialisation runs and other static objects may read them.
 */
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

#include <limits>

const Vector2f Vector2f::zero(0.0f, 0.0f);
const Vector2f Vector2f::one(1.0f, 1.0f);
const Vector2f Vector2f::xAxis(1.0f, 0.0f);
const Vector2f Vector2f::yAxis(0.0f, 1.0f);

const Vector3f Vector3f::zero(0.0f, 0.0f, 0.0f);
const Vector3f Vector3f::one(1.0f, 1.0f, 1.0f);
const Vector3f Vector3f::xAxis(1.0f, 0.0f, 0.0f);
const Vector3f Vector3f::yAxis(0.0f, 1.0f, 0.0f);
const Vector3f Vector3f::zAxis(0.0f, 0.0f, 1.0f);
const float Vector3f::infinity = std::numeric_limits<float>::infinity();
const Vector3f Vector3f::infinityVec(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                                     std::numeric_limits<float>::infinity());
const float Vector3f::epsilon = 0.00001f;
