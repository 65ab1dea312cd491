#pragma once

#include "Runtime/kinetra/BlendTreeConstant.h"

// How an inner blend-tree node shares its weight among its children from its parameters x
// (and y). Each function writes one weight per child of the data's child count. The data come
// from the controller asset; counts that do not cover the children give every child 0 and
// neighbours outside the children are ignored.
namespace kinetra
{
// Linear between the two thresholds around x (clamped to the first and last); not normalised.
void    Weights1D(const Blend1dDataConstant& data, float* weights, float x);
// The two children whose directions enclose (x, y), and the centre child (at (0, 0)) or all
// children for the rest. Two opposite candidates give the nearer one its share along its line.
void    WeightsSimpleDirectional2D(const Blend2dDataConstant& data, float* weights, float x, float y);
// Gradient bands in polar and in cartesian space, normalised to a sum of 1 (1/n each for a sum
// of 0); points holds one scratch 2-vector per child.
void    WeightsFreeformDirectional2D(const Blend2dDataConstant& data, float* weights, Vector2f* points, float x, float y);
void    WeightsFreeformCartesian2D(const Blend2dDataConstant& data, float* weights, Vector2f* points, float x, float y);
// Clears one weight per child: the parameters of the children are read by the tree walk.
void    WeightsDirect(const BlendDirectDataConstant& data, float* weights);
}
