#pragma once

// The pass a script set last with Material.SetPass: its shader and the channel assignment that
// script drawing calls draw with. Main-thread state.

class ChannelAssigns;

struct ScriptPassState
{
    int                     shaderInstanceID = 0;
    const ChannelAssigns*   channels = nullptr;
};

ScriptPassState& GetScriptPassState();
// Forgets the channel assignment when it belongs to that shader (parsed again or going away).
void ForgetScriptPassChannels(int shaderInstanceID);
