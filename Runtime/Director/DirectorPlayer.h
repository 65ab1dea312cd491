#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Director/DirectorManager.h"

#include <cstdint>

class Playable;
class PlayableController;
struct FrameData;

// A director phase and the callback a player type runs in it for all its bindings.
struct DirectorPhaseCallbackPair
{
    DirectorPhaseCallback   callback;
    int                     phase;
    DirectorWalkingPhaseCallback walking = nullptr;     // the same taking the walks, when it can
};

// The abstract component that plays a graph of playables (class ID 320); the animator is one.
// Playing makes a controller that binds the graph's root to the player and registers with the
// director, which prepares the graph in the controller's update phase and calls the player's
// phase callbacks; the base player's callback (phase 2) processes the graph. It starts enabled,
// in no update manager and without a controller.
class DirectorPlayer : public Tolva::Behaviour
{
    TOLVA_DECLARE_OBJECT_CLASS(DirectorPlayer, Tolva::Behaviour, 320, kObjectClassAbstract)

    DirectorPlayer(MemLabelId label, ObjectCreationMode mode);

    // Lets the director forget the player and destroys the controller.
    void            MainThreadCleanup() override;

    virtual void    GetPhaseCallbacks(dynamic_array<DirectorPhaseCallbackPair>& callbacks) const;
    virtual void    OnGraphTopologyChanged(FrameData&, Playable&, int) {}
    // Whether the prepare walk of the graph bound at root may run in a job beside other players'
    // walks: its playables' PrepareFrame then runs no script and touches nothing but the graph
    // (script playables in it are looked for by the director). A change of the answer is told
    // through DirectorManager::NoteGraphChanged.
    virtual bool    PreparesOffMainThread(const Playable&) const { return false; }
    // A bound root went away: the director has dropped its binding already.
    virtual void    OnRootPlayableDestroyed(const Playable&) {}
    virtual void    SetTimeUpdateMode(int)                      {}
    virtual int     GetTimeUpdateMode() const                   { return 1; }
    // The controller's time; nothing without one, 0 then.
    virtual void    SetTime(double time);
    virtual double  GetTime() const;
    // Stops, then plays the graph of the playable with the script's data for the play (a managed
    // object or null), which the controller holds until it goes.
    virtual void    Play(Playable* playable, void* playerData);
    virtual void    Stop();
    virtual void    ApplyUpdatePhase();

    PlayableController* GetPlayableController() const { return m_PlayableController; }

    // The base player's phase-2 callback: a process walk of each binding's graph.
    static void     ProcessPhase(dynamic_array<BindingRecord>& records);

protected:
    ~DirectorPlayer() override;

private:
    PlayableController* m_PlayableController;
};
