#pragma once

// A node of a playable graph: numbered input slots, each a weight and the playable feeding it,
// and output slots naming the playable (or the player) it feeds. The graph stays a tree with
// both ends of every link recorded, so a playable that goes unlinks itself from its neighbours
// and a connection that would close a cycle is refused. A playable made by a script holds its
// script object through a strong handle and reaches the object's callbacks ("PrepareFrame",
// "ProcessFrame", "OnSetTime", "OnSetPlayState") through the director's method table. Main thread
// only, but for the prepare traversal of script-free graphs, which only reads.
//
// The input slots of a playable with few inputs lie inside the playable, next to what a walk
// over the tree reads with them (identity, play state, kind), so following a link costs one
// load; a playable with more inputs keeps them in its pooled connections record, which also
// holds the output slots.

#include "Runtime/Director/PlayableConnections.h"

#include <cstdint>

class DirectorPlayer;
struct FrameData;

class Playable
{
public:
    // A native playable: play state 1, one empty output slot, no script object.
    Playable();
    // A script's playable: as above, holding the object by a strong handle, with the callbacks
    // of its class; queued for the director's list of live playables. Null makes a native one.
    explicit Playable(void* scriptObject);
    Playable(const Playable&) = delete;
    Playable& operator=(const Playable&) = delete;
    // Unlinks both sides of every link, lets the players bound to it forget it and gives its
    // connections record back.
    virtual ~Playable();

    virtual bool    CanPrepareOffMainThread() const     { return m_ScriptMethodIndex < 1; }
    // The script's "PrepareFrame", if its class has one; a native playable's does nothing.
    virtual void    PrepareFrame(const FrameData& frame, Playable*)
    {
        if (m_ScriptMethodIndex >= 1)
            PrepareScriptFrame(frame);
    }
    // Passes the time on to every connected input, after the script's "OnSetTime".
    virtual void    SetTime(double time);
    virtual double  GetTime() const                     { return 0.0; }
    // Stores the state and passes it on to every connected input, after "OnSetPlayState".
    virtual void    SetPlayState(int state);
    virtual int     GetPlayState() const                { return m_PlayState; }
    virtual void    NotifyInputs(int a, int b, int c);
    virtual void    ProcessFrame(int outputPort, const FrameData& frame, DirectorPlayer* player, void* reserved);
    virtual void    ReleaseScriptObject();
    // -1 appends an input of weight 1; a port of an existing slot replaces its link (not a slot
    // bound to a player); false otherwise.
    virtual bool    SetInputConnection(Playable* source, int port);
    // -1 is port 0; an existing slot that is empty (or bound to a player) takes the link.
    virtual bool    SetOutputConnection(Playable* target, int port);

    // Makes source feed target's input port (-1 appends) through source's output port (-1 is 0).
    // target may be kPlayerSentinel (the source becomes bound to a player) or null (only the source
    // side is set). A refusal of either side changes nothing; a link that would make target feed
    // itself through its inputs is refused with an error.
    static bool     Connect(Playable* source, Playable* target, int sourceOutputPort, int targetInputPort);
    // Empties the input slot (its weight and the slot stay) and the source's output that named
    // this playable; "Attempt to disconnect invalid input (%d)" for a slot beyond the inputs.
    static void     Disconnect(Playable* playable, int inputPort);
    // Disconnects every input and leaves no input slots; the outputs stay.
    void            ClearInputs();

    // Ignored for an index beyond the inputs or a negative weight.
    void            SetInputWeight(int index, float weight)
    {
        if (index >= 0 && index < m_InputCount && weight >= 0.0f)
            m_Inputs[index].weight = weight;
    }
    // -1 for an index beyond the inputs.
    float           GetInputWeight(int index) const
    {
        return index >= 0 && index < m_InputCount ? m_Inputs[index].weight : -1.0f;
    }
    int             GetInputCount() const               { return m_InputCount; }
    int             GetOutputCount() const              { return static_cast<int>(m_Connections->outputs.size()); }
    // The links of the slots; null beyond them (the output link may be kPlayerSentinel).
    Playable*       GetInput(int index) const
    {
        if (index < 0 || index >= m_InputCount)
            return nullptr;
        Playable* link = m_Inputs[index].playable;
        return IsPlayableLink(link) ? link : nullptr;
    }
    // Slot index of the inputs, below GetInputCount.
    const PlayableSlot& GetInputSlot(int index) const   { return m_Inputs[index]; }
    Playable*       GetOutput(int index) const;
    // The pool bucket of the connections record.
    int             GetConnectionsBucket() const        { return m_Connections->bucket; }

    // The identity scripts see and topology hashes use: never 0, never shared.
    uint32_t        GetUniqueID() const                 { return m_UniqueID; }
    uint32_t        GetScriptHandle() const             { return m_ScriptHandle; }
    int16_t         GetScriptMethodIndex() const        { return m_ScriptMethodIndex; }
    // The script object of a playable, null for null and for kPlayerSentinel.
    static void*    GetScriptObject(const Playable* playable);
    // False when its destruction was scheduled already.
    bool            MarkDestroyScheduled();
    // A controller bound it as a root: when it goes, the director forgets its bindings.
    void            MarkBoundAsRoot()                   { m_BoundAsRoot = true; }
    bool            IsBoundAsRoot() const               { return m_BoundAsRoot; }
    // The family a subclass belongs to (0 for none), so that walks over a tree tell their own
    // nodes apart without run-time type queries.
    uint8_t         GetKind() const                     { return m_Kind; }

protected:
    void            SetKind(uint8_t kind)               { m_Kind = kind; }

private:
    friend class DirectorManager;

    // As many inputs as a bucket-0 record holds before it grows.
    enum { kInlineInputCapacity = 3 };

    // Appends through the record's growth rule: past the inline slots the inputs move into a
    // record of the next bucket.
    void            AppendInput(const PlayableSlot& slot);
    void            PrepareScriptFrame(const FrameData& frame);
    void            RemoveLastInput();
    void            UnlinkOutputsFrom(const Playable* source);
    bool            FeedsFromSubtree(const Playable* candidate) const;

    // What a walk reads first, together.
    PlayableSlot*   m_Inputs;           // m_InlineInputs, or the record's array once they spilled
    int32_t         m_InputCount = 0;
    int             m_PlayState = 1;
    uint32_t        m_UniqueID;
    int16_t         m_ScriptMethodIndex = -1;
    uint8_t         m_Kind = 0;
    bool            m_DestroyScheduled = false;
    PlayableSlot    m_InlineInputs[kInlineInputCapacity];

    PlayableConnections* m_Connections;
    uint32_t        m_ScriptHandle = 0;
    int32_t         m_LiveAt = -1;      // the director's: the index in its live script playables, -1 in none
    bool            m_BoundAsRoot = false;
};
