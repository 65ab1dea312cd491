#pragma once

// The curve and gradient readers check stored key counts with the serialization check.
#include "Runtime/Serialize/StoredArrayCount.h"
