#pragma once

// The recording kit's text of values, shared by its files.

#include "External/PhysX/PhysicsKit.h"

#include <string>

namespace RecordingKitText
{
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string DescribePose(const KitPose& pose);     // "(qx qy qz qw) (px py pz)"
}
