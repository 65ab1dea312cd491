#pragma once

// The start-up splash screen: shown instead of frames for 4.5 seconds from BeginSplashScreen,
// before the first scene loads: the cleared background for half a second, then the 3D logo (its
// triangles flying in and settling, with the shadows they cast on each other, rendered into a
// texture) above the word image at the screen's centre, both fading out from 3.8 to 4.3 seconds.
// Over the game's first half second its background image fades away. Main thread only.

#include <cstdint>
#include <vector>

// Starts the splash timer.
void BeginSplashScreen();
// ownFrame: draws the splash's current step as a device frame of its own and presents it, once a
// step (a call whose step would present the picture shown last, on a screen of the same size,
// draws nothing: one within that step, or one while the settled logo holds still before it fades);
// nothing without a device that can render. Each presented step is paced by its cost: the
// processor time the whole process took to draw and present it (its render and driver threads
// included), divided by a budget of 0.1 of a core, is the least time from its start to the next
// step's, so where drawing is costly (a software rasteriser) the splash shows fewer of its steps,
// each at its own time. The pictures it holds (the background alone, the settled logo, the faded
// end) and the first after each (the logo's first, the fade's first) are drawn when their time
// comes whatever the cost, and the fade shows at least every other step; the background's frame
// also makes the logo ready, so its one-time set-up is not paced into the logo's steps. The
// splash images and shaders belong to the built-in resources: without the images the frame is
// only cleared, without the shaders the logo is left out. Otherwise: the closing fade over a frame
// the player renders and presents, for half a second after the splash's end (nothing after it,
// nor without the images).
void DrawSplashScreen(bool ownFrame = true);
// Whether 4.5 seconds have passed since BeginSplashScreen (true when it was never begun).
bool IsSplashScreenFinished();

// The splash's picture changes in steps: the background alone until 0.5 seconds, then 20 steps
// a second while the logo moves and fades, until the fade ends at 4.3 seconds. The seconds from
// now to the next step it draws (one that changes the picture, once the last step's cost allows),
// never past its end (0 once it has ended or when it was never begun). The message loop waits
// that long for a message instead of drawing again.
double GetSplashScreenSecondsToNextFrame();

// The clock the splash timer reads, in seconds; null restores the real-time clock. Tests only.
void SetSplashScreenClock(double (*clock)());
// The clock a step's cost is read from: the processor time of the whole process, in seconds;
// null restores it. Tests only.
void SetSplashScreenCpuClock(double (*clock)());

// The splash's sizes in pixels for a screen: the logo's side (512 when the smaller screen side
// holds 2.3 of them, else 256), the shadow texture's side, the word image's width and height,
// and the logo's and the word's vertical offsets from the screen's centre.
struct SplashLayout
{
    int logoSide, shadowSide, textWidth, textHeight, logoOffset, textOffset;
};
SplashLayout CalculateSplashLayout(int screenWidth, int screenHeight);
// A square render texture of one logo frame: its side in pixels and its samples a pixel.
struct SplashTargetSize
{
    int side, antiAliasing;
};
// The render textures one logo frame takes from the pool, in order: the logo's texture, a
// shadow texture a shadow pass, then for each pass one texture a blur level, halving from the
// shadow texture's side. Only the logo's texture is multisampled (8 samples): the shadow textures are
// blurred by copying them back and forth with full-texture quads, and a multisampled source
// would have to be resolved before each copy, some sixty times a frame, which is the bulk of a
// frame's work on a software rasteriser and leaves nothing visible after the blur.
std::vector<SplashTargetSize> CalculateSplashTargets(const SplashLayout& layout, int shadowPasses, int blurLevels);
// The logo's and word's opacity at t seconds into the splash: 1 until 3.8, then a smooth step
// down to 0 at 4.3.
float SplashFadeOutAlpha(double t);
// The background image's alpha byte at t seconds after the splash's end: 128 at 0, 0 from 0.5.
uint8_t SplashClosingFadeAlpha(double t);
