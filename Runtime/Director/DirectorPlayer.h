#pragma once

#include "Runtime/BaseClasses/Behaviour.h"

class Playable;

// What a director player owns while it drives a playable: the graph's root (not owned).
class PlayableController
{
public:
    explicit PlayableController(Playable* root) : m_Root(root) {}
    Playable*       GetRoot() const { return m_Root; }

private:
    Playable*       m_Root;
};

// The abstract component that drives a playable graph (class ID 320); the animator is one. It
// starts enabled, in no update manager and without a controller; a derived component's
// constructor runs this one first.
class DirectorPlayer : public Tolva::Behaviour
{
    TOLVA_DECLARE_OBJECT_CLASS(DirectorPlayer, Tolva::Behaviour, 320, kObjectClassAbstract)

    DirectorPlayer(MemLabelId label, ObjectCreationMode mode);

    // Gives it a playable to drive: any controller it has is deleted first.
    virtual void    Play(Playable& playable);
    virtual void    ReleaseController();                        // deletes the controller
    // The per-frame update: walks the graph from its root with ForwardPlayableVisit, weight 1
    // and third value 0.
    virtual void    UpdateGraph(void* context, double firstValue, double secondValue);

    PlayableController* GetPlayableController() const { return m_PlayableController; }

protected:
    ~DirectorPlayer() override;                                 // deletes the controller

private:
    PlayableController* m_PlayableController;
};

// The visitor the director player hands the graph walk: ignores the parent and calls the
// playable's ProcessGraphVisit with (second value, context, first value, third value); its
// result is passed back.
bool    ForwardPlayableVisit(void* context, Playable& playable, Playable* parent, double firstValue, double secondValue,
                             double thirdValue);
