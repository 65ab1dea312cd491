/*
 * Turns a context level into a version request and walks down from it until a driver accepts one.
 * A legacy context is made first and gives way to the first attributed context the driver grants.
 * The desktop profile is process-wide and fixed by the first version query, so later command-line
 * changes do not alter it.
 */
#include "PlatformDependent/Win/GLContextLevels.h"

#include "Runtime/Utilities/CommandLine.h"

#include <algorithm>
#include <cstdlib>

namespace
{
int gDesktopProfile = 0;    // 0 until the first version query

// Entry level - 1 holds a level's version, so level 8 reads 4.0. A profile of 0 is filled in from
// gDesktopProfile.
const GLContextAttributes kLevelVersions[] = {
    { 2, 0, 0, kGLProfileES },      // 1
    { 3, 0, 0, kGLProfileES },      // 2
    { 3, 1, 0, kGLProfileES },      // 3
    { 3, 1, 0, kGLProfileES },      // 4
    { 2, 1, 0, kGLProfileCompatibility },   // 5, legacy
    { 3, 2, 0, 0 }, { 3, 3, 0, 0 }, { 4, 0, 0, 0 }, { 4, 1, 0, 0 },
    { 4, 2, 0, 0 }, { 4, 3, 0, 0 }, { 4, 4, 0, 0 }, { 4, 5, 0, 0 },     // 6 .. 13: the desktop profile
};
}

GLContextAttributes GetGLContextVersion(int level, bool hasESProfileExtension)
{
    const bool desktopOverride = HasARGV("force-desktop-glcontext") || (IsGfxLevelES(level, 1) && !hasESProfileExtension);
    if (gDesktopProfile == 0)
        gDesktopProfile = desktopOverride ? kGLProfileCompatibility : kGLProfileCore;
    // Clamping keeps the lookup inside the table: level 0 becomes 1 and level 20 becomes 13.
    const int row = desktopOverride ? kGLContextLevelCore45 : std::max(1, std::min(level, static_cast<int>(kGLContextLevelCore45)));
    GLContextAttributes version = kLevelVersions[row - 1];
    if (version.profileMask == 0)
        version.profileMask = gDesktopProfile;
    return version;
}

void ResetGLContextProfileForTests()
{
    gDesktopProfile = 0;
}

void* CreateGLContextOfLevel(GLContextDriver& driver, void* share, int level, int& outLevel, int swapInterval)
{
    void* legacy = driver.CreateLegacyContext(level == kGLContextLevelLegacy ? share : nullptr);
    if (legacy == nullptr)
    {
        outLevel = 0;
        return nullptr;
    }
    if (IsGfxLevelES(level, 1) && !driver.HasESProfileExtension())
        level = kGLContextLevelCore45;
    // Tested after the ES level may have been raised to 13, so that case needs the profile
    // extension too.
    if (IsGLCoreLevel(level, kGLContextLevelCore32) && !driver.HasProfileExtension())
    {
        driver.DeleteContext(legacy);
        outLevel = 0;
        return nullptr;
    }
    outLevel = level;
    void* result = legacy;
    if (level != kGLContextLevelLegacy)
    {
        const int lowest = IsGfxLevelES(level, 1) ? 1 : kGLContextLevelCore32;
        // From level 8 on a driver that stops at 3.3, 4.0 is refused and 3.3 accepted, so outLevel
        // becomes 7.
        for (int tried = level; tried >= lowest; --tried)
        {
            GLContextAttributes attributes = GetGLContextVersion(tried, driver.HasESProfileExtension());
            attributes.flags = attributes.profileMask == kGLProfileCore ? kGLContextForwardCompatible : 0;
            void* context = driver.CreateAttributedContext(attributes, share);
            if (context == nullptr)
                continue;
            outLevel = tried;
            // Nothing is current while the legacy context is deleted. If the new one then cannot
            // be made current, no context is left and the level is 0.
            driver.MakeCurrent(nullptr);
            driver.DeleteContext(legacy);
            if (!driver.MakeCurrent(context))
            {
                driver.DeleteContext(context);
                outLevel = 0;
                return nullptr;
            }
            result = context;
            break;
        }
        // Every attributed request refused: the legacy context is what the driver gives.
        if (result == legacy)
            outLevel = kGLContextLevelLegacy;
    }
    driver.SetSwapInterval(swapInterval);
    return result;
}

int ChoosePixelFormatBySamples(const std::vector<int>& sampleCounts, int targetSamples)
{
    const int target = std::max(1, targetSamples);
    int best = -1;
    int bestDistance = 65535;
    for (size_t index = 0; index < sampleCounts.size(); ++index)
    {
        const int distance = std::abs(sampleCounts[index] - target);
        // The strict comparison keeps the first of equals: for target 1, counts 2 and 0 are both 1
        // away and the earlier index stays.
        if (distance < bestDistance)
        {
            best = static_cast<int>(index);
            bestDistance = distance;
        }
    }
    return best;
}
