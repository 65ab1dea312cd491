/*
 * Compiles the JSON description of an audio mixer into fields for the mixer, its groups and its
 * snapshots. A Draft collects what is read: ReadGroups gives every group, effect and parameter an
 * index in order of reading, and later steps refer to them by index. ResolveSends and ReadSnapshot
 * therefore run only once the groups are complete. MixerFields drives these steps, then turns the
 * draft into the graph constant, the GUIDs and the outputs. A reader that fails puts a message
 * with its place into the caller's error string and returns false, which ends the work.
 */
#include "Tools/PlayerDataFolder/Builder/MixerDescription.h"

#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/Audio/mixer/AudioMixerConstant.h"
#include "Runtime/Utilities/CRC32.h"

#include <algorithm>
#include <map>

namespace GameBuilder
{
namespace
{
const char* const kMixerForm = "a mixer is {\"groups\": [...], \"snapshots\": [...], \"exposed\": {...}, \"startSnapshot\": \"...\", "
                               "\"suspendThreshold\": -80, \"enableSuspend\": true, \"output\": {\"asset\": \"...\"}}";

// One parameter of the duck effect with the value it takes when the description leaves it out.
struct DuckParameter
{
    const char* name;
    float defaultValue;
};
// The order of this table is the order of the duck's parameter indices in the compiled effect,
// whatever order the description uses. Moving a row changes what each position means; a new row
// must also go into the message in ReadEffectParameters.
const DuckParameter kDuckParameters[] = {{"Threshold", -10.0f}, {"Ratio", 2.0f},   {"Attack Time", 0.1f},   {"Release Time", 0.3f},
                                         {"Make-up Gain", 0.0f}, {"Knee", 10.0f}, {"Sidechain Mix", 1.0f}};

const std::vector<JSONValue> kNoElements;
const std::vector<std::pair<std::string, JSONValue>> kNoMembers;

// A name's position here is the number written to transitionTypes, so "linear" is 0, "smoothstep"
// 1 and "hold" 5. Reordering the names would change the compiled data.
const char* const kTransitionNames[] = {"linear", "smoothstep", "squared", "sqrt", "jump", "hold"};

// An effect as read, with its references held as indices into the draft's lists. kMixerNoIndex
// marks a reference that is not there.
struct EffectDraft
{
    // Has no initial value: ReadType must succeed before anything reads it.
    int32_t                 type;
    uint32_t                group;
    std::string             name;
    bool                    bypass = false;
    uint32_t                wetIndex = kMixerNoIndex;
    // The effect before this one in the same group, which chains a group's effects in order;
    // kMixerNoIndex for the first of a group.
    uint32_t                previous = kMixerNoIndex;
    // Indices of the effect's own parameters by position. The wet level is not among them; it is
    // reached through wetIndex alone.
    std::vector<uint32_t>   parameters;
    // The raw "target" of a send, null for any other effect. It is kept unresolved because the
    // receive or duck may stand in a group that has not been read yet.
    const JSONValue*        target = nullptr;
};

struct GroupDraft
{
    std::string name;
    // Index of the parent in Draft::groups, signed so that -1 can mark the master group.
    int32_t     parent = -1;
    // Like pitch, an index into the parameter list and not the value itself; the value stands in
    // Draft::defaults.
    uint32_t    volume = 0;
    uint32_t    pitch = 0;
    bool        mute = false;
    bool        solo = false;
    bool        bypassEffects = false;
};

// The mixer while it is read: parameters by path, groups and effects in order.
struct Draft
{
    const DescriptionFile&          file;
    std::vector<std::string>        paths;
    // Runs parallel to paths: defaults[i] belongs to paths[i], and byPath leads from the path back
    // to i. AddParameter keeps the three in step, so parameters should be added through it alone.
    std::vector<float>              defaults;
    std::map<std::string, uint32_t> byPath;
    std::vector<GroupDraft>         groups;
    std::vector<EffectDraft>        effects;
    // Distinct plugin names in order of first use. The position decides the effect type number and
    // the place in pluginEffectNameBuffer, so entries must not be reordered or removed.
    std::vector<std::string>        plugins;
    std::string&                    error;

