/*
 * Draws the soft spot cookie: AddSpotCookie hands FillCookie to the shared texture generator, and
 * FillCookie rounds SpotCookieValue to a byte.
 */
#include "Tools/PlayerDataFolder/Builder/SpotCookie.h"

#include "Tools/PlayerDataFolder/Builder/GeneratedTextures.h"

#include <cmath>
#include <cstdint>

namespace GameBuilder
{
namespace
{
const float kFalloffRadius = 31.0f;     // texels

void FillCookie(int x, int y, uint8_t rgba[4])
{
    const uint8_t value = static_cast<uint8_t>(std::lround(SpotCookieValue(x, y) * 255.0f));
    rgba[0] = rgba[1] = rgba[2] = rgba[3] = value;
}
}

float SpotCookieValue(int x, int y)
{
    // The centre, 32, falls between texels: (31, 31) gives t = 0.5 / 961 and stores 255, while
    // column 0 is at least 31.5 away and stores 0.
    const float centre = kSpotCookieSide * 0.5f;
    const float dx = float(x) + 0.5f - centre, dy = float(y) + 0.5f - centre;
    const float t = (dx * dx + dy * dy) / (kFalloffRadius * kFalloffRadius);
    return t < 1.0f ? (1.0f - t) * (1.0f - t) : 0.0f;
}

bool AddSpotCookie(SceneObjects& objects, BuiltFile& file, std::string& error)
{
    return AddGeneratedTexture(objects, file, "Soft.psd", kSpotCookieIdentifier, kSpotCookieSide, kSpotCookieSide, FillCookie, error);
}
}
