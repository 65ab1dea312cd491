#pragma once

// The default cookie of spot lights without one, "Soft.psd" of the built-in resources: a soft
// disc, 64 x 64 texels, whose value at the distance d (in texels) of a texel's centre from the
// image centre is (1 - (d / 31)²)² inside 31 texels and 0 beyond, so the border texels that a
// clamped lookup outside the cone repeats are black. Stored as round(255 × value) in all four
// channels.

#include <string>

namespace GameBuilder
{
struct BuiltFile;
class SceneObjects;

enum
{
    kSpotCookieIdentifier = 10001,
    kSpotCookieSide = 64,
};

// The cookie's value at texel (x, y), 0..1 before rounding to a byte.
float SpotCookieValue(int x, int y);
// Adds the cookie to file; false with the cause in error.
bool AddSpotCookie(SceneObjects& objects, BuiltFile& file, std::string& error);
}
