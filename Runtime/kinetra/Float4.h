#pragma once

#include "Runtime/Serialize/SerializeTraits.h"

namespace kinetra
{
// Four floats in one 16-byte aligned SIMD lane set; a position or direction keeps w = 0.
struct alignas(16) float4
{
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;

    float4() = default;
    float4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    explicit float4(float all) : x(all), y(all), z(all), w(all) {}

    static const char* GetTypeString()          { return "float4"; }
    static constexpr bool kBlobPlain = true;
    static bool AllowTransferOptimization()     { return true; }     // stored as its 16 bytes
    static bool MightContainPPtr()              { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
};

// A rigid transform with scale: translation t (w = 0), rotation quaternion q (x, y, z, w with w
// the real part) and scale s (w = 1). Default state: the identity.
struct alignas(16) xform
{
    float4 t = float4(0.0f, 0.0f, 0.0f, 0.0f);
    float4 q = float4(0.0f, 0.0f, 0.0f, 1.0f);
    float4 s = float4(1.0f, 1.0f, 1.0f, 1.0f);

    xform() = default;
    xform(const float4& t_, const float4& q_, const float4& s_) : t(t_), q(q_), s(s_) {}

    static const char* GetTypeString()          { return "xform"; }
    static constexpr bool kBlobPlain = true;
    static bool MightContainPPtr()              { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(t, "t");
        transfer.Transfer(q, "q");
        transfer.Transfer(s, "s");
    }
};

static_assert(sizeof(float4) == 16 && alignof(float4) == 16, "float4 is one SIMD register");
static_assert(sizeof(xform) == 48 && alignof(xform) == 16, "xform is three float4");
}
