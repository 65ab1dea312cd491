#pragma once

// The audio module: registers the audio classes and publishes IAudio while it is set up.
extern "C" void RegisterModule_Audio();
