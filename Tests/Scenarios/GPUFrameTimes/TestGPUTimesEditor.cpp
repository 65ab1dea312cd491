// TestGPUTimesEditor: the scenario runner starts it as the player; it is the profiler's editor of
// a development player drawing on the OpenGL core device (Common/TestEditorSession.h starts and
// ends it). Once the game logs that it is ready, it switches the profiler on with GPU profiling
// (33: enabled, game, GPU), reads the frames that follow (32) and, after kFrames of them, writes
// "EditorDone" into the data folder, which tells the game to quit. It reports the frames' GPU
// times: the seventh word of a frame.

#include "Tests/Scenarios/Common/TestEditorSession.h"

using namespace TestEditorSession;

namespace
{
const uint16_t kProfilerFrame = 32, kProfilerMode = 33, kLog = 101;
const uint32_t kEnabled = 1, kGame = 2, kGPU = 16;
const size_t kGPUTimeWord = 6;
const int kFrames = 8;

std::vector<int32_t> RunSession(TestEditorClient& client, const std::string& data, std::vector<std::string>& records)
{
    std::vector<int32_t> gpuTimes;
    bool asked = false;
    uint16_t id = 0;
    std::vector<uint8_t> payload;
    while (Receive(client, id, payload))
    {
        const std::string text(payload.begin(), payload.end());
        if (!asked && id == kLog && text.rfind("GPUTimedGame: ready", 0) == 0)
        {
            const uint32_t mode = kEnabled | kGame | kGPU;
            client.SendMessage(kProfilerMode, &mode, 4);
            asked = true;
        }
        else if (asked && id == kProfilerFrame)
        {
            const std::vector<uint32_t> words = Words(payload);
            if (words.size() <= kGPUTimeWord)
            {
                records.push_back("a frame too short for its GPU time");
                break;
            }
            gpuTimes.push_back(int32_t(words[kGPUTimeWord]));
            if (gpuTimes.size() == size_t(kFrames))
                break;
        }
    }
    if (gpuTimes.size() != size_t(kFrames))
        records.push_back(asked ? "only " + std::to_string(gpuTimes.size()) + " frames came" : "the game never got ready");
    std::ofstream(data + "/EditorDone") << "done";
    return gpuTimes;
}
}

int main(int argc, char** argv)
{
    std::vector<int32_t> gpuTimes;
    return Run(
        argc, argv, "TestGPUTimesEditor",
        [&](TestEditorClient& client, const std::string& data, std::vector<std::string>& records) { gpuTimes = RunSession(client, data, records); },
        [&](std::vector<std::string>& records) {
            // The first frames may have been collected before the mode arrived; the last ones
            // were measured on the GPU.
            int measured = 0, negative = 0;
            for (int32_t time : gpuTimes)
            {
                measured += time > 0 ? 1 : 0;
                negative += time < 0 ? 1 : 0;
            }
            records.push_back(gpuTimes.empty() || gpuTimes.back() <= 0 ? "frames: the last frame has no GPU time"
                                                                       : "frames: the last frame has a GPU time above 0");
            records.push_back(measured >= kFrames / 2 ? "frames: most frames have a GPU time above 0"
                                                      : "frames: only " + std::to_string(measured) + " frames have a GPU time");
            records.push_back(negative == 0 ? "frames: no GPU time below 0" : "frames: a GPU time below 0");
        });
}
