#pragma once

#include "Runtime/BaseClasses/Behaviour.h"

#include <cstdint>

class Playable;

// What a director player owns while it drives a playable: the graph's root (not owned, may be
// null), the time-update mode it was started with, its own time, and the strong handle of the
// script's custom data for the play (0 for none), which it releases.
class PlayableController
{
public:
    PlayableController(Playable* root, int timeUpdateMode, uint32_t customDataHandle);
    ~PlayableController();

    Playable*       GetRoot() const                 { return m_Root; }
    int             GetTimeUpdateMode() const       { return m_TimeUpdateMode; }
    double          GetTime() const                 { return m_Time; }
    void            SetTime(double time)            { m_Time = time; }
    uint32_t        GetCustomDataHandle() const     { return m_CustomDataHandle; }

private:
    Playable*       m_Root;
    int             m_TimeUpdateMode;
    double          m_Time = 0.0;
    uint32_t        m_CustomDataHandle;
};

// The abstract component that drives a playable graph (class ID 320); the animator is one. It
// starts enabled, in no update manager and without a controller; a derived component's
// constructor runs this one first.
class DirectorPlayer : public Tolva::Behaviour
{
    TOLVA_DECLARE_OBJECT_CLASS(DirectorPlayer, Tolva::Behaviour, 320, kObjectClassAbstract)

    DirectorPlayer(MemLabelId label, ObjectCreationMode mode);

    // How its controllers advance time: stored, handed to the next controller.
    virtual void    SetTimeUpdateMode(int mode)                 { m_TimeUpdateMode = mode; }
    virtual int     GetTimeUpdateMode() const                   { return m_TimeUpdateMode; }
    // The controller's time; nothing without one, 0 then.
    virtual void    SetTime(double time);
    virtual double  GetTime() const;
    // Stops, then drives the playable (null: a controller without a graph) with the script's
    // custom data, whose handle the controller then owns.
    virtual void    Play(Playable* playable, uint32_t customDataHandle);
    virtual void    Stop()                                      { ReleaseController(); }
    void            Play(Playable& playable)                    { Play(&playable, 0); }
    virtual void    ReleaseController();                        // deletes the controller
    // The per-frame update: walks the graph from its root with ForwardPlayableVisit, weight 1
    // and third value 0.
    virtual void    UpdateGraph(void* context, double firstValue, double secondValue);

    PlayableController* GetPlayableController() const { return m_PlayableController; }

protected:
    ~DirectorPlayer() override;                                 // deletes the controller

private:
    PlayableController* m_PlayableController;
    int             m_TimeUpdateMode = 1;
};

// The visitor the director player hands the graph walk: ignores the parent and calls the
// playable's ProcessGraphVisit with (second value, context, first value, third value); its
// result is passed back.
bool    ForwardPlayableVisit(void* context, Playable& playable, Playable* parent, double firstValue, double secondValue,
                             double thirdValue);
