/*
 * Builds the simulated adapters and holds the one machine the process uses. Named profiles start
 * from the default adapter and change a few fields, so an edit to the default reaches them too.
 * The first read picks a profile from an environment variable unless a machine was set before it;
 * the choice then stays until another is set. A mutex covers choosing and replacing, but readers
 * get a reference to the shared object, so a machine has to be set before anyone keeps that
 * reference.
 */
#include "External/D3D9/SoftwareD3D9Machine.h"

#include "Runtime/Logging/LogAssert.h"

#include <cstdlib>
#include <mutex>

namespace
{
std::mutex gMachineMutex;
bool gMachineChosen = false;
SoftwareD3D9Machine gMachine;

void AddFormats(SoftwareD3D9AdapterProfile& profile, DWORD usage, D3DRESOURCETYPE type,
                std::initializer_list<D3DFORMAT> formats)
{
    // Adds one entry per format under the same usage mask; a format can appear again under another
    // usage or resource type.
    for (D3DFORMAT format : formats)
        profile.formats.push_back({format, usage, type});
}

SoftwareD3D9AdapterProfile PreGeForce6(DWORD driverLow)
{
    // Just the description, shader versions and driver build differ; formats, modes and the other
    // caps stay those of the default adapter. With model 2.0 here, 3.0 bytecode is refused at
    // shader creation.
    SoftwareD3D9AdapterProfile profile = MakeDefaultD3D9AdapterProfile();
    profile.description = "NVIDIA GeForce FX 5200";
    profile.caps.PixelShaderVersion = D3DShaderVersion(2, 0);
    profile.caps.VertexShaderVersion = D3DVertexShaderVersion(2, 0);
    profile.driverVersionLow = driverLow;
    return profile;
}
}

SoftwareD3D9AdapterProfile MakeDefaultD3D9AdapterProfile()
{
    // The caps start zeroed, so a capability not set below reads as unsupported.
    SoftwareD3D9AdapterProfile profile;
    D3DCAPS9& caps = profile.caps;
    caps.DeviceType = D3DDEVTYPE_HAL;
    caps.Caps2 = D3DCAPS2_CANAUTOGENMIPMAP;
    caps.PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_TWO;
    caps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    caps.PrimitiveMiscCaps = D3DPMISCCAPS_COLORWRITEENABLE | D3DPMISCCAPS_BLENDOP | D3DPMISCCAPS_INDEPENDENTWRITEMASKS |
                             D3DPMISCCAPS_SEPARATEALPHABLEND | D3DPMISCCAPS_MRTINDEPENDENTBITDEPTHS |
                             D3DPMISCCAPS_MRTPOSTPIXELSHADERBLENDING;
    caps.RasterCaps = D3DPRASTERCAPS_MIPMAPLODBIAS | D3DPRASTERCAPS_ANISOTROPY | D3DPRASTERCAPS_SCISSORTEST |
                      D3DPRASTERCAPS_SLOPESCALEDEPTHBIAS | D3DPRASTERCAPS_DEPTHBIAS;
    caps.SrcBlendCaps = D3DPBLENDCAPS_SRCCOLOR | D3DPBLENDCAPS_DESTCOLOR;
    caps.DestBlendCaps = D3DPBLENDCAPS_SRCCOLOR | D3DPBLENDCAPS_DESTCOLOR;
    caps.TextureCaps =
        D3DPTEXTURECAPS_VOLUMEMAP | D3DPTEXTURECAPS_MIPMAP | D3DPTEXTURECAPS_MIPCUBEMAP | D3DPTEXTURECAPS_MIPVOLUMEMAP;
    caps.MaxTextureWidth = 8192;
    caps.MaxTextureHeight = 8192;
    caps.MaxAnisotropy = 16;
    caps.StencilCaps = D3DSTENCILCAPS_TWOSIDED;
    caps.MaxSimultaneousTextures = 8;
    caps.VertexShaderVersion = D3DVertexShaderVersion(3, 0);
    caps.PixelShaderVersion = D3DShaderVersion(3, 0);
    caps.NumSimultaneousRTs = 4;
    caps.DeclTypes = D3DDTCAPS_FLOAT16_2 | D3DDTCAPS_FLOAT16_4;

    AddFormats(profile, 0, D3DRTYPE_TEXTURE,
               {D3DFMT_A8, D3DFMT_A4R4G4B4, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_A32B32G32R32F, D3DFMT_R5G6B5,
                D3DFMT_L16, D3DFMT_DXT1, D3DFMT_DXT3, D3DFMT_DXT5, D3DFMT_R16F, D3DFMT_G16R16F, D3DFMT_A16B16G16R16F,
                D3DFMT_R32F, D3DFMT_G32R32F, D3DFMT_L8, D3DFMT_A8L8, D3DFMT_A1R5G5B5});
    // Both sRGB bits share an entry, so a query for reading, writing or both matches it.
    AddFormats(profile, D3DUSAGE_QUERY_SRGBREAD | D3DUSAGE_QUERY_SRGBWRITE, D3DRTYPE_TEXTURE,
               {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_DXT1, D3DFMT_DXT3, D3DFMT_DXT5});
    AddFormats(profile, D3DUSAGE_QUERY_VERTEXTEXTURE, D3DRTYPE_TEXTURE, {D3DFMT_R16F, D3DFMT_R32F});
    AddFormats(profile, D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE,
               {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R32F, D3DFMT_A16B16G16R16F, D3DFMT_R5G6B5, D3DFMT_A4R4G4B4,
                D3DFMT_A1R5G5B5, D3DFMT_A2R10G10B10, D3DFMT_A16B16G16R16, D3DFMT_A32B32G32R32F, D3DFMT_G32R32F,
                D3DFMT_G16R16F, D3DFMT_R16F, D3DFMT_L8});
    // X1R5G5B5 and kD3DFormatNULL are render targets as plain surfaces but not as textures.
    AddFormats(profile, D3DUSAGE_RENDERTARGET, D3DRTYPE_SURFACE,
               {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5, kD3DFormatNULL});
    AddFormats(profile, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, {D3DFMT_D16, D3DFMT_D24S8, D3DFMT_D24X8});
    AddFormats(profile, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_TEXTURE, {D3DFMT_D16, kD3DFormatINTZ});

    // The first entry is the current desktop mode, so 1024x768 goes in ahead of the smaller sizes.
    profile.modes.push_back({1024, 768, 60, D3DFMT_X8R8G8B8});
    for (const D3DDISPLAYMODE& mode : {D3DDISPLAYMODE{640, 480, 60, D3DFMT_X8R8G8B8},
                                       D3DDISPLAYMODE{800, 600, 60, D3DFMT_X8R8G8B8},
                                       D3DDISPLAYMODE{1280, 720, 60, D3DFMT_X8R8G8B8},
                                       D3DDISPLAYMODE{1920, 1080, 60, D3DFMT_X8R8G8B8},
                                       D3DDISPLAYMODE{1024, 768, 60, D3DFMT_R5G6B5}})
        profile.modes.push_back(mode);
    return profile;
}

