// The preset text of a procedural material: written by plain concatenation, read line by line.

#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/ProceduralPresetText.h"

#include <cstdio>
#include <cstdlib>

namespace
{
// format has to agree with integer: %d is handed an int and %f a double, since a variadic call
// converts nothing to suit the format.
TolvaStr PrintedValue(const char* format, float component, bool integer)
{
    // The longest text fits: the largest float printed with %f has 39 digits, a point and six
    // decimals, 47 characters with a minus sign.
    char buffer[64];
    if (integer)
        std::snprintf(buffer, sizeof(buffer), format, SubstanceTruncatedInt(component));
    else
        std::snprintf(buffer, sizeof(buffer), format, double(component));
    return buffer;
}

// An image has no components and so yields an empty list; an integer pair of -2.5 and 7 yields
// -2,7, cut towards zero rather than rounded.
TolvaStr PresetValues(const SubstanceInput& input)
{
    const int count = SubstanceInputComponentCount(input.internalType);
    const bool integer = IsSubstanceIntegerKind(input.internalType);
    TolvaStr text;
    for (int i = 0; i < count; ++i)
    {
        if (i != 0)
            text += ",";
        text += PrintedValue(integer ? "%d" : "%f", input.value.scalar[i], integer);
    }
    return text;
}
}

TolvaStr ProceduralMaterial::GetPreset() const
{
    const TolvaStr name = GetName();
    TolvaStr text = "<sbspresets formatversion=\"1.0\" count=\"1\">\n";
    text += " <sbspreset pkgurl=\"pkg://" + name + "/" + name + "\" description=\"Exported from Tolva\" label=\"tolva\">\n";
    for (const SubstanceInput& input : m_Inputs)
    {
        char numbers[64];
        std::snprintf(numbers, sizeof(numbers), "\" uid=\"%u\" type=\"%d\" value=\"", input.internalIdentifier, input.internalType);
        text += " <presetinput identifier=\"" + input.name + numbers + PresetValues(input) + "\"/>\n";
    }
    text += " </sbspreset>\n";
    text += "</sbspresets>\n";
    return text;
}

// Each fitting line takes effect as it is read, and a line that does not fit is skipped without
// failing the call. False comes back just for a wrong first line, before anything has changed.
bool ProceduralMaterial::ApplyPreset(const TolvaStr& text)
{
    size_t cursor = 0;
    if (ReadPresetLine(text, cursor).find("formatversion=\"1.0\"") == TolvaStr::npos)
        return false;
    std::vector<TolvaStr> values;
    TolvaStr line;
    // The first line with /sbspreset in it ends the reading, so inputs after it are ignored.
    while (cursor < text.size() && line.find("/sbspreset") == TolvaStr::npos)
    {
        line = ReadPresetLine(text, cursor);
        if (line.find("presetinput") == TolvaStr::npos)
            continue;
        if (ReadPresetAttribute(line, "identifier", values) != 1)
            continue;
        SubstanceInput* input = FindInput(values[0]);
        if (input == nullptr || input->name == "$normalformat" || input->name == "$outputsize")
            continue;
        if (ReadPresetAttribute(line, "type", values) != 1)
            continue;
        const int type = std::atoi(values[0].c_str());
        if (type != input->internalType || type == kSubstanceInputImage)
            continue;
        const int count = SubstanceInputComponentCount(input->internalType);
        if (ReadPresetAttribute(line, "value", values) != size_t(count))
            continue;
        SubstanceValue value;
        for (int i = 0; i < count; ++i)
            value.scalar[i] = static_cast<float>(std::atof(values[size_t(i)].c_str()));
        SetInputValue(*input, value);
    }
    // One rebuild serves all the lines, and it is asked for even when none of them fitted.
    RebuildTextures();
    return true;
}
