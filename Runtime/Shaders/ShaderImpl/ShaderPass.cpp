/*
 * Builds a pass and turns its render-state description into device state objects. Programs are
 * stored first, each adding its failed keyword sets to a pass-wide list that RemoveFailedVariants
 * then applies to all slots. CollectStatePropertyNames lists the properties the state reads; the
 * hash of their current values is the key under which GetStateBlock finds or makes a block. Blocks
 * are added and kept for the pass's life, so the same values reuse the same device objects.
 * IsPassSupported judges the result from the programs, the unsupported flag and one blend
 * description.
 */
#include "Runtime/Shaders/ShaderImpl/ShaderPass.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/ShaderImpl/CurrentShaderName.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/Shaders/ShaderImpl/ShaderMemoryRoot.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderPropertyValues.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Utilities/HashFunctions.h"

#include <algorithm>

namespace
{
const uint32_t kStatePropertyHashSeed = 0x9747B28C;
// Values hashed from the stack; longer lists take a temporary block.
const size_t kStackHashedFloats = 496;

// The low byte of a value's integer part.
uint8_t TruncateToByte(float value)
{
    // The clamp keeps huge values inside the int64 range, where the cast is defined. The mask then
    // wraps instead of saturating: 255.9 gives 255, 256 gives 0 and -1 gives 255.
    return static_cast<uint8_t>(static_cast<int64_t>(std::clamp(value, -1e9f, 1e9f)) & 0xFF);
}

bool IsOrdinaryStateProperty(int property)
{
    // An id with either of its top two bits set is left out: 5 passes, 0x40000005 does not.
    return property != -1 && (static_cast<uint32_t>(property) & 0xC0000000u) == 0;
}

bool IsConstant(const Tintforge::PropertyBoundFloat& value, float constant)
{
    // A value bound to a property is not a constant, even if the property currently holds the same
    // number.
    return value.property == -1 && value.value == constant;
}

int ResolveClamped(const Tintforge::PropertyBoundFloat& value, float lowest, float highest,
                   const ShaderPropertySheet* properties, const ShaderPropertySheet* globals)
{
    // Clamping comes before the cast, so the result fits the byte most callers store it in. With a
    // range of 0 to 10, 12 gives 10, -3 gives 0 and 2.9 gives 2.
    return static_cast<int>(std::clamp(Tintforge::ResolvePropertyBoundFloat(value, properties, globals), lowest, highest));
}

void ResolveStencilFace(const Tintforge::StencilFaceDescription& face, const ShaderPropertySheet* properties,
                        const ShaderPropertySheet* globals, uint8_t& compare, uint8_t& passOp, uint8_t& failOp,
                        uint8_t& zFailOp)
{
    compare = static_cast<uint8_t>(ResolveClamped(face.compare, 0, 8, properties, globals));
    passOp = static_cast<uint8_t>(ResolveClamped(face.passOp, 0, 7, properties, globals));
    failOp = static_cast<uint8_t>(ResolveClamped(face.failOp, 0, 7, properties, globals));
    zFailOp = static_cast<uint8_t>(ResolveClamped(face.zFailOp, 0, 7, properties, globals));
}

GfxBlendState ResolveBlendState(const Tintforge::PassStateDescription& state, const ShaderPropertySheet* properties,
                                const ShaderPropertySheet* globals)
{
    GfxBlendState blend;
    blend.srcBlend = static_cast<uint8_t>(ResolveClamped(state.srcBlend, 0, 10, properties, globals));
    blend.dstBlend = static_cast<uint8_t>(ResolveClamped(state.dstBlend, 0, 10, properties, globals));
    blend.srcBlendAlpha = static_cast<uint8_t>(ResolveClamped(state.srcBlendAlpha, 0, 10, properties, globals));
    blend.dstBlendAlpha = static_cast<uint8_t>(ResolveClamped(state.dstBlendAlpha, 0, 10, properties, globals));
    blend.blendOp = static_cast<uint8_t>(ResolveClamped(state.blendOp, 0, 35, properties, globals));
    blend.blendOpAlpha = static_cast<uint8_t>(ResolveClamped(state.blendOpAlpha, 0, 35, properties, globals));
    blend.renderTargetWriteMask = static_cast<uint8_t>(ResolveClamped(state.colorMask, 0, 15, properties, globals));
    // Tested without rounding, so 0.5 switches it on.
    blend.alphaToMask = Tintforge::ResolvePropertyBoundFloat(state.alphaToMask, properties, globals) != 0;
    return blend;
}

// The reason the device cannot blend as blend asks, or null.
const char* UnsupportedBlendReason(const GfxBlendState& blend, const GraphicsCaps& caps)
{
    // The checks run in order and the first that fails gives the reason, so a blend with several
    // unsupported parts reports one of them.
    const int op = blend.blendOp;
    const int opAlpha = blend.blendOpAlpha;
    if ((blend.srcBlend == 3 || blend.srcBlend == 6 || blend.dstBlend == 2 || blend.dstBlend == 4) && !caps.hasBlendSquare)
        return "GPU does not have basic blending capabilities";
    if (!caps.hasSeparateAlphaBlend &&
        (blend.srcBlend != blend.srcBlendAlpha || blend.dstBlend != blend.dstBlendAlpha || op != opAlpha))
        return "GPU does not support separate alpha blending";
    if ((op == 1 || op == 2 || opAlpha == 1 || opAlpha == 2) && !caps.hasBlendSub)
        return "GPU does not support subtract blending";
    if ((op == 3 || op == 4 || opAlpha == 3 || opAlpha == 4) && !caps.hasBlendMinMax)
        return "GPU does not support min/max blending";
    if (op >= 5 && op <= 20 && !caps.hasBlendLogicOps)
        return "GPU does not support logical blend operations";
    if (op >= 21 && op <= 35)
    {
        if (!caps.hasBlendAdvanced)
            return "GPU does not support advanced blend operations";
        if (opAlpha != op)
            return "Advanced blend operations do not support separate alpha";
    }
    // Catches an advanced alpha operation beside an ordinary colour one: blendOp 0 with
    // blendOpAlpha 21 skips the branch above and is refused here.
    if (opAlpha >= 21 && opAlpha <= 35 && opAlpha != op)
        return "Advanced blend operations do not support separate alpha";
    return nullptr;
}
}

