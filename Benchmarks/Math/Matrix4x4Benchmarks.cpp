/*
 * Times 4x4 matrix products and point transforms over arrays of 1,024 elements, setting the
 * one-at-a-time forms against the bulk and SIMD ones. Two generators produce the same inputs on
 * each call, so the variants of an operation work on equal data and their item rates can be
 * compared. Inputs are built before the timed loop, and each pass over the arrays is followed by a
 * memory barrier for the compiler, without which the unread results could be optimized away.
 */
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
const size_t kCount = 1024;

// Each matrix is a translation, rotation and scale derived from its index; index 1000 gives
// translation (1000, -1000, 500) and scale (2, 1, 2). The quaternion's last component is 1 before
// normalizing, so its length cannot be zero.
std::vector<Matrix4x4f> MakeMatrices()
{
    std::vector<Matrix4x4f> matrices(kCount);
    for (size_t i = 0; i < kCount; ++i)
    {
        const float f = float(i);
        const Quaternionf q = Normalize(Quaternionf(std::sin(f), std::cos(f * 0.3f), 0.5f, 1.0f));
        matrices[i].SetTRS(Vector3f(f, -f, 0.5f * f), q, Vector3f(1.0f + 0.001f * f, 1.0f, 2.0f));
    }
    return matrices;
}

std::vector<Vector3f> MakePoints()
{
    std::vector<Vector3f> points(kCount);
    for (size_t i = 0; i < kCount; ++i)
        points[i] = Vector3f(float(i), std::sin(float(i)), -0.25f * float(i));
    return points;
}

// The function under test is a template argument, so the compiler knows the target of the call and
// no run-time function pointer enters the timing.
template<void (*Multiply)(const Matrix4x4f*, const Matrix4x4f*, Matrix4x4f*)>
void BM_Multiply(benchmark::State& state)
{
    const std::vector<Matrix4x4f> a = MakeMatrices();
    std::vector<Matrix4x4f> b = MakeMatrices(), out(kCount);
    for (auto _ : state)
    {
        // b is walked backwards because it holds the same matrices as a: 0 pairs with 1023 and 511
        // with 512, so no matrix is multiplied by itself.
        for (size_t i = 0; i < kCount; ++i)
            Multiply(&a[i], &b[kCount - 1 - i], &out[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kCount));
}
BENCHMARK_TEMPLATE(BM_Multiply, MultiplyMatrices4x4)->Name("Multiply4x4/Scalar");
BENCHMARK_TEMPLATE(BM_Multiply, MultiplyMatrices4x4Simd)->Name("Multiply4x4/Simd");

void BM_MultiplyOperator(benchmark::State& state)
{
    const std::vector<Matrix4x4f> a = MakeMatrices(), b = MakeMatrices();
    std::vector<Matrix4x4f> out(kCount);
    for (auto _ : state)
    {
        for (size_t i = 0; i < kCount; ++i)
        {
            // The operator overwrites its left side, so it works on a copy to leave a unchanged
            // for the next iteration. Both copies are part of the measured time.
            Matrix4x4f product = a[i];
            product *= b[kCount - 1 - i];
            out[i] = product;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kCount));
}
BENCHMARK(BM_MultiplyOperator)->Name("Multiply4x4/OperatorDispatch");

void BM_MultiplyArrays(benchmark::State& state)
{
    const std::vector<Matrix4x4f> a = MakeMatrices(), b = MakeMatrices();
    std::vector<Matrix4x4f> out(kCount);
    const Matrix4x4f base = a[7];
    for (auto _ : state)
    {
        MultiplyMatrixArrays4x4(&base, a.data(), b.data(), out.data(), kCount);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // Counted as two products per element, one with base and one between the arrays, so 1,024
    // elements make 2,048 items and the rate lines up with the single-product benchmarks.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kCount) * 2);
}
BENCHMARK(BM_MultiplyArrays)->Name("MultiplyArrays4x4/Dispatch");

void BM_PointsOneByOne(benchmark::State& state)
{
    // The bulk variant below takes the same matrix and points, so the two differ only in how the
    // points are transformed.
    const Matrix4x4f m = MakeMatrices()[3];
    const std::vector<Vector3f> in = MakePoints();
    std::vector<Vector3f> out(kCount);
    for (auto _ : state)
    {
        for (size_t i = 0; i < kCount; ++i)
            m.MultiplyPoint3(in[i], out[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kCount));
}
BENCHMARK(BM_PointsOneByOne)->Name("TransformPoints/MultiplyPoint3Loop");

void BM_PointsBulk(benchmark::State& state)
{
    const Matrix4x4f m = MakeMatrices()[3];
    const std::vector<Vector3f> in = MakePoints();
    std::vector<Vector3f> out(kCount);
    for (auto _ : state)
    {
        TransformPoints3x4(m, in.data(), out.data(), kCount);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kCount));
}
BENCHMARK(BM_PointsBulk)->Name("TransformPoints/TransformPoints3x4");
}
