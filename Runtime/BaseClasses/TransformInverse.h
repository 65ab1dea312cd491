#pragma once

class Matrix3x3f;

// Inverts a rotation-and-scale matrix in place with exactly the result Matrix3x3f::Invert gives,
// bit for bit, without carrying the identity fourth row and column through the elimination.
// A singular matrix becomes all zeros and the answer is false, as there. Values that are or
// become infinite or not a number on the way are handed to Matrix3x3f::Invert itself.
bool InvertRotationAndScale(Matrix3x3f& matrix);
