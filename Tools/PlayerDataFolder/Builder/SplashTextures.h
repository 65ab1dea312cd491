#pragma once

// The start-up splash screen's images of the built-in resources, drawn by the builder itself:
// "TolvaSplash-text.png" (the word "TOLVA" in white on transparent) and "TolvaSplashBack.png"
// (the splash's background colour, which covers the game's first frames as it fades away).

#include <string>

namespace GameBuilder
{
struct BuiltFile;
class SceneObjects;

enum
{
    kSplashTextIdentifier = 10404,
    kSplashBackIdentifier = 10406,
};

// Adds both images to file; false with the cause in error.
bool AddSplashTextures(SceneObjects& objects, BuiltFile& file, std::string& error);
}
