#pragma once

// One pass of a sub-shader: up to five stage programs, a render-state description whose values
// may come from material properties, tags and a light mode. A pass is a normal pass, the
// placeholder a "UsePass" reference leaves, or a grab pass that copies the screen into a texture.
// Passes are shared by reference between a sub-shader and the copies made for fallbacks.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Utilities/TolvaString.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

class ChannelAssigns;
class ShaderPropertySheet;
struct ShaderPassContext;

namespace Tintforge
{
class PassSetupList;
class Program;
class ShaderImpl;

// Tag id of a name to tag id of its value.
typedef std::map<int, int> ShaderTagMap;

// A constant, or the current float of a property when property is not -1.
struct PropertyBoundFloat
{
    float value;
    int   property;
};

// A stencil comparison with its pass, fail and depth-fail operations.
struct StencilFaceDescription
{
    PropertyBoundFloat compare = {8, -1};
    PropertyBoundFloat passOp = {0, -1};
    PropertyBoundFloat failOp = {0, -1};
    PropertyBoundFloat zFailOp = {0, -1};

    bool IsDefault() const;
};

// What a pass's device state is made from; the defaults are the shader language's.
struct PassStateDescription
{
    PropertyBoundFloat srcBlend = {1, -1};
    PropertyBoundFloat dstBlend = {0, -1};
    PropertyBoundFloat srcBlendAlpha = {1, -1};
    PropertyBoundFloat dstBlendAlpha = {0, -1};
    PropertyBoundFloat blendOp = {0, -1};
    PropertyBoundFloat blendOpAlpha = {0, -1};
    PropertyBoundFloat colorMask = {15, -1};
    PropertyBoundFloat alphaToMask = {0, -1};
    PropertyBoundFloat depthWrite = {1, -1};
    PropertyBoundFloat depthFunc = {4, -1};
    PropertyBoundFloat cullMode = {2, -1};
    PropertyBoundFloat depthBiasFactor = {0, -1};
    PropertyBoundFloat depthBiasUnits = {0, -1};
    PropertyBoundFloat stencilReadMask = {255, -1};
    PropertyBoundFloat stencilWriteMask = {255, -1};
    StencilFaceDescription stencilBoth;
    StencilFaceDescription stencilFront;
    StencilFaceDescription stencilBack;
};

// The device state objects of one state key.
struct PassStateBlock
{
    uint32_t                    stateKeyHash;
    const DeviceBlendState*     blend;
    const DeviceDepthState*     depth;
    const DeviceRasterState*    raster;
    const DeviceStencilState*   stencil;
    GfxBlendState               blendDescription;   // what blend was made from
};

// Resolves value against the sheets (either may be null): the constant, a built-in's first
// component from the device, the local float, the global float, else 0.
float ResolvePropertyBoundFloat(const PropertyBoundFloat& value, const ShaderPropertySheet* properties,
                                const ShaderPropertySheet* globals);
// The key of the current float values of names (MurmurHash2A, seed 0x9747B28C).
uint32_t ComputeStatePropertyHash(const std::vector<int>& names, const ShaderPropertySheet* properties,
                                  const ShaderPropertySheet* globals);

class Pass
{
public:
    enum Kind
    {
        kNormalPass = 0,
        kUsePassPlaceholder = 1,
        kGrabPass = 2,
    };
    enum { kProgramSlotCount = 6, kVertexSlot = 1, kFragmentSlot = 2 };

    explicit Pass(int kind);
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;
    // A normal pass.
    static Pass* NewPass();

    void Retain()                       { m_RefCount++; }
    // The last release destroys the pass.
    void Release();

