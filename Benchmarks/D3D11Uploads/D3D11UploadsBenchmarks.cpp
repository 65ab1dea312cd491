// 256 uploads of 256 x 256 RGBA pixels (256 KiB each) into one texture of the software Direct3D 11
// runtime: through the device's texture upload (pixels already in the texture's layout go into its
// level with UpdateSubresource), against copying them straight into the runtime's texture memory with memcpy,
// the least any upload must do. Compare the bytes per second of the two rows; the device's goal
// is at least half of memcpy's.

#include "External/D3D11/D3D11.h"
#include "External/D3D11/SoftwareDeviceRecord.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/d3d11/CreateD3D11GfxDevice.h"
#include "Runtime/GfxDevice/d3d11/D3D11Context.h"
#include "Runtime/GfxDevice/d3d11/D3D11GfxDevice.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
const int kUploads = 256;
const int kSide = 256;
const int kBytes = kSide * kSide * 4;

std::vector<uint8_t> Pixels()
{
    std::vector<uint8_t> pixels(kBytes);
    for (int i = 0; i < kBytes; ++i)
        pixels[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 7);
    return pixels;
}

void BM_UploadThroughTheDevice(benchmark::State& state)
{
    TextureIdMap::Initialize();
    D3D11GfxDevice* device = static_cast<D3D11GfxDevice*>(CreateD3D11GfxDeviceImpl());
    const std::vector<uint8_t> pixels = Pixels();
    for (auto _ : state)
    {
        for (int upload = 0; upload < kUploads; ++upload)
            device->UploadTexture2D(1, kTexDim2D, pixels.data(), kBytes, kSide, kSide, 4, 1, 0, 0, 0);
        benchmark::DoNotOptimize(GetSoftwareTextureBytes(device->GetTextures().GetTexture(1)->resource, 0)->data());
    }
    state.SetBytesProcessed(state.iterations() * kUploads * static_cast<int64_t>(kBytes));
    TOLVA_DELETE(device, kMemGfxDevice);
    TextureIdMap::Uninitialize();
}
BENCHMARK(BM_UploadThroughTheDevice)->Unit(benchmark::kMillisecond);

void BM_MemcpyIntoTheRuntimesMemory(benchmark::State& state)
{
    D3D11GfxDevice* device = static_cast<D3D11GfxDevice*>(CreateD3D11GfxDeviceImpl());
    const D3D11_TEXTURE2D_DESC desc = {kSide, kSide, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0, 0};
    ID3D11Texture2D* texture = nullptr;
    GetD3D11Device()->CreateTexture2D(&desc, nullptr, &texture);
    uint8_t* memory = const_cast<uint8_t*>(GetSoftwareTextureBytes(texture, 0)->data());
    const std::vector<uint8_t> pixels = Pixels();
    for (auto _ : state)
    {
        for (int upload = 0; upload < kUploads; ++upload)
        {
            std::memcpy(memory, pixels.data(), kBytes);
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(state.iterations() * kUploads * static_cast<int64_t>(kBytes));
    texture->Release();
    TOLVA_DELETE(device, kMemGfxDevice);
}
BENCHMARK(BM_MemcpyIntoTheRuntimesMemory)->Unit(benchmark::kMillisecond);
}
