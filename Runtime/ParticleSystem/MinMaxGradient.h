#pragma once

// A particle colour: one colour, a gradient over normalised time, or a random blend between two
// colours or two gradients.

#include "Runtime/Math/Gradient.h"

#include <cstdint>

enum MinMaxGradientState
{
    kGradientStateColor = 0,            // maxColor
    kGradientStateGradient = 1,         // maxGradient(t)
    kGradientStateRandomColors = 2,     // minColor towards maxColor by the random byte
    kGradientStateRandomGradients = 3,  // minGradient(t) towards maxGradient(t) by the random byte
};

struct MinMaxGradient
{
    Gradient    maxGradient;
    Gradient    minGradient;
    ColorRGBA32 minColor;
    ColorRGBA32 maxColor;
    int16_t     minMaxState;

    MinMaxGradient();                   // opaque white colour, default gradients

    static const char* GetTypeString() { return "MinMaxGradient"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);   // "maxGradient", "minGradient", "minColor", "maxColor", "minMaxState"
};

// Per channel min + floor((max - min) * k / 256): k 0 gives min, 255 stops short of max.
ColorRGBA32 BlendColors(ColorRGBA32 minColor, ColorRGBA32 maxColor, uint32_t k);
// The colour at normalised time t with random byte k (0..255), by the mode.
ColorRGBA32 EvaluateMinMaxGradient(const MinMaxGradient& gradient, float t, uint32_t k);

template<class TransferFunction>
void MinMaxGradient::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(maxGradient, "maxGradient");
    transfer.Transfer(minGradient, "minGradient");
    transfer.Transfer(minColor, "minColor");
    transfer.Transfer(maxColor, "maxColor");
    transfer.Transfer(minMaxState, "minMaxState");
    transfer.Align();
}
