/*
 * Answers which colour space is active by calling a replaceable table of two query functions, and
 * keeps the last answer in one integer that callers may also overwrite.
 */
#include "Runtime/Math/ColorSpace.h"

namespace
{
bool NoNativeTests()
{
    return false;
}

bool NoPlayerSettings(int&)
{
    return false;
}

const ActiveColorSpaceQueries kDefaultQueries = {NoNativeTests, NoPlayerSettings};
const ActiveColorSpaceQueries* gColorSpaceQueries = &kDefaultQueries;

// A plain integer: every writer outside forced settings stores the same settings value.
int gCachedActiveColorSpace = -1;
}

void SetActiveColorSpaceQueries(const ActiveColorSpaceQueries* queries)
{
    gColorSpaceQueries = queries ? queries : &kDefaultQueries;
}

int GetActiveColorSpace()
{
    // With nothing cached, even a native test run goes on to the settings.
    if (gColorSpaceQueries->isRunningNativeTests() && gCachedActiveColorSpace != -1)
        return gCachedActiveColorSpace;
    int colorSpace;
    // Returning before the store keeps the last known value cached.
    if (!gColorSpaceQueries->getValidatedColorSpace(colorSpace))
        return -1;
    gCachedActiveColorSpace = colorSpace;
    return colorSpace;
}

int GetCachedActiveColorSpace()
{
    return gCachedActiveColorSpace;
}

void SetCachedActiveColorSpace(int colorSpace)
{
    gCachedActiveColorSpace = colorSpace;
}
