/*
 * Turns real frames into the magnitudes of their frequency bins: the frames are weighed by a
 * window, transformed in place, and the lower half of the bins is divided by the sum of the
 * weights. That division keeps a steady level reading the same whichever window is chosen.
 */
#include "External/FMOD/Spectrum.h"

#include <cmath>
#include <complex>
#include <utility>
#include <vector>

namespace FMOD
{
namespace
{
const double kSpectrumPi = 3.14159265358979323846;

double Window(FMOD_DSP_FFT_WINDOW window, int n, int size)
{
    // Both ends are included, x running from 0 to 1, so the windows are symmetric.
    const double x = size > 1 ? double(n) / double(size - 1) : 0.0;
    const double c = std::cos(2.0 * kSpectrumPi * x);
    switch (window)
    {
        case FMOD_DSP_FFT_WINDOW_TRIANGLE: return 1.0 - std::fabs(2.0 * x - 1.0);
        case FMOD_DSP_FFT_WINDOW_HAMMING: return 0.54 - 0.46 * c;
        case FMOD_DSP_FFT_WINDOW_HANNING: return 0.5 - 0.5 * c;
        case FMOD_DSP_FFT_WINDOW_BLACKMAN: return 0.42 - 0.5 * c + 0.08 * std::cos(4.0 * kSpectrumPi * x);
        case FMOD_DSP_FFT_WINDOW_BLACKMANHARRIS:
            return 0.35875 - 0.48829 * c + 0.14128 * std::cos(4.0 * kSpectrumPi * x) - 0.01168 * std::cos(6.0 * kSpectrumPi * x);
        default: return 1.0;
    }
}

// In-place radix-2 transform; size a power of two.
void Transform(std::vector<std::complex<double>>& values)
{
    const size_t size = values.size();
    // Reorders the values by reversed index bits, as the passes below need. j counts from its top
    // bit down: for size 8 it goes 4, 2, 6, 1, 5, 3, 7. Swapping only when i < j keeps a pair from
    // being swapped back.
    for (size_t i = 1, j = 0; i < size; ++i)
    {
        size_t bit = size >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(values[i], values[j]);
    }
    for (size_t length = 2; length <= size; length <<= 1)
    {
        const std::complex<double> step = std::polar(1.0, -2.0 * kSpectrumPi / double(length));
        for (size_t start = 0; start < size; start += length)
        {
            std::complex<double> turn(1.0, 0.0);
            for (size_t k = 0; k < length / 2; ++k)
            {
                const std::complex<double> even = values[start + k];
                const std::complex<double> odd = values[start + k + length / 2] * turn;
                values[start + k] = even + odd;
                values[start + k + length / 2] = even - odd;
                turn *= step;
            }
        }
    }
}
}

void MagnitudeSpectrum(const float* frames, int count, FMOD_DSP_FFT_WINDOW window, float* magnitudes)
{
    const int size = 2 * count;
    std::vector<std::complex<double>> values(static_cast<size_t>(size));
    double weight = 0.0;
    for (int n = 0; n < size; ++n)
    {
        const double w = Window(window, n, size);
        weight += w;
        values[size_t(n)] = std::complex<double>(frames[n] * w, 0.0);
    }
    Transform(values);
    // A real sine splits evenly between bin k and its mirror at size - k, so bins above 0 are
    // doubled. Two frames under the triangle window both weigh 0, and the weight test then gives 0
    // instead of dividing by it.
    for (int k = 0; k < count; ++k)
        magnitudes[k] = weight > 0.0 ? float(std::abs(values[size_t(k)]) * (k == 0 ? 1.0 : 2.0) / weight) : 0.0f;
}
}
