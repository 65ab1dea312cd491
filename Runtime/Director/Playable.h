#pragma once

#include <cstdint>
#include <vector>

// A node of a playable graph: the playables it is fed from (its inputs), each with a weight. A
// graph walk visits every playable reached with a positive accumulated weight and hands it the
// walk's three frame values. The playable's own reaction (ProcessGraphVisit) goes to its script
// object through the playable scripting the scripting runtime installs.
class Playable
{
public:
    Playable() = default;
    Playable(const Playable&) = delete;
    Playable& operator=(const Playable&) = delete;
    virtual ~Playable();                    // releases the script object's handle

    // Called by the walk's visitor with the values in this order: (second, context, first,
    // third). The base hands them to the playable's script; false when it has none or no
    // scripting is installed.
    virtual bool    ProcessGraphVisit(double secondValue, void* context, double firstValue, double thirdValue);

    void            AddInput(Playable* input, float weight);    // not owned
    void            SetInputWeight(int index, float weight);
    int             GetInputCount() const                   { return static_cast<int>(m_Inputs.size()); }
    Playable*       GetInput(int index) const               { return m_Inputs[index].playable; }
    float           GetInputWeight(int index) const         { return m_Inputs[index].weight; }

    // The handle of the script object behind the playable (0: none), owned by the playable from
    // here on; a previous one is released.
    void            SetScriptHandle(uint32_t handle);
    uint32_t        GetScriptHandle() const                 { return m_ScriptHandle; }

private:
    struct Input
    {
        Playable*   playable;
        float       weight;
    };
    std::vector<Input> m_Inputs;
    uint32_t        m_ScriptHandle = 0;
};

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
