#pragma once

#include "External/FMOD/FMODTypes.h"
#include "External/FMOD/SlotList.h"

#include <vector>

namespace FMOD
{
// A connection between two units: the input's output enters the output unit scaled by its mix.
class DSPConnection
{
public:
    FMOD_RESULT setMix(float volume);                           // linear gain of the input
    FMOD_RESULT getMix(float* volume);
    FMOD_RESULT getInput(DSP** input);
    FMOD_RESULT getOutput(DSP** output);

private:
    // The kit's classes work on each other's state under the system's mixer lock.
    friend class System;
    friend class Sound;
    friend class Channel;
    friend class ChannelGroup;
    friend class DSP;
    friend FMOD_RESULT System_Create(System** system);
    // Whether the input's output can differ from zeros on its way in: the input is active and
    // sounds, or the mix would turn its zeros into something else (a negative zero, infinity).
    bool Carries() const;
    void Recount();                                             // m_Carrying and m_PassingZeros anew, and the output's lists

    DSP* m_Input = nullptr;
    DSP* m_Output = nullptr;
    float m_Mix = 1.0f;
    bool m_Carrying = false;                                    // in the output's m_Carried
    bool m_PassingZeros = false;                                // active, carrying nothing: counted in the output's m_ZeroInputs
    size_t m_InputSlot = 0;                                     // in the output's inputs
    size_t m_OutputSlot = 0;                                    // in the input's outputs
};

// One unit of the mixer's graph. A unit pulls each block from its inputs (their outputs summed,
// each scaled by its connection's mix), adds the voices of the channel group whose mix unit it
// is, and hands the sum to its read callback when it has one and is neither bypassed nor
// inactive; otherwise the sum is its output. Graph changes are main-thread calls under the
// system's mixer lock; processing runs on the mixer's one thread. A unit that does not sound
// (no read callback that runs, no voice in its group, nothing carried in) outputs zeros: the
// mix passes it by without processing it.
class DSP
{
public:
    FMOD_RESULT release();                                      // runs the release callback, removes and destroys the unit
    FMOD_RESULT remove();                                       // takes the unit out of its chain, joining its input to its output
    FMOD_RESULT addInput(DSP* input, DSPConnection** connection);   // refuses a cycle (13)
    FMOD_RESULT disconnectFrom(DSP* target);
    FMOD_RESULT disconnectAll(bool inputs, bool outputs);
    FMOD_RESULT getNumInputs(int* count);
    FMOD_RESULT getNumOutputs(int* count);
    FMOD_RESULT getInput(int index, DSP** input, DSPConnection** connection);     // 37 outside the inputs
    FMOD_RESULT getOutput(int index, DSP** output, DSPConnection** connection);
    FMOD_RESULT getInfo(char* name, unsigned int* version, int* channels, int* configWidth, int* configHeight);
    FMOD_RESULT setBypass(bool bypass);
    FMOD_RESULT getBypass(bool* bypass);
    FMOD_RESULT setActive(bool active);
    FMOD_RESULT getActive(bool* active);
    FMOD_RESULT setParameter(int index, float value);           // 37 outside the parameters or their range
    FMOD_RESULT getParameter(int index, float* value, char* valueString, int valueStringLength);
    FMOD_RESULT getNumParameters(int* count);
    FMOD_RESULT reset();
    FMOD_RESULT setUserData(void* userData);
    FMOD_RESULT getUserData(void** userData);
    FMOD_RESULT getSystemObject(System** system);

private:
    // The kit's classes work on each other's state under the system's mixer lock.
    friend class System;
    friend class Sound;
    friend class Channel;
    friend class ChannelGroup;
    friend class DSPConnection;
    friend FMOD_RESULT System_Create(System** system);
    DSP(System& system, const FMOD_DSP_DESCRIPTION& description);
    ~DSP();

    // The unit's output of this block: frames x channels interleaved floats.
    const float* Process(unsigned int frames, int channels, uint64_t blockClock);
    bool Feeds(const DSP* unit) const;                          // whether this unit is upstream of unit
    bool Reaches(const DSP* unit) const;                        // upstream of unit through active units only
    // Whether the output can differ from zeros: a read callback not bypassed, a voice in the
    // group it mixes, a group history kept at it, or an input that carries.
    bool Sounds() const;
    void CarryingChanged(DSPConnection* input);                 // into or out of m_Carried, by its m_Carrying
    void RecountOutputs();                                      // after a change of what Sounds or m_Active read
    void Unlink(DSPConnection* connection);                     // out of both units' lists, uncounted, deleted

    System& m_System;
    FMOD_DSP_DESCRIPTION m_Description;
    FMOD_DSP_STATE m_State;
    SlotList<DSPConnection, &DSPConnection::m_InputSlot> m_Inputs;
    SlotList<DSPConnection, &DSPConnection::m_OutputSlot> m_Outputs;
    size_t m_UnitSlot = 0;                                      // in the system's units
    std::vector<DSPConnection*> m_Carried;                      // the inputs that carry, in the order of m_Inputs
    int m_ZeroInputs = 0;                                       // active inputs that carry nothing
    int m_UnitVoices = 0;                                       // voices playing the unit
    bool m_KeepsHistory = false;                                // heads a group whose history is kept: always processed
    ChannelGroup* m_MixOf = nullptr;                            // the group whose voices this unit mixes
    float m_GroupVolume = 1.0f;                                 // applied to the output when the unit heads a group
    bool m_HeadsGroup = false;
    bool m_Bypass = false;
    bool m_Active = true;
    void* m_UserData = nullptr;
    std::vector<float> m_Parameters;
    std::vector<float> m_Sum;
    std::vector<float> m_Output;
    uint64_t m_ProcessedClock = ~0ull;                          // block of m_Output
};
}
