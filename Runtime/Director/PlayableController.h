#pragma once

// The clock and bindings of one played graph: each binding ties a root playable to a player and
// one of its output ports, with the graph's shape hash taken when it was bound. A controller is
// registered with the director, which advances it and prepares its graphs; once destroyed it is
// removed and freed at the start of the next director phase.

#include "Runtime/Director/BindingRecord.h"
#include "Runtime/Director/FrameData.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class DirectorPlayer;
class Playable;

class PlayableController
{
public:
    enum TimeUpdateMode
    {
        kScaledTime = 0,
        kGameTime = 1,
        kUnscaledTime = 2,
        kManualTime = 3,        // the director does not drive it
    };

    PlayableController();
    ~PlayableController();

    // Binds the playable's output to the player (a failure is logged and the binding goes on),
    // then prepares its graph once; a null playable or player is refused with an error.
    void    Bind(Playable* playable, DirectorPlayer* player, int outputPort, void* playerData);
    // Once: hands the player data to the frame and registers with the director (not in mode 3).
    void    Register();
    // Marks it destroyed and queues its removal; the director frees it.
    void    Destroy();
    void    SetTimeUpdateMode(int mode);
    int     GetTimeUpdateMode() const               { return m_TimeUpdateMode; }
    // Ignored once registered.
    void    SetUpdatePhase(int phase);
    int     GetUpdatePhase() const                  { return m_UpdatePhase; }
    void    SetTime(double seconds)                 { m_FrameData.time = seconds; }
    double  GetTime() const                         { return m_FrameData.time; }
    void    AdvanceTime(double delta, float timeScale);
    // The hash of a prepare walk from the root (which prepares every playable it reaches).
    uint64_t ComputeTopologyHash(Playable& root);
    // Drops the bindings of the root; true when it had one.
    bool    RemoveBindingsOf(const Playable& root);

    int             GetBindingCount() const         { return static_cast<int>(m_Bindings.size()); }
    DirectorPlayer* GetPlayer(int binding) const    { return m_Bindings[binding].player; }
    Playable*       GetRoot(int binding) const      { return m_Bindings[binding].root; }
    int             GetOutputPort(int binding) const { return m_Bindings[binding].outputPort; }
    uint64_t        GetTopologyHash(int binding) const { return m_Bindings[binding].topologyHash; }
    FrameData&      GetFrameData()                  { return m_FrameData; }
    const FrameData& GetFrameData() const           { return m_FrameData; }
    bool            IsRegistered() const            { return m_Registered; }
    bool            IsDestroyed() const             { return m_Destroyed; }

private:
    friend class DirectorManager;

    // One binding: its player, root and output port, and the graph's shape hash at binding.
    struct Binding
    {
        DirectorPlayer* player;
        Playable*       root;
        uint64_t        topologyHash;
        int32_t         outputPort;
    };

    int             m_TimeUpdateMode = kScaledTime;
    dynamic_array<Binding> m_Bindings;
    FrameData       m_FrameData;
    int             m_UpdatePhase = 2;
    bool            m_Registered = false;
    bool            m_Destroyed = false;
    uint32_t        m_PlayerDataHandle = 0;

    // A root or a player a binding named.
    struct Name
    {
        const void* address;
        bool        isPlayer;
    };

    // The director's: the controller's index in its list of every controller and in the list of
    // frame-time or fixed-time controllers it advances (-1 in none), the roots and players its
    // bindings named since it was made (each once, until the root goes or the controller does),
    // and the places of its binding records, by their place field.
    uint32_t        m_TrackedAt = 0;
    int32_t         m_ListedAt = -1;
    bool            m_ListedFixedTime = false;
    dynamic_array<Name> m_Names;
    dynamic_array<BindingRecordPlace> m_RecordPlaces;
};
