#pragma once

// One named input of cluster input: where its value comes from and its current value.

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/TolvaString.h"

#include <cstdint>

enum ClusterInputType
{
    kButton = 0,
    kAxis = 1,
    kTracker = 2,
    kCustom = 3,
    kClusterInputTypeCount
};

// "button", "axis", "tracker", "custom"; "" for a value outside the types.
const char* GetClusterInputKindName(int type);

struct ClusterInput
{
    TolvaStr m_Name;                // unique within the manager
    TolvaStr m_DeviceName;          // the device's name on its server
    TolvaStr m_ServerUrl;           // the device server's address
    bool m_ButtonState = false;
    float m_AxisValue = 0.0f;
    Vector3f m_TrackerPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Quaternionf m_TrackerRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    int m_Type = kButton;
    int m_Index = 0;                // button number, analog channel or tracker sensor
    TolvaStr m_DeviceKey;           // kind name and device name, made when the key is rebuilt
    bool m_RebuildKey = true;

    static const char* GetTypeString() { return "ClusterInput"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_DeviceName, "m_DeviceName");
        transfer.Transfer(m_ServerUrl, "m_ServerUrl");
        transfer.Transfer(m_Index, "m_Index");
        transfer.Transfer(m_Type, "m_Type");
    }
};
