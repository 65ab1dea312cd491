#pragma once

// How an order-2 spherical-harmonics probe is stored: a "SphericalHarmonicsL2" node of 27 floats
// "sh[ 0]" .. "sh[26]" (two-character index, a blank before single digits), red, green, blue.

#include "Runtime/Math/SphericalHarmonics.h"

struct StoredSphericalHarmonics
{
    SphericalHarmonicsL2 probe;

    static const char* GetTypeString()      { return "SphericalHarmonicsL2"; }
    static bool MightContainPPtr()          { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[SphericalHarmonicsL2::kFloats] = {
            "sh[ 0]", "sh[ 1]", "sh[ 2]", "sh[ 3]", "sh[ 4]", "sh[ 5]", "sh[ 6]", "sh[ 7]", "sh[ 8]",
            "sh[ 9]", "sh[10]", "sh[11]", "sh[12]", "sh[13]", "sh[14]", "sh[15]", "sh[16]", "sh[17]",
            "sh[18]", "sh[19]", "sh[20]", "sh[21]", "sh[22]", "sh[23]", "sh[24]", "sh[25]", "sh[26]"};
        for (int i = 0; i < SphericalHarmonicsL2::kFloats; ++i)
            transfer.Transfer(probe.sh[i], kNames[i]);
    }
};
