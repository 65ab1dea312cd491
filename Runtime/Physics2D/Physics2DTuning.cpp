/*
 * Defines the one shared tuning instance, which starts at the struct's defaults.
 */
#include "Runtime/Physics2D/Physics2DTuning.h"

Physics2DTuning gPhysics2DTuning;
