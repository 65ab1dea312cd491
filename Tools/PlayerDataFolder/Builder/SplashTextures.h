#pragma once

// The splash screens' images of the built-in resources, drawn by the builder itself:
// "TolvaSplash-cube.png" (a grey cube seen from above a corner, on transparent; the headset's
// splash shows it above the word), "TolvaSplash-text.png" (the word "TOLVA" in white on
// transparent) and "TolvaSplashBack.png" (the start-up splash's background colour, which covers
// the game's first frames as it fades away).

#include <string>

namespace GameBuilder
{
struct BuiltFile;
class SceneObjects;

enum
{
    kSplashCubeIdentifier = 10403,
    kSplashTextIdentifier = 10404,
    kSplashBackIdentifier = 10406,
};

// Adds the three images to file; false with the cause in error.
bool AddSplashTextures(SceneObjects& objects, BuiltFile& file, std::string& error);
}
