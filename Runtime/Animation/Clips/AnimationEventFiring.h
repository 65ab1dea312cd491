#pragma once

// Animation events reaching scripts: an event calls the method it names on every script component
// of the game object that has one, with the argument the method takes (none, the event's string,
// float, int or object, or the event itself). Main thread only.

#include "Runtime/Scripting/ScriptingApi.h"

#include <cstdint>

struct AnimationEvent;
namespace Tolva { class Component; }

// Who sent a managed event (its "m_Source").
enum AnimationEventSource
{
    kAnimationEventFromNoSender = 0,
    kAnimationEventFromState = 1,
    kAnimationEventFromAnimator = 2,
};

// A new managed event of the event's stored fields.
ScriptingObjectPtr  AnimationEventToManaged(const AnimationEvent& event, int32_t source);
// Nothing when the sender's game object is inactive; whether a script received it. A receiver
// whose parameter the event cannot fill is reported once per call.
bool                FireAnimationEvent(const AnimationEvent& event, Tolva::Component& sender);