namespace Tintforge
{
bool StencilFaceDescription::IsDefault() const
{
    // These are the member initialisers' values, so a face that was left alone is default. A face
    // with any property-bound member is not, whatever the property holds.
    return IsConstant(compare, 8) && IsConstant(passOp, 0) && IsConstant(failOp, 0) && IsConstant(zFailOp, 0);
}

float ResolvePropertyBoundFloat(const PropertyBoundFloat& value, const ShaderPropertySheet* properties,
                                const ShaderPropertySheet* globals)
{
    if (value.property == -1)
        return value.value;
    // Without a graphics device, built-ins are read from this default-constructed set, so state
    // can be resolved before a device exists.
    static const BuiltinShaderParamValues kNoDevice;
    const ShaderPropertyValueScope scope = {properties, globals,
                                            IsGfxDevice() ? GetGfxDevice().GetBuiltinParamValues() : kNoDevice};
    ShaderPropertyValueSource source;
    return GetFloatValue(scope, value.property, source);
}

// The key covers the values in list order and not the names, so keys compare only between calls
// with the same list. It hashes raw float bits: 0.5 and 0.7 give different input even where both
// resolve to the same clamped state, which costs an extra block but does no harm. An empty list
// hashes zero bytes and gives one fixed key.
uint32_t ComputeStatePropertyHash(const std::vector<int>& names, const ShaderPropertySheet* properties,
                                  const ShaderPropertySheet* globals)
{
    float onStack[kStackHashedFloats];
    std::vector<float> onHeap;
    float* values = onStack;
    // 496 names still fit the stack array; 497 take the vector.
    if (names.size() > kStackHashedFloats)
    {
        onHeap.resize(names.size());
        values = onHeap.data();
    }
    for (size_t i = 0; i < names.size(); i++)
        values[i] = ResolvePropertyBoundFloat(PropertyBoundFloat{0, names[i]}, properties, globals);
    return MurmurHash2A(values, names.size() * sizeof(float), kStatePropertyHashSeed);
}

// The count starts at 1, so the creator owns a reference and must release it. The programs start
// null, which SetProgram and the destructor rely on.
Pass::Pass(int kind)
    : m_RefCount(1), m_StencilRef{0, -1}, m_Programs{}, m_Unsupported(false), m_StateDependsOnOtherProperties(false),
      m_LightMode(kLightModeAlways), m_Kind(kind), m_RequireOptions(0), m_GrabTextureName(-1)
{
}

Pass* Pass::NewPass()
{
    // Has to be open while the pass is allocated below, as the owner is taken at the allocation.
    ShaderMemoryRootScope root;
    return new Pass(kNormalPass);
}

Pass::~Pass()
{
    for (Program* program : m_Programs)
        if (program != nullptr)
            program->Release();
}

// The count is a plain int, so Retain and Release of one pass must not run on two threads at once.
// The caller must not touch the pass after giving up its reference.
void Pass::Release()
{
    if (--m_RefCount == 0)
        delete this;
}

void Pass::SetProgram(int slot, Program* program)
{
    if (program == nullptr || !program->IsValid())
    {
        // The slot keeps what it held before. The flag is sticky: nothing in the pass clears it
        // again.
        m_Unsupported = true;
        return;
    }
    // Retained before the old program is released, so storing the program the slot already holds
    // cannot destroy it.
    program->Retain();
    if (m_Programs[slot] != nullptr)
        m_Programs[slot]->Release();
    m_Programs[slot] = program;
    for (const ShaderKeywordSet& failed : program->GetFailedKeywordSets())
        m_RemovedKeywordSets.push_back(failed);
    program->ComputeUsesShadowKeywords();
}

// Meant to run once the programs are in place, since it touches just those stored by then. A set
// that failed in one stage is removed from the others too: if only the vertex variant failed, the
// fragment variant of that set goes as well, and no stage offers a set that another lacks for this
// reason.
void Pass::RemoveFailedVariants()
{
    if (m_RemovedKeywordSets.empty())
        return;
    for (Program* program : m_Programs)
    {
        if (program == nullptr)
            continue;
        program->RemoveSubPrograms(m_RemovedKeywordSets);
        if (!program->IsValid())
            m_Unsupported = true;
    }
}

void Pass::ResolveTags()
{
    // Reset first, so a repeated call after the tags changed keeps nothing from the earlier ones.
    m_LightMode = kLightModeAlways;
    const auto lightMode = m_Tags.find(kShaderTagLightMode);
    if (lightMode != m_Tags.end())
    {
        // The map holds the value as a tag id, which has to be turned back into text before it can
        // be looked up.
        const char* text = GetShaderTagName(lightMode->second);
        const int found = FindShaderLightMode(text);
        if (found >= 0)
            m_LightMode = found;
        else
            DebugStringToFile((TolvaStr("Invalid lightMode: ") + text).c_str(), 0, "Runtime/Shaders/ShaderImpl/ShaderPass",
                              __LINE__, kLogModeError);
    }
    m_RequireOptions = 0;
    const auto options = m_Tags.find(kShaderTagRequireOptions);
    if (options != m_Tags.end())
        m_RequireOptions = ParseShaderRequireOptions(GetShaderTagName(options->second));
}

void Pass::CollectStatePropertyNames(const ShaderPropertySheet* defaults, std::vector<int>& shaderList)
{
    // The pass's own list is rebuilt on each call, while shaderList only grows.
    m_StatePropertyNames.clear();
    m_StateDependsOnOtherProperties = false;
    const PassStateDescription& s = m_State;
    // This order decides the order of m_StatePropertyNames, and with it the bytes that are hashed
    // into the state key. The stencil reference is absent because ApplyPass hands it to the device
    // each time and no state block holds it.
    const PropertyBoundFloat* values[] = {
        &s.srcBlend, &s.dstBlend, &s.srcBlendAlpha, &s.dstBlendAlpha, &s.blendOp, &s.blendOpAlpha, &s.colorMask,
        &s.alphaToMask, &s.depthWrite, &s.depthFunc, &s.cullMode, &s.depthBiasFactor, &s.depthBiasUnits,
        &s.stencilReadMask, &s.stencilWriteMask,
        &s.stencilBoth.compare, &s.stencilBoth.passOp, &s.stencilBoth.failOp, &s.stencilBoth.zFailOp,
        &s.stencilFront.compare, &s.stencilFront.passOp, &s.stencilFront.failOp, &s.stencilFront.zFailOp,
        &s.stencilBack.compare, &s.stencilBack.passOp, &s.stencilBack.failOp, &s.stencilBack.zFailOp,
    };
    for (const PropertyBoundFloat* value : values)
    {
        const int name = value->property;
        // A property bound to several values is listed once: srcBlend and srcBlendAlpha reading
        // the same one add one name.
        if (!IsOrdinaryStateProperty(name) ||
            std::find(m_StatePropertyNames.begin(), m_StatePropertyNames.end(), name) != m_StatePropertyNames.end())
            continue;
        m_StatePropertyNames.push_back(name);
        // Null defaults count every property as undeclared. The flag makes ApplyPass work out the
        // state key itself instead of using the caller's.
        if (defaults == nullptr || defaults->FindFloatOffset(name) < 0)
            m_StateDependsOnOtherProperties = true;
    }
    for (int name : m_StatePropertyNames)
        if (std::find(shaderList.begin(), shaderList.end(), name) == shaderList.end())
            shaderList.push_back(name);
}

int Pass::GetStateBlock(uint32_t stateKeyHash, const ShaderPropertySheet* properties, const ShaderPropertySheet* globals)
{
    // A match rests on the hash alone, and the sheets are then not read. The caller must therefore
    // pass the key that belongs to the values in them.
    for (size_t i = 0; i < m_StateBlocks.size(); i++)
        if (m_StateBlocks[i].stateKeyHash == stateKeyHash)
            return static_cast<int>(i);

    const GfxBlendState blend = ResolveBlendState(m_State, properties, globals);
    GfxDepthState depth;
    depth.depthWrite = ResolvePropertyBoundFloat(m_State.depthWrite, properties, globals) != 0;
    depth.depthFunc = static_cast<uint8_t>(ResolveClamped(m_State.depthFunc, 0, 8, properties, globals));
    GfxRasterState raster;
    raster.cullMode = ResolveClamped(m_State.cullMode, 0, 2, properties, globals);
    // The bound of 1e9 lies below the largest 32-bit int, so the cast cannot overflow.
    raster.depthBias = static_cast<int>(
        std::clamp(ResolvePropertyBoundFloat(m_State.depthBiasFactor, properties, globals), -1e9f, 1e9f));
    raster.slopeScaledDepthBias = ResolvePropertyBoundFloat(m_State.depthBiasUnits, properties, globals);

    GfxStencilState stencil;
    stencil.readMask = TruncateToByte(ResolvePropertyBoundFloat(m_State.stencilReadMask, properties, globals));
    stencil.writeMask = TruncateToByte(ResolvePropertyBoundFloat(m_State.stencilWriteMask, properties, globals));
    StencilFaceDescription front = m_State.stencilFront;
    StencilFaceDescription back = m_State.stencilBack;
    // The group for both faces goes to the faces that are drawn.
    if (!m_State.stencilBoth.IsDefault())
    {
        if (raster.cullMode != 2)
            back = m_State.stencilBoth;
        if (raster.cullMode != 1)
            front = m_State.stencilBoth;
    }
    // A default face leaves its part of stencil as constructed. The stencil test is enabled here
    // as soon as one face is not default.
    if (!front.IsDefault())
    {
        ResolveStencilFace(front, properties, globals, stencil.stencilFuncFront, stencil.stencilPassOpFront,
                           stencil.stencilFailOpFront, stencil.stencilZFailOpFront);
        stencil.stencilEnable = true;
    }
    if (!back.IsDefault())
    {
        ResolveStencilFace(back, properties, globals, stencil.stencilFuncBack, stencil.stencilPassOpBack,
                           stencil.stencilFailOpBack, stencil.stencilZFailOpBack);
        stencil.stencilEnable = true;
    }

    GfxDevice& device = GetGfxDevice();
    // The push can move the blocks, so pointers into m_StateBlocks do not survive this call; an
    // index is returned instead. The blend description is stored for IsPassSupported.
    m_StateBlocks.push_back({stateKeyHash, device.CreateBlendState(blend), device.CreateDepthState(depth),
                             device.CreateRasterState(raster), device.CreateStencilState(stencil), blend});
    return static_cast<int>(m_StateBlocks.size() - 1);
}

bool Pass::IsPassSupported() const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (m_Kind == kGrabPass)
        return caps.hasRenderToTexture && caps.npotRT > 0;
    if (m_Kind == kUsePassPlaceholder)
        return false;
    // Checked before m_Unsupported, so an empty slot is named on the console, while the flag alone
    // returns false silently. If both programs are missing, only the vertex one is named.
    const char* missing = m_Programs[kVertexSlot] == nullptr     ? "vertex"
                          : m_Programs[kFragmentSlot] == nullptr ? "fragment"
                                                                 : nullptr;
    if (missing != nullptr)
    {
        printf_console("WARNING: Shader Unsupported: '%s' - Pass '%s' has no %s shader\n", gCurrentShaderName.c_str(),
                       m_Name.c_str(), missing);
        return false;
    }
    if (m_Unsupported)
        return false;
    // Before the first block exists there are no sheets to read, so a blend value bound to an
    // ordinary property resolves to 0. Afterwards the first block speaks for the pass, and later
    // blocks are not checked.
    const GfxBlendState blend =
        m_StateBlocks.empty() ? ResolveBlendState(m_State, nullptr, nullptr) : m_StateBlocks[0].blendDescription;
    if (const char* reason = UnsupportedBlendReason(blend, caps))
    {
        printf_console("Shader is not supported: %s\n", reason);
        return false;
    }
    return true;
}
}