    // Stores a program with variants in slot (taking a reference and its failed keyword sets);
    // a program without variants makes the pass unsupported.
    void SetProgram(int slot, Program* program);
    // When some variants failed on this device, removes them from every program; a program left
    // without variants makes the pass unsupported.
    void RemoveFailedVariants();
    // Adds sets to those whose variants failed on this device.
    void AddRemovedKeywordSets(const std::vector<ShaderKeywordSet>& sets)
    {
        m_RemovedKeywordSets.insert(m_RemovedKeywordSets.end(), sets.begin(), sets.end());
    }
    // The light mode (an unknown LIGHTMODE value is logged and gives "ALWAYS") and the options
    // REQUIREOPTIONS asks for.
    void ResolveTags();
    // The properties the render state reads (constants, built-ins and the stencil reference
    // aside), noting whether some are not floats of defaults; each is added to shaderList too.
    void CollectStatePropertyNames(const ShaderPropertySheet* defaults, std::vector<int>& shaderList);
    // The index of the state block of key, made from the description resolved against the
    // sheets when absent.
    int  GetStateBlock(uint32_t stateKeyHash, const ShaderPropertySheet* properties, const ShaderPropertySheet* globals);
    // Whether the device can run the pass; normal passes it cannot run are reported on the
    // console.
    bool IsPassSupported() const;
    // Sets a normal pass on the device: the variants for the context's keywords (errorShader's
    // when the pass cannot be drawn; choice, when given, receives which) with their parameter
    // values from properties and the context's, then the blend, depth and raster states of the
    // state key's block (the first block when none has the key; recomputed from the current
    // values when the state reads undeclared properties) and the stencil state with the
    // reference, or only the reference when the context does not let passes set stencil. The
    // vertex variant's channel assignment, or null (also for placeholders, which set nothing,
    // and grab passes, which copy the current camera's screen into their texture instead).
    // While the device records, the parameter values not taken from properties are handed to it
    // as patches, and replayable (when given) tells whether a replay can refresh them all. With
    // setup given, what the pass set up is kept there too, with the same patches, and replayable
    // tells whether a call of it can refresh them all.
    const ChannelAssigns* ApplyPass(uint32_t stateKeyHash, const ShaderPropertySheet* properties,
                                    ShaderPassContext& context, const ShaderImpl* errorShader,
                                    int* choice = nullptr, bool* replayable = nullptr, PassSetupList* setup = nullptr);

    int                 GetKind() const                 { return m_Kind; }
    Program*            GetProgram(int slot) const      { return m_Programs[slot]; }
    bool                IsUnsupported() const           { return m_Unsupported; }
    void                SetUnsupported()                { m_Unsupported = true; }
    int                 GetLightMode() const            { return m_LightMode; }
    uint32_t            GetRequireOptions() const       { return m_RequireOptions; }
    const TolvaStr&     GetName() const                 { return m_Name; }
    void                SetName(const TolvaStr& name)   { m_Name = name; }
    ShaderTagMap&       GetTags()                       { return m_Tags; }
    const ShaderTagMap& GetTags() const                 { return m_Tags; }
    PassStateDescription& GetState()                    { return m_State; }
    PropertyBoundFloat& GetStencilRef()                 { return m_StencilRef; }
    int                 GetGrabTextureName() const      { return m_GrabTextureName; }
    void                SetGrabTextureName(int name)    { m_GrabTextureName = name; }
    const std::vector<PassStateBlock>& GetStateBlocks() const { return m_StateBlocks; }
    const std::vector<int>& GetStatePropertyNames() const { return m_StatePropertyNames; }
    // The property ids the pass's state and programs read; the programs' sub-programs add to it
    // when they make their device programs.
    std::set<int>&      GetUsedPropertyIds()            { return m_UsedPropertyIds; }
    bool                StateDependsOnOtherProperties() const { return m_StateDependsOnOtherProperties; }
    const std::vector<ShaderKeywordSet>& GetRemovedKeywordSets() const { return m_RemovedKeywordSets; }

private:
    ~Pass();

    int                             m_RefCount;
    std::vector<PassStateBlock>     m_StateBlocks;
    PropertyBoundFloat              m_StencilRef;
    Program*                        m_Programs[kProgramSlotCount];
    std::vector<ShaderKeywordSet>   m_RemovedKeywordSets;
    bool                            m_Unsupported;
    std::vector<int>                m_StatePropertyNames;
    std::set<int>                   m_UsedPropertyIds;
    bool                            m_StateDependsOnOtherProperties;
    PassStateDescription            m_State;
    int                             m_LightMode;
    TolvaStr                        m_Name;
    int                             m_Kind;
    uint32_t                        m_RequireOptions;
    ShaderTagMap                    m_Tags;
    int                             m_GrabTextureName;  // -1: "_GrabTexture"
};
}