bool GetSoftwareD3D9MachineProfile(const std::string& name, SoftwareD3D9Machine& machine)
{
    // Clears what the caller passed in, so no adapter or loss script of an earlier profile
    // remains. An unknown name therefore leaves a machine with no adapters.
    machine = SoftwareD3D9Machine();
    if (name == "default")
        machine.adapters.push_back(MakeDefaultD3D9AdapterProfile());
    else if (name == "pre-geforce6-9147")
        machine.adapters.push_back(PreGeForce6(0x000A23BB));
    else if (name == "pre-geforce6-9148")
        machine.adapters.push_back(PreGeForce6(0x000A23BC));
    else if (name == "ati-resz")
    {
        SoftwareD3D9AdapterProfile profile = MakeDefaultD3D9AdapterProfile();
        profile.description = "ATI Radeon HD 4850";
        profile.vendorId = 0x1002;
        AddFormats(profile, D3DUSAGE_RENDERTARGET, D3DRTYPE_SURFACE, {kD3DFormatRESZ});
        machine.adapters.push_back(profile);
    }
    else if (name == "perfhud")
    {
        // The ordinary adapter stays at index 0 and the PerfHUD one follows at index 1.
        machine.adapters.push_back(MakeDefaultD3D9AdapterProfile());
        SoftwareD3D9AdapterProfile profile = MakeDefaultD3D9AdapterProfile();
        profile.description = "NVIDIA PerfHUD";
        machine.adapters.push_back(profile);
    }
    else if (name == "lose-at-frame-3")
    {
        machine.adapters.push_back(MakeDefaultD3D9AdapterProfile());
        // The index counts from 0, so the fourth Present is the one that loses the device. No
        // Reset is set to fail, since resetsFailing stays 0.
        machine.lossAtPresent = 3;
        machine.cooperativeScript = {D3DERR_DEVICENOTRESET};
    }
    else
        return false;
    return true;
}

const SoftwareD3D9Machine& GetSoftwareD3D9Machine()
{
    std::lock_guard<std::mutex> lock(gMachineMutex);
    if (!gMachineChosen)
    {
        // Stays set even when the name turns out to be unknown, so the environment is read at most
        // once.
        gMachineChosen = true;
        const char* named = std::getenv("TOLVA_D3D9_MACHINE");
        const std::string name = named != nullptr && *named != '\0' ? named : "default";
        if (!GetSoftwareD3D9MachineProfile(name, gMachine))
        {
            printf_console("d3d9 runtime: unknown machine profile \"%s\", using \"default\"\n", name.c_str());
            // The failed lookup left gMachine without adapters, so it has to be filled again
            // before it is returned.
            GetSoftwareD3D9MachineProfile("default", gMachine);
        }
    }
    return gMachine;
}

void SetSoftwareD3D9Machine(const SoftwareD3D9Machine& machine)
{
    std::lock_guard<std::mutex> lock(gMachineMutex);
    // Without this, a first read after the call would replace the given machine with the
    // environment's choice.
    gMachineChosen = true;
    gMachine = machine;
}
