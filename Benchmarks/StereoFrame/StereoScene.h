#pragma once

// The sample scene (Benchmarks/SampleFrame/EngineScene.h) drawn for two eyes side by side at the
// window's 320 x 240, two ways: through the split device, the scene's camera rendering both eyes
// into window-sized eye textures that the frame's end draws side by side; and with two cameras,
// one at each eye, each rendering into its own window-sized texture, both drawn side by side.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class StereoScene
{
public:
    StereoScene();
    ~StereoScene();
    // Starts the engine and builds the scene and both eyes' cameras; an empty string, or what failed.
    std::string Build();
    // One frame each way, as the player loop makes it, waiting for the GPU.
    void DrawSplitDeviceFrame();
    void DrawTwoCameraFrame();
    // The back buffer, RGBA rows from the bottom.
    std::vector<uint8_t> ReadFrame();

private:
    struct Parts;
    std::unique_ptr<Parts> m_Parts;
};
