#pragma once

// One tunable input of a procedural material: its identity in the package, what scripts are told
// of it, its current value and the rules that clamp and round new values. Values of integer
// kinds are kept as floats.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/TolvaString.h"

#include <cfloat>
#include <cstdint>
#include <set>
#include <vector>

class Texture2D;

// Value kinds of an input in the procedural-texture system.
enum SubstanceInputKind
{
    kSubstanceInputFloat   = 0,
    kSubstanceInputFloat2  = 1,
    kSubstanceInputFloat3  = 2,
    kSubstanceInputFloat4  = 3,
    kSubstanceInputInteger = 4,
    kSubstanceInputImage   = 5,
    kSubstanceInputInteger2 = 8,
    kSubstanceInputInteger3 = 9,
    kSubstanceInputInteger4 = 10
};

// Script-facing property types with a meaning of their own.
enum
{
    kSubstancePropertyBoolean = 0,
    kSubstancePropertyEnum    = 7,
    kSubstancePropertyTexture = 8
};

// Bits of SubstanceInput::flags.
enum SubstanceInputFlags
{
    kSubstanceInputNoHint         = 0x1,    // never pushed as a hint
    kSubstanceInputModified       = 0x2,    // changed since last pushed
    kSubstanceInputCached         = 0x4,    // marked by scripts as one that will change
    kSubstanceInputApplyAfterLoad = 0x8,    // to be pushed at the next pass
    kSubstanceInputClamp          = 0x10    // new values clamped to [minimum, maximum]; "has range"
};

int  SubstanceInputComponentCount(int kind);    // 1 to 4; 0 for images and unsupported kinds
bool IsSubstanceIntegerKind(int kind);          // 4, 8, 9, 10
int  SubstanceTruncatedInt(float value);        // toward zero, saturated to the int range; NaN gives 0
// "$outputsize" and "$randomseed": the inputs a link may fix as constants (kFlagSpecialInputsBaked).
bool IsSubstanceSpecialInput(const TolvaStr& name);

struct SubstanceValue
{
    float scalar[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    PPtr<Texture2D> texture;

    static const char* GetTypeString()      { return "SubstanceValue"; }
    static bool MightContainPPtr()          { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(scalar[0], "scalar[0]");
        transfer.Transfer(scalar[1], "scalar[1]");
        transfer.Transfer(scalar[2], "scalar[2]");
        transfer.Transfer(scalar[3], "scalar[3]");
        transfer.Transfer(texture, "texture");
    }
};

struct SubstanceEnumItem
{
    int value = 0;
    TolvaStr text;

    static const char* GetTypeString()      { return "SubstanceEnumItem"; }
    static bool MightContainPPtr()          { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value, "value");
        transfer.Transfer(text, "text");
        transfer.Align();
    }
};

struct SubstanceInput
{
    TolvaStr name;                          // the key of every lookup, compared exactly
    TolvaStr label;
    TolvaStr group;
    TolvaStr visibleIf;                     // when the input is shown; empty: always
    int type = 1;                           // script-facing property type
    SubstanceValue value;
    int internalType = kSubstanceInputFloat;
    uint32_t internalIndex = 0;
    uint32_t internalIdentifier = 0;        // as authored in the package; the preset's uid
    std::vector<TolvaStr> componentLabels;
    float minimum = -FLT_MAX;
    float maximum = FLT_MAX;
    float step = 0.0f;
    std::vector<SubstanceEnumItem> enumValues;
    uint32_t flags = kSubstanceInputApplyAfterLoad;
    std::set<uint32_t> alteredTexturesUID;  // authored UIDs of the outputs this input changes

    bool HasFlag(uint32_t flag) const       { return (flags & flag) != 0; }
    void SetFlag(uint32_t flag, bool on)    { flags = on ? (flags | flag) : (flags & ~flag); }

    static const char* GetTypeString()      { return "SubstanceInput"; }
    static bool MightContainPPtr()          { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The value as the input keeps it: a choice list's value outside its choices becomes the first
// choice; with the clamp bit integer components are rounded half up and clamped to the integer
// bounds (truncated), float components clamped; without it integer components are only rounded.
void ClampSubstanceInputValue(const SubstanceInput& input, SubstanceValue& value);

template<class TransferFunction>
void SubstanceInput::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Align();
    transfer.Transfer(label, "label");
    transfer.Align();
    transfer.Transfer(group, "group");
    transfer.Align();
    transfer.Transfer(visibleIf, "visibleIf");
    transfer.Align();
    transfer.Transfer(type, "type");
    transfer.Transfer(value, "value");
    transfer.Transfer(internalType, "internalType");
    transfer.Transfer(internalIndex, "internalIndex");
    transfer.Transfer(internalIdentifier, "internalIdentifier");
    transfer.Transfer(componentLabels, "componentLabels");
    transfer.Transfer(minimum, "minimum");
    transfer.Transfer(maximum, "maximum");
    transfer.Transfer(step, "step");
    transfer.Transfer(flags, "flags");
    transfer.Transfer(alteredTexturesUID, "alteredTexturesUID");
    transfer.Transfer(enumValues, "enumValues");
    if (transfer.IsReading())
        flags = (flags & ~kSubstanceInputCached) | kSubstanceInputApplyAfterLoad;
}
