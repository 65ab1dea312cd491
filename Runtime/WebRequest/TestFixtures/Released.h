#pragma once

// Holders that drop a counted reference (handlers, operations) when they go. Tests only.

#include <memory>

template <typename T>
struct ReleaseReference
{
    void operator()(T* object) const { object->Release(); }
};

template <typename T>
using Released = std::unique_ptr<T, ReleaseReference<T>>;
