#pragma once

// A depth-first walk of a playable graph from a root: each playable reached with a positive
// accumulated weight gets the visit, and the walk hashes the graph's shape (which playable sits
// in which input slot) and learns whether every playable can be prepared off the main thread.

#include <cstdint>

class DirectorPlayer;
class Playable;
struct FrameData;

class PlayableTraverser
{
public:
    typedef void (*VisitFunc)(FrameData& frame, Playable& playable, Playable* parent, DirectorPlayer* player, int outputPort);

    explicit PlayableTraverser(VisitFunc visit) : m_Visit(visit) {}

    // A null parent starts a new walk (hash 0, all script-free).
    void        Visit(FrameData& frame, Playable* playable, Playable* parent, DirectorPlayer* player, int outputPort,
                      float weight);

    uint64_t    GetHash() const             { return m_Hash; }
    bool        IsAllScriptFree() const     { return m_AllScriptFree; }

    // The callback of the process walk the director makes.
    static void ProcessVisit(FrameData& frame, Playable& playable, Playable* parent, DirectorPlayer* player, int outputPort);

private:
    VisitFunc   m_Visit;
    bool        m_AllScriptFree = true;
    uint64_t    m_Hash = 0;
};

// The hash and script-free result of a prepare walk from the root: the walk of a traverser whose
// visit prepares the playable, which also descends into the inputs of weight 0 that play (for the
// hash), though their accumulated weight keeps them from being prepared.
struct PrepareResult
{
    uint64_t    hash;
    bool        allScriptFree;
};
PrepareResult PrepareGraph(FrameData& frame, Playable& root);
