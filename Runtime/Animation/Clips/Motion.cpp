/*
 * Unlinks a motion's users at cleanup, before the base class cleans up.
 */
#include "Runtime/Animation/Clips/Motion.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

void Motion::MainThreadCleanup()
{
    m_UserList.Clear();
    Super::MainThreadCleanup();
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(Motion)
