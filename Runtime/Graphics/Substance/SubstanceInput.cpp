#include "Runtime/Graphics/Substance/SubstanceInput.h"

#include <algorithm>
#include <climits>
#include <cmath>

int SubstanceTruncatedInt(float value)
{
    if (!(value > static_cast<float>(INT_MIN)))
        return value != value ? 0 : INT_MIN;
    if (value >= static_cast<float>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(value);
}

bool IsSubstanceSpecialInput(const TolvaStr& name)
{
    return name == "$outputsize" || name == "$randomseed";
}

int SubstanceInputComponentCount(int kind)
{
    switch (kind)
    {
        case kSubstanceInputFloat: case kSubstanceInputInteger: return 1;
        case kSubstanceInputFloat2: case kSubstanceInputInteger2: return 2;
        case kSubstanceInputFloat3: case kSubstanceInputInteger3: return 3;
        case kSubstanceInputFloat4: case kSubstanceInputInteger4: return 4;
        default: return 0;
    }
}

bool IsSubstanceIntegerKind(int kind)
{
    return kind == kSubstanceInputInteger || kind == kSubstanceInputInteger2 || kind == kSubstanceInputInteger3 ||
           kind == kSubstanceInputInteger4;
}

void ClampSubstanceInputValue(const SubstanceInput& input, SubstanceValue& value)
{
    if (input.type == kSubstancePropertyEnum && !input.enumValues.empty())
    {
        const int chosen = SubstanceTruncatedInt(value.scalar[0]);
        const bool known = std::any_of(input.enumValues.begin(), input.enumValues.end(),
                                       [chosen](const SubstanceEnumItem& item) { return item.value == chosen; });
        if (!known)
            value.scalar[0] = static_cast<float>(input.enumValues.front().value);
        return;
    }
    const int count = SubstanceInputComponentCount(input.internalType);
    const bool integer = IsSubstanceIntegerKind(input.internalType);
    const bool clamp = input.HasFlag(kSubstanceInputClamp);
    for (int i = 0; i < count; ++i)
    {
        float& component = value.scalar[i];
        if (integer)
        {
            // Half up: an integer stays itself, negative ones too.
            int rounded = SubstanceTruncatedInt(std::floor(component + 0.5f));
            if (clamp)
                rounded = std::min(std::max(rounded, SubstanceTruncatedInt(input.minimum)), SubstanceTruncatedInt(input.maximum));
            component = static_cast<float>(rounded);
        }
        else if (clamp)
            component = std::min(std::max(component, input.minimum), input.maximum);
    }
}
