/*
 * Decides which program types a device can run and holds the base device's part in creating
 * programs. GetGpuProgramDeviceTraits condenses a device into a small record, and
 * GetGpuProgramTypeSupport judges a type from that record alone, so the rules can be applied
 * without a device. The loader's skip test and the creation check both go through that one
 * function and differ in how they treat an unrecognised type.
 */
#include "Runtime/GfxDevice/GpuProgram.h"

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// The legacy kGfxRendererOpenGL is not part of this family; it runs only
// kShaderGpuProgramGLLegacy.
bool IsGpuProgramGLFamily(GfxDeviceRenderer renderer)
{
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
           renderer == kGfxRendererOpenGLCore;
}

// The console renderer kind that runs every Direct3D 11 program type.
const int kGpuProgramConsoleRenderer = 14;

// The two flags matter only on Direct3D 11, where they split the feature levels without overlap:
// level 2 takes the level-9 types and level 3 the shader model 4 and 5 vertex and pixel types. The
// console renderer and Direct3D 12 accept both groups.
bool IsGpuProgramD3D11Family(const GpuProgramDeviceTraits& traits, bool needsLevel9, bool needsLevel10)
{
    const int renderer = traits.renderer;
    if (renderer == kGpuProgramConsoleRenderer || renderer == kGfxRendererD3D12)
        return true;
    if (renderer != kGfxRendererD3D11)
        return false;
    if (needsLevel9)
        return traits.featureLevel <= 2;
    if (needsLevel10)
        return traits.featureLevel >= 3;
    return true;
}
}

GpuProgramDeviceTraits GetGpuProgramDeviceTraits(const GfxDevice& device)
{
    // Fields that do not apply to the renderer keep their defaults of 0 and false, so the rules
    // below can test them without asking for the renderer again.
    GpuProgramDeviceTraits traits;
    traits.renderer = device.GetRenderer();
    traits.contextLevel = device.GetContextLevel();
    if (traits.renderer == kGfxRendererD3D11)
        traits.featureLevel = GetGraphicsCaps().d3d11FeatureLevelIndex;
    if (IsGpuProgramGLFamily(traits.renderer))
    {
        // These flags come from the global capabilities, not from the device argument, so the
        // capabilities must already be filled in.
        const GraphicsCaps& caps = GetGraphicsCaps();
        traits.es20Compatible = caps.runsES20Programs;
        traits.es30Compatible = caps.runsES30Programs;
        traits.es31Compatible = caps.runsES31Programs;
        traits.es31AEPCompatible = caps.runsES31AEPPrograms;
    }
    return traits;
}

GpuProgramTypeSupport GetGpuProgramTypeSupport(int type, const GpuProgramDeviceTraits& traits)
{
    const bool gl = IsGpuProgramGLFamily(traits.renderer);
    const int level = traits.contextLevel;
    bool usable = false;
    switch (type)
    {
        case kShaderGpuProgramGLLegacy:
            usable = traits.renderer == kGfxRendererOpenGL;
            break;
        // The ES cases nest: a higher ES level also runs the lower types. At level 3 the GLES31,
        // GLES3 and GLES types are usable, while GLES31AEP needs level 4 or its compatibility
        // flag.
        case kShaderGpuProgramGLES31AEP:
            usable = gl && (level == 4 || traits.es31AEPCompatible);
            break;
        case kShaderGpuProgramGLES31:
            usable = gl && (level == 3 || level == 4 || traits.es31Compatible);
            break;
        case kShaderGpuProgramGLES3:
            usable = gl && ((level >= 2 && level <= 4) || traits.es30Compatible);
            break;
        case kShaderGpuProgramGLES:
            usable = gl && ((level >= 1 && level <= 4) || traits.es20Compatible);
            break;
        case kShaderGpuProgramGLCore32:
        case kShaderGpuProgramGLCore41:
        case kShaderGpuProgramGLCore43:
        {
            // The lowest context level for each of the three types, indexed by distance from the
            // first, so their enum values must stay consecutive. At level 10, GLCore41 is usable
            // (10 >= 9) but GLCore43 is not (10 < 11).
            const int lowest[] = {6, 9, 11};
            usable = gl && level >= lowest[type - kShaderGpuProgramGLCore32] && level <= 13;
            break;
        }
        case kShaderGpuProgramDX9VertexSM20:
        case kShaderGpuProgramDX9VertexSM30:
        case kShaderGpuProgramDX9PixelSM20:
        case kShaderGpuProgramDX9PixelSM30:
            usable = traits.renderer == kGfxRendererD3D9;
            break;
        case kShaderGpuProgramDX10Level9Vertex:
        case kShaderGpuProgramDX10Level9Pixel:
            usable = IsGpuProgramD3D11Family(traits, true, false);
            break;
        case kShaderGpuProgramDX11VertexSM40:
        case kShaderGpuProgramDX11VertexSM50:
        case kShaderGpuProgramDX11PixelSM40:
        case kShaderGpuProgramDX11PixelSM50:
            usable = IsGpuProgramD3D11Family(traits, false, true);
            break;
        case kShaderGpuProgramDX11GeometrySM40:
        case kShaderGpuProgramDX11GeometrySM50:
        case kShaderGpuProgramDX11HullSM50:
        case kShaderGpuProgramDX11DomainSM50:
            usable = IsGpuProgramD3D11Family(traits, false, false);
            break;
        // Known types that no renderer here runs: breaking with usable still false reports them as
        // unsupported, not as unrecognised.
        case kShaderGpuProgramOther1:
        case kShaderGpuProgramOther2:
            break;
        default:
            // Type 0, kShaderGpuProgramUnknown, also ends up here, which is why CreateGpuProgram
            // leaves it out of the check.
            return kGpuProgramTypeUnrecognised;
    }
    return usable ? kGpuProgramTypeUsable : kGpuProgramTypeUnsupported;
}