    // Returns false so that a reader can report and leave in one statement. A later call replaces
    // the message of an earlier one.
    bool Fail(const JSONValue& at, const std::string& message)
    {
        error = ErrorAt(file, at.offset, message);
        return false;
    }
    // Numbers parameters in the order of the calls. With a "Master" without effects followed by
    // "Music", Master/volume is 0, Master/pitch 1, Music/volume 2 and Music/pitch 3.
    uint32_t AddParameter(const std::string& path, float value)
    {
        const uint32_t index = uint32_t(paths.size());
        paths.push_back(path);
        defaults.push_back(value);
        byPath[path] = index;
        return index;
    }
};

// Widens to 64 bits before the value becomes a JSON integer, so that large hashes and indices stay
// positive: 4294967295 is not turned into -1.
JSONValue Unsigned(uint32_t number)
{
    return Integer(int64_t(number));
}

JSONValue IndexArray(const std::vector<uint32_t>& indices)
{
    JSONValue array = Value(JSONValue::kArray);
    for (uint32_t index : indices)
        array.elements.push_back(Unsigned(index));
    return array;
}

// Derives the GUID from its arguments alone, so an unchanged description gives the same GUIDs in
// every build. For seed "Assets/Main.mixer", kind "group/Music" and index 1, data[0] hashes
// "Assets/Main.mixer#group/Music", data[1] the seed, data[2] is 1 and data[3] hashes the kind.
// Because the index takes part, moving a group within the list changes its GUID too.
JSONValue GUIDValue(const std::string& seed, const std::string& kind, uint32_t index)
{
    const std::string text = seed + "#" + kind;
    JSONValue guid = Value(JSONValue::kObject);
    guid.members.emplace_back("data[0]", Unsigned(ComputeStringCRC32(text.c_str())));
    guid.members.emplace_back("data[1]", Unsigned(ComputeStringCRC32(seed.c_str())));
    guid.members.emplace_back("data[2]", Unsigned(index));
    guid.members.emplace_back("data[3]", Unsigned(ComputeStringCRC32(kind.c_str())));
    return guid;
}

// Joins the names with a terminating zero after each one, the last included: "Master" and "Music"
// become 13 bytes. No names give an empty string.
JSONValue NameBuffer(const std::vector<std::string>& names)
{
    std::string bytes;
    for (const std::string& name : names)
        bytes += name + '\0';
    return Text(bytes);
}

// Leaves result untouched on failure. Callers put the default into it first and call this only
// when the key is present.
bool ReadNumber(Draft& d, const JSONValue& value, const char* what, float& result)
{
    if (value.kind != JSONValue::kNumber)
        return d.Fail(value, std::string("\"") + what + "\" is a number");
    result = float(value.number);
    return true;
}

bool ReadBool(Draft& d, const JSONValue& value, const char* what, bool& result)
{
    if (value.kind != JSONValue::kBool)
        return d.Fail(value, std::string("\"") + what + "\" is true or false");
    result = value.boolean;
    return true;
}

// Maps the "type" of an effect to its number: an integer from 1 to 999 is taken as it is, a
// built-in name gives its constant, and a plugin gets a number from its place in d.plugins. 1000
// and 2.5 are both refused.
bool ReadType(Draft& d, const JSONValue& value, int32_t& type)
{
    if (value.kind == JSONValue::kNumber && value.isInteger && value.integer >= 1 && value.integer <= 999)
    {
        type = int32_t(value.integer);
        return true;
    }
    // A value that is not a string becomes empty text, which matches no branch below and so ends
    // at the error.
    const std::string text = value.kind == JSONValue::kString ? value.text : std::string();
    const std::pair<const char*, int32_t> builtins[] = {{"Fader", kMixerEffectEmbeddedFader}, {"Send", kMixerEffectSend},
                                                        {"Receive", kMixerEffectReceive}, {"Duck Volume", kMixerEffectDuckVolume}};
    for (const auto& builtin : builtins)
    {
        if (text == builtin.first)
        {
            type = builtin.second;
            return true;
        }
    }
    // The size check refuses a bare "plugin:" with no name after it.
    if (text.compare(0, 7, "plugin:") == 0 && text.size() > 7)
    {
        const std::string name = text.substr(7);
        const auto found = std::find(d.plugins.begin(), d.plugins.end(), name);
        // Must be computed before push_back, which may invalidate the iterator. For a new name the
        // distance equals the old size, which is just the index it is about to get: with one
        // plugin known, a second one becomes kMixerEffectFirstPlugin + 1. A known name gets its
        // earlier number again.
        type = kMixerEffectFirstPlugin + int32_t(found - d.plugins.begin());
        if (found == d.plugins.end())
            d.plugins.push_back(name);
        return true;
    }
    return d.Fail(value, "an effect's \"type\" is \"Fader\", \"Send\", \"Receive\", \"Duck Volume\", a kit unit type from 1 to 999 or "
                         "\"plugin:<name>\"");
}

// Adds the effect's parameters to the draft under prefix and records their indices in the effect.
// A duck always gets its whole table; any other effect gets as many parameters as the description
// gives, possibly none.
bool ReadEffectParameters(Draft& d, const JSONValue* given, EffectDraft& effect, const std::string& prefix)
{
    if (given != nullptr && given->kind != JSONValue::kObject)
        return d.Fail(*given, "an effect's \"parameters\" are an object of values by name or index");
    if (effect.type == kMixerEffectDuckVolume)
    {
        // Unknown names are looked for first, since the loop after this one asks only for names in
        // the table and would pass over a misspelt one in silence.
        for (const auto& member : given != nullptr ? given->members : kNoMembers)
        {
            const bool known = std::any_of(std::begin(kDuckParameters), std::end(kDuckParameters),
                                           [&](const DuckParameter& p) { return member.first == p.name; });
            if (!known)
                return d.Fail(member.second, "\"" + member.first +
                                                 "\" is no parameter of the duck (Threshold, Ratio, Attack Time, Release Time, Make-up Gain, Knee, Sidechain Mix)");
        }
        // Walks the table, not the description, so that positions are fixed and gaps are filled:
        // {"Ratio": 4} gives seven parameters, with Threshold -10 first and Ratio 4 second.
        for (const DuckParameter& parameter : kDuckParameters)
        {
            const JSONValue* value = given != nullptr ? given->Find(parameter.name) : nullptr;
            float number = parameter.defaultValue;
            if (value != nullptr && !ReadNumber(d, *value, parameter.name, number))
                return false;
            effect.parameters.push_back(d.AddParameter(prefix + parameter.name, number));
        }
        return true;
    }
    const size_t count = given != nullptr ? given->members.size() : 0;
    for (size_t k = 0; k < count; ++k)
    {
        // Looking up each index below the member count proves that the keys are exactly 0 to count
        // - 1. With {"0": 1, "2": 3} the count is 2, "1" is not found, and the description is
        // refused. The lookup also puts the parameters in numeric order whatever their order in
        // the text.
        const JSONValue* value = given->Find(std::to_string(k));
        float number = 0.0f;
        if (value == nullptr)
            return d.Fail(*given, "an effect's parameters are named by their indices from 0 on, without gaps");
        if (!ReadNumber(d, *value, "parameters", number))
            return false;
        effect.parameters.push_back(d.AddParameter(prefix + std::to_string(k), number));
    }
    return true;
}

// Reads one effect and appends it to d.effects. The group must be in d.groups already, as its name
// is needed for the parameter paths and the messages.
bool ReadEffect(Draft& d, const JSONValue& given, uint32_t group, uint32_t previous)
{
    if (given.kind != JSONValue::kObject || given.Find("type") == nullptr)
        return d.Fail(given, "an effect is an object with its \"type\"");
    // KnownKeys is handed the error string itself, so there is nothing left to report here.
    if (!KnownKeys(d.file, given, {"type", "name", "wetLevel", "bypass", "target", "parameters"}, "an effect", d.error))
        return false;
    EffectDraft effect;
    effect.group = group;
    effect.previous = previous;
    if (!ReadType(d, *given.Find("type"), effect.type))
        return false;
    const JSONValue* name = given.Find("name");
    if (name != nullptr && name->kind != JSONValue::kString)
        return d.Fail(*name, "an effect's \"name\" is a string");
    // Without a "name" the type serves as one: "Send" for a send, "7" for the number 7, the full
    // "plugin:<name>" for a plugin. Two unnamed effects of one type in a group therefore clash in
    // the check below.
    effect.name = name != nullptr ? name->text : given.Find("type")->kind == JSONValue::kString ? given.Find("type")->text : std::to_string(effect.type);
    for (const EffectDraft& other : d.effects)
    {
        if (other.group == group && other.name == effect.name)
            return d.Fail(given, "two effects of group \"" + d.groups[group].name + "\" are named \"" + effect.name + "\"");
    }
    const std::string prefix = d.groups[group].name + "/" + effect.name + "/";
    if (const JSONValue* bypass = given.Find("bypass"); bypass != nullptr && !ReadBool(d, *bypass, "bypass", effect.bypass))
        return false;
    if (const JSONValue* wet = given.Find("wetLevel"))
    {
        float level = 0.0f;
        if (!ReadNumber(d, *wet, "wetLevel", level))
            return false;
        effect.wetIndex = d.AddParameter(prefix + "wetLevel", level);
    }
    effect.target = given.Find("target");
    // Compares two conditions, so it fails when exactly one of them holds: a send without a
    // target, or a target on another effect.
    if ((effect.type == kMixerEffectSend) != (effect.target != nullptr))
        return d.Fail(given, "a send, and only a send, has a \"target\" (\"<group>/<effect name>\")");
    if (!ReadEffectParameters(d, given.Find("parameters"), effect, prefix))
        return false;
    d.effects.push_back(std::move(effect));
    return true;
}

// Reads the groups in order, each with its effects, and so settles all group, effect and parameter
// indices. Nothing may add parameters after it, because snapshots copy the list of defaults.
bool ReadGroups(Draft& d, const JSONValue& root)
{
    const JSONValue* groups = root.Find("groups");
    if (groups == nullptr || groups->kind != JSONValue::kArray || groups->elements.empty())
        return d.Fail(root, "a mixer has \"groups\", the master group first");
    for (const JSONValue& given : groups->elements)
    {
        const JSONValue* name = given.kind == JSONValue::kObject ? given.Find("name") : nullptr;
        // A "/" in a group name would blur where the group ends in a parameter path or send
        // target, and "#" separates the mixer's path from the group in an asset reference.
        if (name == nullptr || name->kind != JSONValue::kString || name->text.empty() || name->text.find_first_of("/#") != std::string::npos)
            return d.Fail(given, "a group is an object with its \"name\" (without \"/\" or \"#\")");
        if (!KnownKeys(d.file, given, {"name", "parent", "volume", "pitch", "mute", "solo", "bypassEffects", "effects"}, "a group", d.error))
            return false;
        GroupDraft group;
        group.name = name->text;
        for (const GroupDraft& other : d.groups)
        {
            if (other.name == group.name)
                return d.Fail(*name, "two groups are named \"" + group.name + "\"");
        }
        const JSONValue* parent = given.Find("parent");
        // Fails when exactly one side holds: a first group that has a parent, or a later group
        // that has none. This leaves one root, at index 0.
        if ((parent == nullptr) != d.groups.empty())
            return d.Fail(given, "the first group, the master group, and only it has no \"parent\"");
        if (parent != nullptr)
        {
            // Only groups already read are searched, and the current one is not yet among them. A
            // parent index is thus smaller than the child's own, which rules out cycles and a
            // group as its own parent.
            const auto found = std::find_if(d.groups.begin(), d.groups.end(),
                                            [&](const GroupDraft& g) { return parent->kind == JSONValue::kString && g.name == parent->text; });
            if (found == d.groups.end())
                return d.Fail(*parent, "a group's \"parent\" names a group before it");
            group.parent = int32_t(found - d.groups.begin());
        }
        float volume = 0.0f, pitch = 1.0f;
        const JSONValue* value = nullptr;
        // For each key, a missing one keeps the default set above and a wrong kind stops the
        // chain, leaving the message of the first fault in place.
        if (((value = given.Find("volume")) != nullptr && !ReadNumber(d, *value, "volume", volume)) ||
            ((value = given.Find("pitch")) != nullptr && !ReadNumber(d, *value, "pitch", pitch)) ||
            ((value = given.Find("mute")) != nullptr && !ReadBool(d, *value, "mute", group.mute)) ||
            ((value = given.Find("solo")) != nullptr && !ReadBool(d, *value, "solo", group.solo)) ||
            ((value = given.Find("bypassEffects")) != nullptr && !ReadBool(d, *value, "bypassEffects", group.bypassEffects)))
            return false;
        group.volume = d.AddParameter(group.name + "/volume", volume);
        group.pitch = d.AddParameter(group.name + "/pitch", pitch);
        // Has to precede the effects, since ReadEffect looks the group up in d.groups by the index
        // passed below.
        d.groups.push_back(group);
        const JSONValue* effects = given.Find("effects");
        if (effects != nullptr && effects->kind != JSONValue::kArray)
            return d.Fail(*effects, "a group's \"effects\" are an array");
        // Starts afresh for each group, so the effect chain never crosses from one group into the
        // next. Three effects at 4, 5 and 6 in one group get the predecessors none, 4 and 5.
        uint32_t previous = kMixerNoIndex;
        for (const JSONValue& effect : effects != nullptr ? effects->elements : kNoElements)
        {
            if (!ReadEffect(d, effect, uint32_t(d.groups.size() - 1), previous))
                return false;
            previous = uint32_t(d.effects.size() - 1);
        }
    }
    return true;
}

// Each send's target: the receive or duck named "<group>/<effect>".
bool ResolveSends(Draft& d, std::vector<uint32_t>& targets)
{
    // Gives each effect an entry, so that targets can be indexed by effect later; effects that are
    // not sends keep kMixerNoIndex.
    targets.assign(d.effects.size(), kMixerNoIndex);
    for (size_t e = 0; e < d.effects.size(); ++e)
    {
        const JSONValue* target = d.effects[e].target;
        if (target == nullptr)
            continue;
        // A target that is not a string skips the loop and falls into the error below. At most one
        // effect can match, because group names hold no "/" and effect names are unique in their
        // group.
        for (size_t t = 0; t < d.effects.size() && target->kind == JSONValue::kString; ++t)
        {
            const EffectDraft& other = d.effects[t];
            if (d.groups[other.group].name + "/" + other.name == target->text &&
                (other.type == kMixerEffectReceive || other.type == kMixerEffectDuckVolume))
                targets[e] = uint32_t(t);
        }
        if (targets[e] == kMixerNoIndex)
            return d.Fail(*target, "a send's \"target\" names a receive or duck as \"<group>/<effect name>\"");
    }
    return true;
}

// Looks up the path in member.first; member.second serves only to place the error in the text.
bool ReadPathValue(Draft& d, const std::pair<std::string, JSONValue>& member, uint32_t& index)
{
    const auto found = d.byPath.find(member.first);
    if (found == d.byPath.end())
        return d.Fail(member.second, "\"" + member.first + "\" is no parameter of the mixer (\"<group>/volume\", \"<group>/pitch\", "
                                                           "\"<group>/<effect>/<parameter>\")");
    index = found->second;
    return true;
}

// Appends one compiled snapshot to the array in constant and its name to names. Both grow
// together, so a snapshot has the same position in each.
bool ReadSnapshot(Draft& d, const JSONValue& given, JSONValue& constant, std::vector<std::string>& names)
{
    const JSONValue* name = given.kind == JSONValue::kObject ? given.Find("name") : nullptr;
    if (name == nullptr || name->kind != JSONValue::kString || name->text.empty())
        return d.Fail(given, "a snapshot is an object with its \"name\"");
    if (!KnownKeys(d.file, given, {"name", "values", "transitions"}, "a snapshot", d.error))
        return false;
    // Groups and snapshots share one set of names, so a snapshot may not be called like a group
    // either.
    if (std::find(names.begin(), names.end(), name->text) != names.end() ||
        std::any_of(d.groups.begin(), d.groups.end(), [&](const GroupDraft& g) { return g.name == name->text; }))
        return d.Fail(*name, "\"" + name->text + "\" names another group or snapshot of the mixer");
    names.push_back(name->text);
    // Starting from a full copy gives each snapshot one value per parameter, at the parameter's
    // own index; the overrides then replace single entries.
    std::vector<float> values = d.defaults;
    const JSONValue* overrides = given.Find("values");
    if (overrides != nullptr && overrides->kind != JSONValue::kObject)
        return d.Fail(*overrides, "a snapshot's \"values\" are an object of values by parameter");
    for (const auto& member : overrides != nullptr ? overrides->members : kNoMembers)
    {
        uint32_t index = 0;
        // The path check must come first, as it supplies the index that the number is written to.
        if (!ReadPathValue(d, member, index) || !ReadNumber(d, member.second, member.first.c_str(), values[index]))
            return false;
    }
    // Parallel lists that hold only the parameters with a transition given. If Music/volume is
    // parameter 2, {"Music/volume": "smoothstep"} yields types [1] and indices [2].
    std::vector<uint32_t> types, indices;
    const JSONValue* transitions = given.Find("transitions");
    if (transitions != nullptr && transitions->kind != JSONValue::kObject)
        return d.Fail(*transitions, "a snapshot's \"transitions\" are an object of transition names by parameter");
    for (const auto& member : transitions != nullptr ? transitions->members : kNoMembers)
    {
        uint32_t index = 0;
        if (!ReadPathValue(d, member, index))
            return false;
        const auto found = std::find_if(std::begin(kTransitionNames), std::end(kTransitionNames),
                                        [&](const char* n) { return member.second.kind == JSONValue::kString && member.second.text == n; });
        if (found == std::end(kTransitionNames))
            return d.Fail(member.second, "a transition is \"linear\", \"smoothstep\", \"squared\", \"sqrt\", \"jump\" or \"hold\"");
        types.push_back(uint32_t(found - std::begin(kTransitionNames)));
        indices.push_back(index);
    }
    JSONValue snapshot = Value(JSONValue::kObject);
    snapshot.members.emplace_back("nameHash", Unsigned(ComputeStringCRC32(name->text.c_str())));
    JSONValue array = Value(JSONValue::kArray);
    for (float value : values)
        array.elements.push_back(Number(value));
    snapshot.members.emplace_back("values", array);
    snapshot.members.emplace_back("transitionTypes", IndexArray(types));
    snapshot.members.emplace_back("transitionIndices", IndexArray(indices));
    constant.elements.push_back(snapshot);
    return true;
}
}

// Reads and checks in the order of dependence: groups, send targets, snapshots, then the rest.
// Keys are looked up by name, so their order in the text does not matter. mixerFields gets its
// members only after the last check, so a false return leaves it as it came; outputs may be filled
// by then.
bool MixerFields(const DescriptionFile& file, const std::string& seed, int64_t mixerIdentifier, JSONValue& mixerFields,
                 std::vector<MixerOutput>& outputs, std::string& error)
{
    const JSONValue& root = file.root;
    // The members left empty are filled by the readers; error is bound by reference, so Fail
    // writes straight into the caller's string.
    Draft d{file, {}, {}, {}, {}, {}, {}, error};
    if (root.kind != JSONValue::kObject)
        return d.Fail(root, kMixerForm);
    if (!KnownKeys(file, root, {"groups", "snapshots", "exposed", "startSnapshot", "suspendThreshold", "enableSuspend", "output"}, "a mixer", error) ||
        !ReadGroups(d, root))
        return false;
    std::vector<uint32_t> sendTargets;
    if (!ResolveSends(d, sendTargets))
        return false;
    const JSONValue* snapshots = root.Find("snapshots");
    if (snapshots == nullptr || snapshots->kind != JSONValue::kArray || snapshots->elements.empty())
        return d.Fail(root, "a mixer has \"snapshots\", at least one");
    JSONValue snapshotConstants = Value(JSONValue::kArray);
    std::vector<std::string> snapshotNames;
    for (const JSONValue& snapshot : snapshots->elements)
    {
        if (!ReadSnapshot(d, snapshot, snapshotConstants, snapshotNames))
            return false;
    }

    JSONValue constant = Value(JSONValue::kObject);
    JSONValue groups = Value(JSONValue::kArray), groupGUIDs = Value(JSONValue::kArray);
    std::vector<std::string> groupNames;
    for (size_t g = 0; g < d.groups.size(); ++g)
    {
        const GroupDraft& group = d.groups[g];
        JSONValue value = Value(JSONValue::kObject);
        value.members.emplace_back("parentConstantIndex", Integer(group.parent));
        value.members.emplace_back("volumeIndex", Unsigned(group.volume));
        value.members.emplace_back("pitchIndex", Unsigned(group.pitch));
        value.members.emplace_back("mute", Boolean(group.mute));
        value.members.emplace_back("solo", Boolean(group.solo));
        value.members.emplace_back("bypassEffects", Boolean(group.bypassEffects));
        groups.elements.push_back(value);
        // The GUID lists run parallel to the lists of groups, effects and snapshots. The kind
        // carries a prefix such as "group/", which keeps the hashed text of a group apart from
        // that of a snapshot.
        groupGUIDs.elements.push_back(GUIDValue(seed, "group/" + group.name, uint32_t(g)));
        groupNames.push_back(group.name);
    }
    JSONValue effects = Value(JSONValue::kArray), effectGUIDs = Value(JSONValue::kArray);
    uint32_t sideChains = 0;
    for (size_t e = 0; e < d.effects.size(); ++e)
    {
        const EffectDraft& effect = d.effects[e];
        JSONValue value = Value(JSONValue::kObject);
        value.members.emplace_back("type", Integer(effect.type));
        value.members.emplace_back("groupConstantIndex", Unsigned(effect.group));
        value.members.emplace_back("sendTargetEffectIndex", Unsigned(sendTargets[e]));
        value.members.emplace_back("wetMixLevelIndex", Unsigned(effect.wetIndex));
        value.members.emplace_back("prevEffectIndex", Unsigned(effect.previous));
        value.members.emplace_back("bypass", Boolean(effect.bypass));
        value.members.emplace_back("parameterIndices", IndexArray(effect.parameters));
        effects.elements.push_back(value);
        effectGUIDs.elements.push_back(GUIDValue(seed, "effect/" + d.groups[effect.group].name + "/" + effect.name, uint32_t(e)));
        // Counts one buffer for each receive and duck, the same two types that ResolveSends
        // accepts as targets. A new type of target would have to be added in both places.
        sideChains += effect.type == kMixerEffectReceive || effect.type == kMixerEffectDuckVolume ? 1 : 0;
    }
    JSONValue snapshotGUIDs = Value(JSONValue::kArray);
    for (size_t s = 0; s < snapshotNames.size(); ++s)
        snapshotGUIDs.elements.push_back(GUIDValue(seed, "snapshot/" + snapshotNames[s], uint32_t(s)));
    std::vector<uint32_t> exposedNames, exposedIndices;
    const JSONValue* exposed = root.Find("exposed");
    if (exposed != nullptr && exposed->kind != JSONValue::kObject)
        return d.Fail(*exposed, "a mixer's \"exposed\" parameters are an object of parameter paths by name");
    for (const auto& member : exposed != nullptr ? exposed->members : kNoMembers)
    {
        uint32_t index = 0;
        // The value's text is the path here, so a pair is made with it in first place. When the
        // path is unknown, the message from ReadPathValue is replaced by the one below.
        if (member.second.kind != JSONValue::kString || !ReadPathValue(d, {member.second.text, member.second}, index))
            return d.Fail(member.second, "an exposed parameter names a parameter of the mixer");
        // Only the hash of the public name is stored; the entry at the same position in
        // exposedIndices gives its parameter.
        exposedNames.push_back(ComputeStringCRC32(member.first.c_str()));
        exposedIndices.push_back(index);
    }
    constant.members.emplace_back("groups", groups);
    constant.members.emplace_back("groupGUIDs", groupGUIDs);
    constant.members.emplace_back("effects", effects);
    constant.members.emplace_back("effectGUIDs", effectGUIDs);
    constant.members.emplace_back("numSideChainBuffers", Unsigned(sideChains));
    constant.members.emplace_back("snapshots", snapshotConstants);
    constant.members.emplace_back("snapshotGUIDs", snapshotGUIDs);
    constant.members.emplace_back("groupNameBuffer", NameBuffer(groupNames));
    constant.members.emplace_back("snapshotNameBuffer", NameBuffer(snapshotNames));
    constant.members.emplace_back("pluginEffectNameBuffer", NameBuffer(d.plugins));
    constant.members.emplace_back("exposedParameterNames", IndexArray(exposedNames));
    constant.members.emplace_back("exposedParameterIndices", IndexArray(exposedIndices));

    // The groups follow the mixer in the file, then the snapshots.
    const int64_t firstGroup = mixerIdentifier + 1;
    const int64_t firstSnapshot = firstGroup + int64_t(d.groups.size());
    outputs.clear();
    for (size_t g = 0; g < d.groups.size(); ++g)
    {
        MixerOutput output{"AudioMixerGroup", d.groups[g].name, Value(JSONValue::kObject)};
        output.fields.members.emplace_back("m_Name", Text(d.groups[g].name));
        output.fields.members.emplace_back("m_AudioMixer", LocalReference(mixerIdentifier));
        // Takes the GUID stored in the constant instead of making it again, so the group object
        // and the graph agree on it.
        output.fields.members.emplace_back("m_GroupID", groupGUIDs.elements[g]);
        JSONValue children = Value(JSONValue::kArray);
        // Turns the parent links around: each group lists the groups whose parent it is, in the
        // order of the description.
        for (size_t c = 0; c < d.groups.size(); ++c)
        {
            if (d.groups[c].parent == int32_t(g))
                children.elements.push_back(LocalReference(firstGroup + int64_t(c)));
        }
        output.fields.members.emplace_back("m_Children", children);
        outputs.push_back(std::move(output));
    }
    JSONValue snapshotReferences = Value(JSONValue::kArray);
    for (size_t s = 0; s < snapshotNames.size(); ++s)
    {
        MixerOutput output{"AudioMixerSnapshot", snapshotNames[s], Value(JSONValue::kObject)};
        output.fields.members.emplace_back("m_Name", Text(snapshotNames[s]));
        output.fields.members.emplace_back("m_AudioMixer", LocalReference(mixerIdentifier));
        output.fields.members.emplace_back("m_SnapshotID", snapshotGUIDs.elements[s]);
        outputs.push_back(std::move(output));
        snapshotReferences.elements.push_back(LocalReference(firstSnapshot + int64_t(s)));
    }
    // Without "startSnapshot" the mixer starts in the first snapshot, which exists because an
    // empty list was refused above.
    size_t start = 0;
    if (const JSONValue* given = root.Find("startSnapshot"))
    {
        const auto found = std::find_if(snapshotNames.begin(), snapshotNames.end(),
                                        [&](const std::string& n) { return given->kind == JSONValue::kString && n == given->text; });
        if (found == snapshotNames.end())
            return d.Fail(*given, "\"startSnapshot\" names a snapshot of the mixer");
        start = size_t(found - snapshotNames.begin());
    }
    float threshold = -80.0f;
    bool suspend = true;
    const JSONValue* value = nullptr;
    if (((value = root.Find("suspendThreshold")) != nullptr && !ReadNumber(d, *value, "suspendThreshold", threshold)) ||
        ((value = root.Find("enableSuspend")) != nullptr && !ReadBool(d, *value, "enableSuspend", suspend)))
        return false;
    // The reference is passed on as written; without an "output" the member is left out
    // altogether.
    if (const JSONValue* output = root.Find("output"))
        mixerFields.members.emplace_back("m_OutputGroup", *output);
    // The first group is the master because ReadGroups lets only that one go without a parent.
    mixerFields.members.emplace_back("m_MasterGroup", LocalReference(firstGroup));
    mixerFields.members.emplace_back("m_Snapshots", snapshotReferences);
    mixerFields.members.emplace_back("m_StartSnapshot", LocalReference(firstSnapshot + int64_t(start)));
    mixerFields.members.emplace_back("m_SuspendThreshold", Number(threshold));
    mixerFields.members.emplace_back("m_EnableSuspend", Boolean(suspend));
    mixerFields.members.emplace_back("m_MixerConstant", constant);
    return true;
}

// Changes the mixer in place and has no failing path of its own, so the result is true for every
// mixer.
bool GenerateNewMixerData(AudioMixer& mixer)
{
    mixer.MakeEmptyConstant();
    return true;
}
}
