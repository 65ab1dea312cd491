#pragma once

#include <cstdint>
#include <vector>

// A node of a playable graph: the playables it is fed from (its inputs), each with a weight, and
// the playables it feeds (its outputs, one port unless a kind has more), with a time and a play
// state. A graph walk visits every playable reached with a positive accumulated weight and hands
// it the walk's three frame values. The playable's own reaction (ProcessGraphVisit) goes to its
// script object through the playable scripting the scripting runtime installs.
class Playable
{
public:
    Playable();
    Playable(const Playable&) = delete;
    Playable& operator=(const Playable&) = delete;
    virtual ~Playable();                    // leaves the graph and releases the script object's handle

    // Called by the walk's visitor with the values in this order: (second, context, first,
    // third). The base hands them to the playable's script; false when it has none or no
    // scripting is installed.
    virtual bool    ProcessGraphVisit(double secondValue, void* context, double firstValue, double thirdValue);

    virtual void    SetTime(double time)                    { m_Time = time; }
    virtual double  GetTime() const                         { return m_Time; }
    virtual void    SetState(int state)                     { m_State = state; }
    virtual int     GetState() const                        { return m_State; }
    // Feeds the source into the input port (-1 appends an input of weight 1); false for a port
    // beyond the inputs.
    virtual bool    SetInputConnection(Playable* source, int port);
    // Feeds this playable into the target through the output port (-1 is port 0); a port beyond
    // the outputs or one already connected is refused with an error.
    virtual bool    SetOutputConnection(Playable* target, int port);

    // Appends an input fed by the playable (not owned), which records this one as its output.
    void            AddInput(Playable* input, float weight);
    // Ignored for an index beyond the inputs or a negative weight.
    void            SetInputWeight(int index, float weight);
    int             GetInputCount() const                   { return static_cast<int>(m_Inputs.size()); }
    Playable*       GetInput(int index) const               { return m_Inputs[index].playable; }
    float           GetInputWeight(int index) const         { return m_Inputs[index].weight; }
    // The weight of an input; -1 for an index beyond the inputs.
    float           GetInputWeightOrInvalid(int index) const;
    int             GetOutputCount() const                  { return static_cast<int>(m_Outputs.size()); }
    Playable*       GetOutput(int index) const              { return m_Outputs[index]; }
    // Empties the input slot, and the output of the playable that fed it; an index beyond the
    // inputs logs "Attempt to disconnect invalid input (<index>)".
    void            DisconnectInput(int index);
    // Disconnects every input and drops the input slots.
    void            ClearInputs();

    // The playable's identity for scripts: a process-wide counter value, given at creation.
    int             GetUniqueID() const                     { return m_UniqueID; }

    // The handle of the script object behind the playable (0: none), owned by the playable from
    // here on; a previous one is released.
    void            SetScriptHandle(uint32_t handle);
    uint32_t        GetScriptHandle() const                 { return m_ScriptHandle; }

private:
    friend bool     ConnectPlayables(Playable* source, Playable* target, int sourceOutputPort, int targetInputPort);
    void            DisconnectOutputs();
    // Undoes SetInputConnection(port): the appended input goes, or the slot gets its old source.
    void            TakeBackInputConnection(int port, int inputCount, Playable* replaced);

    struct Input
    {
        Playable*   playable;
        float       weight;
    };
    std::vector<Input>     m_Inputs;
    std::vector<Playable*> m_Outputs;
    double          m_Time = 0.0;
    int             m_State = 0;
    int             m_UniqueID;
    uint32_t        m_ScriptHandle = 0;
};

// Connects the source's output port to the target's input port: the target side first (skipped
// without a target), then the source side (skipped without a source); false when either refuses.
bool    ConnectPlayables(Playable* source, Playable* target, int sourceOutputPort, int targetInputPort);
// The next value of the process-wide playable counter (atomic; the first is 1).
int     NextPlayableUniqueID();

// The script side of playables, installed by the scripting runtime when it starts (null removes
// it): it hands a visit to the playable's script object and frees the object's handle when the
// playable goes.
class PlayableScripting
{
public:
    virtual ~PlayableScripting() = default;
    // Calls the script's reaction to the visit; false when the playable has no script object,
    // the object has no reaction or the reaction threw.
    virtual bool    ProcessGraphVisit(Playable& playable, double secondValue, void* context, double firstValue,
                                      double thirdValue) = 0;
    virtual void    ReleaseScriptHandle(uint32_t handle) = 0;
};
void                SetPlayableScripting(PlayableScripting* scripting);
PlayableScripting*  GetPlayableScripting();

// The walk's visitor: the walk's context, the playable reached, the one it was reached from
// (null for the root) and the three values. Its result is not used by the walk.
typedef bool (*PlayableVisitor)(void* context, Playable& playable, Playable* parent, double firstValue,
                                double secondValue, double thirdValue);

// Visits root when weight is positive, then each input whose accumulated weight (weight times
// the input's weight) is positive, depth first in input order. A playable reached again through
// a cycle is not visited twice on one path.
void    WalkPlayableGraph(void* context, Playable& root, Playable* parent, double firstValue, double secondValue,
                          double thirdValue, float weight, PlayableVisitor visitor);