bool IsGpuProgramTypeUnsupported(int type)
{
    const GfxDevice& device = GetRealGfxDevice();
    // Has to come before the type is judged: an unrecognised type would otherwise answer false and
    // not be skipped on the null device.
    if (device.GetRenderer() == kGfxRendererNull)
        return true;
    return GetGpuProgramTypeSupport(type, GetGpuProgramDeviceTraits(device)) == kGpuProgramTypeUnsupported;
}

// An unsupported type is refused silently, since it is an ordinary variant for another device;
// only an unrecognised one is logged.
bool CheckGpuProgramCreation(int type, const GpuProgramDeviceTraits& traits)
{
    const GpuProgramTypeSupport support = GetGpuProgramTypeSupport(type, traits);
    if (support == kGpuProgramTypeUnrecognised)
        DebugStringToFile("GpuProgram creation error: shader program type is unrecognised. You might have a "
                          "precompiled shader asset from an old Tolva version.",
                          0, "Runtime/GfxDevice/GpuProgram", __LINE__, kLogModeError);
    return support == kGpuProgramTypeUsable;
}

// Deletes only the two objects made by the create functions; the id set and the shader name still
// belong to the caller. The destructor is defined here because the header only forward-declares
// both classes, and delete needs the full types.
CreateGpuProgramOutput::~CreateGpuProgramOutput()
{
    delete m_Params;
    delete m_ChannelAssigns;
}

GpuProgramParameters& CreateGpuProgramOutput::CreateParams()
{
    // Made on the first call and returned again by later ones, so a back end can add to it in
    // several steps. GetParams stays null until then.
    if (m_Params == nullptr)
        m_Params = new GpuProgramParameters();
    return *m_Params;
}

ChannelAssigns& CreateGpuProgramOutput::CreateChannelAssigns()
{
    // Follows the same rule as the parameters: one object per output, made when first asked for.
    if (m_ChannelAssigns == nullptr)
        m_ChannelAssigns = new ChannelAssigns();
    return *m_ChannelAssigns;
}

GpuProgram* GfxDevice::CreateGpuProgram(int type, const uint8_t*, size_t, CreateGpuProgramOutput&)
{
    // The base has no program classes; a back end that makes programs checks the type the same way.
    // A text sub-program (type 0) is one the shader kept for this device's own platform.
    if (type != kShaderGpuProgramUnknown)
        CheckGpuProgramCreation(type, GetGpuProgramDeviceTraits(GetRealGfxDevice()));
    return nullptr;
}

void GfxDevice::DestroyGpuProgram(GpuProgram* program)
{
    // The virtual destructor runs the back end's own clean-up, and a null program is harmless to
    // delete.
    delete program;
}
