#pragma once

// A marker at a time of a clip that names a script method, with the arguments that method may
// take: a string, a float, an int (or enum) and an object.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/TolvaString.h"

struct AnimationEvent
{
    float           time = 0.0f;                    // seconds in the clip
    TolvaStr        functionName;
    TolvaStr        data;                           // the string argument
    PPtr<Object>    objectReferenceParameter;
    float           floatParameter = 0.0f;
    int32_t         intParameter = 0;
    int32_t         messageOptions = 0;             // stored and handed to scripts

    static const char* GetTypeString()              { return "AnimationEvent"; }
    static bool MightContainPPtr()                  { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(functionName, "functionName");
        transfer.Transfer(data, "data");
        transfer.Transfer(objectReferenceParameter, "objectReferenceParameter");
        transfer.Transfer(floatParameter, "floatParameter");
        transfer.Transfer(intParameter, "intParameter");
        transfer.Transfer(messageOptions, "messageOptions");
    }
};
