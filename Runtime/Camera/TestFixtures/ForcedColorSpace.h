#pragma once

// Forces the active colour space (0 gamma, 1 linear) while the object lives, as while native
// tests run: no player settings are asked.

#include "Runtime/Math/ColorSpace.h"

class ForcedColorSpace
{
public:
    explicit ForcedColorSpace(int colorSpace)
    {
        SetActiveColorSpaceQueries(&Queries());
        SetCachedActiveColorSpace(colorSpace);
    }
    ~ForcedColorSpace()
    {
        SetActiveColorSpaceQueries(nullptr);
        SetCachedActiveColorSpace(-1);
    }
    ForcedColorSpace(const ForcedColorSpace&) = delete;
    ForcedColorSpace& operator=(const ForcedColorSpace&) = delete;

    void Set(int colorSpace) { SetCachedActiveColorSpace(colorSpace); }

private:
    static const ActiveColorSpaceQueries& Queries()
    {
        static const ActiveColorSpaceQueries queries = {[] { return true; }, [](int&) { return false; }};
        return queries;
    }
};
