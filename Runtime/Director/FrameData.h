#pragma once

#include <cstdint>

// The clock of one played graph, handed to every playable its controller visits.
struct FrameData
{
    enum Flags
    {
        kTopologyChanged = 1 << 0,  // a binding's graph changed shape in this update
    };

    uint32_t    updateId = 0;       // one more at each advance; 0 when a playable is bound
    double      time = 0.0;         // seconds after the latest advance
    double      lastTime = 0.0;     // seconds before it
    float       timeScale = 0.0f;   // the game's time scale at the latest advance
    bool        allScriptFree = true;
    uint32_t    flags = 0;
    void*       playerData = nullptr;   // the script's data for the play (a managed object), or null
};

// What a script's playable receives of the frame, in this order.
struct ScriptFrameData
{
    int32_t     updateId;
    double      time;
    double      lastTime;
    float       timeScale;
};

inline ScriptFrameData MakeScriptFrameData(const FrameData& frame)
{
    return ScriptFrameData{ static_cast<int32_t>(frame.updateId), frame.time, frame.lastTime, frame.timeScale };
}
