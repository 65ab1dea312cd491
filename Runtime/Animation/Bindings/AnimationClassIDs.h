#pragma once

// The classes a clip's curves and bindings name by class ID.
const int kTransformClassID = 4;
const int kAnimatorClassID = 95;
const int kRectTransformClassID = 224;
