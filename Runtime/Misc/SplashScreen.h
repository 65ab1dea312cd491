#pragma once

// The start-up splash screen: shown instead of frames for 4.5 seconds from BeginSplashScreen,
// before the first scene loads. Main thread only.

// Starts the splash timer.
void BeginSplashScreen();
// Draws the splash as a device frame of its own and presents it; nothing without a device. The
// splash images belong to the built-in resources: a device without them shows its cleared frame.
void DrawSplashScreen();
// Whether 4.5 seconds have passed since BeginSplashScreen (true when it was never begun).
bool IsSplashScreenFinished();

// The splash shows 60 frames a second: the seconds from now to its next frame, never past its end
// (0 once it has ended or when it was never begun). The message loop waits that long for a
// message instead of drawing again at once.
double GetSplashScreenSecondsToNextFrame();

// The clock the splash timer reads, in seconds; null restores the real-time clock. Tests only.
void SetSplashScreenClock(double (*clock)());
