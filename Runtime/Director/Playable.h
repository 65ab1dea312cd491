#pragma once

#include <vector>

// A node of a playable graph: the playables it is fed from (its inputs), each with a weight. A
// graph walk visits every playable reached with a positive accumulated weight and hands it the
// walk's three frame values. The playable's own reaction (ProcessGraphVisit) goes to its script
// through the managed callback the scripting runtime installs.
class Playable
{
public:
    virtual ~Playable() = default;

    // Called by the walk's visitor with the values in this order: (second, context, first,
    // third). The base hands them to the playable's script; false when no script callback is
    // installed.
    virtual bool    ProcessGraphVisit(double secondValue, void* context, double firstValue, double thirdValue);

    void            AddInput(Playable* input, float weight);    // not owned
    void            SetInputWeight(int index, float weight);
    int             GetInputCount() const                   { return static_cast<int>(m_Inputs.size()); }
    Playable*       GetInput(int index) const               { return m_Inputs[index].playable; }
    float           GetInputWeight(int index) const         { return m_Inputs[index].weight; }

private:
    struct Input
    {
        Playable*   playable;
        float       weight;
    };
    std::vector<Input> m_Inputs;
};

// The script side of ProcessGraphVisit, installed by the scripting runtime; null removes it.
typedef bool (*PlayableScriptCallback)(Playable& playable, double secondValue, void* context, double firstValue,
                                       double thirdValue);
void    SetPlayableScriptCallback(PlayableScriptCallback callback);

// The walk's visitor: the walk's context, the playable reached, the one it was reached from
// (null for the root) and the three values. Its result is not used by the walk.
typedef bool (*PlayableVisitor)(void* context, Playable& playable, Playable* parent, double firstValue,
                                double secondValue, double thirdValue);

// Visits root when weight is positive, then each input whose accumulated weight (weight times
// the input's weight) is positive, depth first in input order. A playable reached again through
// a cycle is not visited twice on one path.
void    WalkPlayableGraph(void* context, Playable& root, Playable* parent, double firstValue, double secondValue,
                          double thirdValue, float weight, PlayableVisitor visitor);
