/*
 * Turns a parsed JSON description of an animator controller into runtime constants in one blob and
 * installs them in an AnimatorController. CompileController runs a Compiler, which reads the
 * parameters first because blend trees, state speeds and conditions look them up by name. A first
 * pass over the layers then collects state machines and state names, so that the second can
 * resolve transitions to states declared later. Layer constants, behaviours and default values
 * follow, and the whole is validated before it is handed over. Clips and behaviours go out through
 * CompiledController as lists that the constants refer to by index. Any problem ends the compile
 * with a message tied to an offset in the description.
 */
#include "Tools/PlayerDataFolder/Builder/ControllerDescription.h"

#include "Runtime/Animation/Controllers/AnimatorController.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/kinetra/BlendTreeConstant.h"
#include "Runtime/kinetra/ControllerConstant.h"

#include <map>

namespace GameBuilder
{
namespace
{
using namespace kinetra;

// Copies the pointers into an array of OffsetPtr inside the blob. An empty list gives null, so the
// count stored next to the array has to be 0 in that case, which callers get by taking it from the
// same vector.
template<class T>
OffsetPtr<T>* PointerArray(BlobAllocator& blob, const std::vector<T*>& records)
{
    if (records.empty())
        return nullptr;
    OffsetPtr<T>* pointers = blob.ConstructArray<OffsetPtr<T>>(records.size());
    for (size_t i = 0; pointers != nullptr && i < records.size(); ++i)
        pointers[i].Set(records[i]);
    return pointers;
}

// The counterpart of PointerArray for plain values: element by element into the blob, null for an
// empty list.
template<class T>
T* Values(BlobAllocator& blob, const std::vector<T>& values)
{
    if (values.empty())
        return nullptr;
    T* elements = blob.ConstructArray<T>(values.size());
    for (size_t i = 0; elements != nullptr && i < values.size(); ++i)
        elements[i] = values[i];
    return elements;
}

// What a lookup by parameter name needs: the hash that goes into the constants and the type to
// check a use against.
struct Parameter
{
    uint32_t id;
    uint32_t type;
};

// Holds the state of a single compile. The tables, lists and blob grow as it runs and are not
// reset, so each description needs a new instance.
class Compiler
{
public:
    Compiler(const DescriptionFile& file, CompiledController& compiled, std::string& error) : m_File(file), m_Compiled(compiled), m_Error(error) {}

    bool Compile(AnimatorController& controller);

private:
    struct Layer
    {
        const JSONValue*    value;
        // Index into m_Machines. A synced layer shares the number of the layer it follows.
        int                 stateMachine = -1;
        // 0 for a layer with states of its own, 1 and up for the layers synced to it. Other code
        // tests for nonzero to recognise a synced layer.
        int                 motionSet = 0;
        std::string         name;
    };
    // The states of one unsynced layer together with the layers that play them. The JSON pointers
    // lead into the description, not into this struct, so a Machine can be copied into m_Machines,
    // but the description must stay unchanged during the compile.
    struct Machine
    {
        const JSONValue*            owner;              // the layer that holds the states
        std::string                 layerName;
        std::vector<const JSONValue*> states;
        // State name to its position in states. StateConstants are built in the same order, so
        // this number is also what transitions and the default state store.
        std::map<std::string, uint32_t> stateIndex;
        std::vector<const JSONValue*> motionSets;       // per motion set, its layer
    };

    // Returns false so that a check can report and leave in one expression, as in "return
    // Fail(...)" or at the end of an || chain.
    bool Fail(size_t offset, const std::string& message)    { m_Error = ErrorAt(m_File, offset, message); return false; }
    // Hashes the text and records the pair in the table that goes to the controller, so a hash in
    // the constants can be turned back into its text. Empty text is hashed but not recorded.
    uint32_t Name(const std::string& text)
    {
        const uint32_t hash = ComputeStringCRC32(text.c_str());
        if (!text.empty())
            m_Names.emplace(hash, text.c_str());
        return hash;
    }
    bool Number(const JSONValue& owner, const char* key, float& out);
    bool Boolean(const JSONValue& owner, const char* key, bool& out);
    bool String(const JSONValue& owner, const char* key, std::string& out, bool required);
    const JSONValue* Array(const JSONValue& owner, const char* key, bool& ok);

    bool Parameters(const JSONValue& root);
    bool ParameterOf(const JSONValue& owner, const char* key, uint32_t& id, std::initializer_list<uint32_t> types);
    bool Motion(const JSONValue& motion, BlendTreeConstant*& tree);
    bool MotionNode(const JSONValue& motion, std::vector<BlendTreeNodeConstant*>& nodes, uint32_t& index);
    bool Transition(const JSONValue& value, const Machine& machine, TransitionConstant*& out);
    bool State(const Machine& machine, uint32_t s, StateConstant*& out);
    bool Behaviours(const JSONValue& state, uint32_t fullPath, int layer);

    const DescriptionFile&  m_File;
    CompiledController&     m_Compiled;
    std::string&            m_Error;
    BlobAllocator           m_Blob;
    AnimatorController::NameTable m_Names;
    std::map<std::string, Parameter> m_Parameters;
    // In the order of declaration. Each entry's m_Index points into the default list of its own
    // type, not into this list.
    std::vector<ValueConstant> m_Values;
    // Bool and trigger parameters share this list.
    std::vector<bool>       m_BoolDefaults;
    std::vector<int32_t>    m_IntDefaults;
    std::vector<float>      m_FloatDefaults;
    // Clip path to index in m_Compiled.clips, for the whole controller, so a clip used by several
    // states or layers is listed once.
    std::map<std::string, uint32_t> m_ClipIndex;
    StateMachineBehaviourVectorDescription m_Behaviours;
    std::vector<Layer>      m_Layers;
    std::vector<Machine>    m_Machines;
};

// An absent key succeeds and leaves out as it was. Callers rely on this: whatever out holds before
// the call is the default.
bool Compiler::Number(const JSONValue& owner, const char* key, float& out)
{
    const JSONValue* value = owner.Find(key);
    if (value == nullptr)
        return true;
    if (value->kind != JSONValue::kNumber)
        return Fail(value->offset, std::string("\"") + key + "\" is a number, not " + value->KindName());
    out = float(value->number);
    return true;
}

bool Compiler::Boolean(const JSONValue& owner, const char* key, bool& out)
{
    const JSONValue* value = owner.Find(key);
    if (value == nullptr)
        return true;
    if (value->kind != JSONValue::kBool)
        return Fail(value->offset, std::string("\"") + key + "\" is true or false, not " + value->KindName());
    out = value->boolean;
    return true;
}

// With required set, the key has to be present, but an empty string still passes. A missing key is
// reported at the owner's offset, as there is no value to point at.
bool Compiler::String(const JSONValue& owner, const char* key, std::string& out, bool required)
{
    const JSONValue* value = owner.Find(key);
    if (value == nullptr)
        return !required || Fail(owner.offset, std::string("\"") + key + "\" is missing");
    if (value->kind != JSONValue::kString)
        return Fail(value->offset, std::string("\"") + key + "\" is a string, not " + value->KindName());
    out = value->text;
    return true;
}

// Null has two meanings that ok tells apart: true when the key is absent, which callers treat as
// an empty list, and false when the value is of another kind and the error is already set. Each
// call overwrites ok, so it must be tested before the next one.
const JSONValue* Compiler::Array(const JSONValue& owner, const char* key, bool& ok)
{
    const JSONValue* value = owner.Find(key);
    ok = value == nullptr || value->kind == JSONValue::kArray || Fail(value->offset, std::string("\"") + key + "\" is an array, not " + value->KindName());
    return ok ? value : nullptr;
}

// Fills m_Parameters for lookups by name, and m_Values with the default lists for the constants.
// It has to finish before any state is compiled, because ParameterOf knows only what is registered
// here.
bool Compiler::Parameters(const JSONValue& root)
{
    bool ok = true;
    const JSONValue* list = Array(root, "parameters", ok);
    for (size_t p = 0; ok && list != nullptr && p < list->elements.size(); ++p)
    {
        const JSONValue& entry = list->elements[p];
        std::string name, type;
        if (entry.kind != JSONValue::kObject)
            return Fail(entry.offset, "a parameter is an object of \"name\", \"type\" and \"default\"");
        if (!KnownKeys(m_File, entry, {"name", "type", "default"}, "a parameter", m_Error) || !String(entry, "name", name, true) ||
            !String(entry, "type", type, true))
            return false;
        if (m_Parameters.count(name) != 0)
            return Fail(entry.offset, "parameter \"" + name + "\" is named twice");
        // 0 means that no type name matched, which works only while the four type constants are
        // nonzero.
        const uint32_t kind = type == "float" ? uint32_t(kFloatType) : type == "int" ? uint32_t(kIntType) : type == "bool" ? uint32_t(kBoolType)
                            : type == "trigger" ? uint32_t(kTriggerType) : 0u;
        if (kind == 0)
            return Fail(entry.Find("type")->offset, "a parameter's type is \"float\", \"int\", \"bool\" or \"trigger\"");
        ValueConstant value;
        value.m_ID = Name(name);
        value.m_Type = kind;
        const JSONValue* initial = entry.Find("default");
        // Checked before the branches below, which read number or boolean from the default without
        // looking at its kind again.
        if (initial != nullptr && initial->kind != (kind == kBoolType || kind == kTriggerType ? JSONValue::kBool : JSONValue::kNumber))
            return Fail(initial->offset, "the default of a " + type + " parameter is " + (kind == kBoolType || kind == kTriggerType ? "true or false" : "a number"));
        if (kind == kFloatType)
        {
            // The index is taken before the push, so it counts within one type. Parameters
            // declared float, int, float get the indices 0, 0 and 1.
            value.m_Index = uint32_t(m_FloatDefaults.size());
            m_FloatDefaults.push_back(initial != nullptr ? float(initial->number) : 0.0f);
        }
        else if (kind == kIntType)
        {
            value.m_Index = uint32_t(m_IntDefaults.size());
            m_IntDefaults.push_back(initial != nullptr ? int32_t(initial->number) : 0);
        }
        else
        {
            // Triggers and bools count together: a trigger followed by a bool gives 0 and 1.
            value.m_Index = uint32_t(m_BoolDefaults.size());
            m_BoolDefaults.push_back(initial != nullptr && initial->boolean);
        }
        m_Parameters[name] = Parameter{value.m_ID, kind};
        m_Values.push_back(value);
    }
    return ok;
}

// Resolves an optional reference to a parameter and checks that its type is one the place of use
// accepts. When the key is absent or its text is empty, id keeps its value.
bool Compiler::ParameterOf(const JSONValue& owner, const char* key, uint32_t& id, std::initializer_list<uint32_t> types)
{
    std::string name;
    // String returns false only after setting the error, so an empty m_Error tells "nothing to
    // resolve" from "wrong kind". This needs the caller's error string to be empty when the
    // compile starts.
    if (!String(owner, key, name, false) || name.empty())
        return m_Error.empty();
    const auto found = m_Parameters.find(name);
    if (found == m_Parameters.end())
        return Fail(owner.Find(key)->offset, "no parameter \"" + name + "\"");
    bool typed = false;
    for (uint32_t type : types)
        typed |= found->second.type == type;
    if (!typed)
        return Fail(owner.Find(key)->offset, "parameter \"" + name + "\" is of the wrong type here");
    id = found->second.id;
    return true;
}

// Adds one node for a clip or a blend tree and recurses into the children. A node takes its index
// before its children are visited, so parents come first. A tree of clip A and a subtree of clips
// B and C gives root 0, A 1, subtree 2, B 3, C 4, with child indices {1, 2} for the root and {3,
// 4} for the subtree.
bool Compiler::MotionNode(const JSONValue& motion, std::vector<BlendTreeNodeConstant*>& nodes, uint32_t& index)
{
    index = uint32_t(nodes.size());
    BlendTreeNodeConstant* node = m_Blob.Construct<BlendTreeNodeConstant>();
    nodes.push_back(node);
    if (motion.kind == JSONValue::kString)
    {
        // A path seen before reuses its index. A new one is appended to clips and clipOffsets
        // together, so the two lists stay parallel and the offset is that of the clip's first use.
        auto found = m_ClipIndex.find(motion.text);
        if (found == m_ClipIndex.end())
        {
            found = m_ClipIndex.emplace(motion.text, uint32_t(m_Compiled.clips.size())).first;
            m_Compiled.clips.push_back(motion.text);
            m_Compiled.clipOffsets.push_back(motion.offset);
        }
        node->m_ClipID = found->second;
        node->m_Duration = 1.0f;
        return true;
    }
    if (motion.kind != JSONValue::kObject)
        return Fail(motion.offset, "a motion is a clip's asset path or a blend tree object");
    if (!KnownKeys(m_File, motion, {"blendTree", "parameter", "children"}, "a blend tree", m_Error))
        return false;
    std::string type;
    if (!String(motion, "blendTree", type, true))
        return false;
    if (type != "1d")
        return Fail(motion.Find("blendTree")->offset, "a blend tree is \"1d\"");
    node->m_BlendType = kBlendTree1D;
    if (!ParameterOf(motion, "parameter", node->m_BlendEventID, {kFloatType}))
        return false;
    bool ok = true;
    const JSONValue* children = Array(motion, "children", ok);
    if (!ok)
        return false;
    if (children == nullptr || children->elements.empty())
        return Fail(motion.offset, "a blend tree has \"children\"");
    std::vector<uint32_t> indices;
    std::vector<float> thresholds;
    for (const JSONValue& child : children->elements)
    {
        if (child.kind != JSONValue::kObject || child.Find("motion") == nullptr)
            return Fail(child.offset, "a blend tree's child is an object with a \"motion\"");
        if (!KnownKeys(m_File, child, {"motion", "threshold"}, "a blend tree's child", m_Error))
            return false;
        // A child without a threshold takes that of the child before it, and the first takes 0.
        // Thresholds of 1, none and 3 become 1, 1 and 3.
        float threshold = thresholds.empty() ? 0.0f : thresholds.back();
        if (!Number(child, "threshold", threshold))
            return false;
        // Equal neighbours pass and only a step down fails. The first child has nothing before it,
        // so it may start at any value, also below zero.
        if (!thresholds.empty() && threshold < thresholds.back())
            return Fail(child.offset, "a blend tree's thresholds ascend");
        uint32_t at = 0;
        if (!MotionNode(*child.Find("motion"), nodes, at))
            return false;
        indices.push_back(at);
        thresholds.push_back(threshold);
    }
    // The node is filled in after the recursion has allocated its descendants from the same blob,
    // so the pointer from Construct must stay valid while the blob grows.
    node->m_ChildCount = uint32_t(indices.size());
    node->m_ChildIndices.Set(Values(m_Blob, indices));
    Blend1dDataConstant* data = m_Blob.Construct<Blend1dDataConstant>();
    data->m_ChildCount = uint32_t(thresholds.size());
    data->m_ChildThresholdArray.Set(Values(m_Blob, thresholds));
    node->m_Blend1dData.Set(data);
    return true;
}

// Flattens one motion into a tree of its own. The root is the first node pushed and so has index
// 0, which is why it needs no field in the tree. On failure tree is not assigned.
bool Compiler::Motion(const JSONValue& motion, BlendTreeConstant*& tree)
{
    std::vector<BlendTreeNodeConstant*> nodes;
    uint32_t root = 0;
    if (!MotionNode(motion, nodes, root))
        return false;
    tree = m_Blob.Construct<BlendTreeConstant>();
    tree->m_NodeCount = uint32_t(nodes.size());
    tree->m_NodeArray.Set(PointerArray(m_Blob, nodes));
    return true;
}

// Builds a transition for a state or for the any-state list. The destination is looked up in the
// given machine only, so a transition can't lead into another layer's states, and
// machine.stateIndex must be complete before the first call.
bool Compiler::Transition(const JSONValue& value, const Machine& machine, TransitionConstant*& out)
{
    if (value.kind != JSONValue::kObject)
        return Fail(value.offset, "a transition is an object with \"to\"");
    if (!KnownKeys(m_File, value, {"to", "duration", "offset", "exitTime", "hasExitTime", "fixedDuration", "canTransitionToSelf", "conditions"},
                   "a transition", m_Error))
        return false;
    std::string to;
    if (!String(value, "to", to, true))
        return false;
    const auto destination = machine.stateIndex.find(to);
    if (destination == machine.stateIndex.end())
        return Fail(value.Find("to")->offset, "no state \"" + to + "\" in layer \"" + machine.layerName + "\"");
    out = m_Blob.Construct<TransitionConstant>();
    out->m_DestinationState = destination->second;
    // An absent duration gives 0. The other settings keep what the constructed constant holds when
    // their key is absent.
    out->m_TransitionDuration = 0.0f;
    if (!Number(value, "duration", out->m_TransitionDuration) || !Number(value, "offset", out->m_TransitionOffset) ||
        !Number(value, "exitTime", out->m_ExitTime) || !Boolean(value, "hasExitTime", out->m_HasExitTime) ||
        !Boolean(value, "fixedDuration", out->m_HasFixedDuration) || !Boolean(value, "canTransitionToSelf", out->m_CanTransitionToSelf))
        return false;
    // The ID is the hash of the destination's full path, such as "Base.Run", and not of the
    // source. Two transitions to the same state therefore carry the same ID.
    out->m_ID = Name(machine.layerName + "." + to);
    out->m_FullPathID = out->m_ID;
    bool ok = true;
    const JSONValue* conditions = Array(value, "conditions", ok);
    if (!ok)
        return false;
    std::vector<ConditionConstant*> made;
    for (size_t c = 0; conditions != nullptr && c < conditions->elements.size(); ++c)
    {
        const JSONValue& entry = conditions->elements[c];
        if (entry.kind != JSONValue::kObject)
            return Fail(entry.offset, "a condition is an object of \"parameter\", \"mode\" and \"threshold\"");
        if (!KnownKeys(m_File, entry, {"parameter", "mode", "threshold"}, "a condition", m_Error))
            return false;
        std::string mode;
        if (!String(entry, "mode", mode, true))
            return false;
        static const std::pair<const char*, uint32_t> kModes[] = {{"if", kConditionIf}, {"ifNot", kConditionIfNot}, {"greater", kConditionGreater},
                                                                  {"less", kConditionLess}, {"equals", kConditionEquals}, {"notEqual", kConditionNotEqual}};
        ConditionConstant* condition = m_Blob.Construct<ConditionConstant>();
        // 0 marks a mode that matched no table entry, so the condition constants must be nonzero.
        condition->m_ConditionMode = 0;
        for (const auto& known : kModes)
            if (mode == known.first)
                condition->m_ConditionMode = known.second;
        if (condition->m_ConditionMode == 0)
            return Fail(entry.Find("mode")->offset, "a condition's mode is \"if\", \"ifNot\", \"greater\", \"less\", \"equals\" or \"notEqual\"");
        // The mode decides which parameters are allowed: "if" and "ifNot" take a bool or a
        // trigger, "equals" and "notEqual" only an int, "greater" and "less" a float or an int.
        const bool onBool = condition->m_ConditionMode == kConditionIf || condition->m_ConditionMode == kConditionIfNot;
        const bool onInt = condition->m_ConditionMode == kConditionEquals || condition->m_ConditionMode == kConditionNotEqual;
        // ParameterOf accepts an absent key, so its presence is checked here first.
        if (entry.Find("parameter") == nullptr)
            return Fail(entry.offset, "\"parameter\" is missing");
        if (!ParameterOf(entry, "parameter", condition->m_EventID,
                         onBool ? std::initializer_list<uint32_t>{kBoolType, kTriggerType}
                                : onInt ? std::initializer_list<uint32_t>{kIntType} : std::initializer_list<uint32_t>{kFloatType, kIntType}) ||
            !Number(entry, "threshold", condition->m_EventThreshold))
            return false;
        made.push_back(condition);
    }
    out->m_ConditionConstantCount = uint32_t(made.size());
    out->m_ConditionConstantArray.Set(PointerArray(m_Blob, made));
    return true;
}

// Appends the state's behaviours to the shared list and records which stretch of it is theirs.
// With two behaviours on the first state and one on the next, the ranges are start 0, count 2 and
// start 2, count 1. A state without behaviours gets no range at all.
bool Compiler::Behaviours(const JSONValue& state, uint32_t fullPath, int layer)
{
    bool ok = true;
    const JSONValue* list = Array(state, "behaviours", ok);
    if (!ok || list == nullptr || list->elements.empty())
        return ok;
    StateRange range;
    // Taken before the loop. The range stays contiguous because nothing else appends to the
    // indices while it runs.
    range.m_StartIndex = uint32_t(m_Behaviours.m_StateMachineBehaviourIndices.size());
    for (const JSONValue& entry : list->elements)
    {
        std::string script;
        if (entry.kind != JSONValue::kObject)
            return Fail(entry.offset, "a behaviour is an object with \"script\" and its fields");
        if (!String(entry, "script", script, true))
            return false;
        // Members other than "script" are fields of the script and can have any name, so they are
        // passed on as an object of their own instead of being checked against known keys.
        ControllerBehaviour behaviour;
        behaviour.script = script;
        behaviour.offset = entry.offset;
        behaviour.fields.kind = JSONValue::kObject;
        for (const auto& member : entry.members)
            if (member.first != "script")
                behaviour.fields.members.push_back(member);
        m_Behaviours.m_StateMachineBehaviourIndices.push_back(uint32_t(m_Compiled.behaviours.size()));
        m_Compiled.behaviours.push_back(behaviour);
        ++range.m_Count;
    }
    // fullPath has to be the hash that State stores as m_FullPathID, and layer the index in the
    // description, since the two together are the key under which the range is found.
    StateKey key;
    key.m_StateID = fullPath;
    key.m_LayerIndex = layer;
    m_Behaviours.m_StateMachineBehaviourRanges[key] = range;
    return true;
}

// Compiles state s of the machine with its motions and transitions. It needs the finished list of
// motion sets, as it stores one tree index per set.
bool Compiler::State(const Machine& machine, uint32_t s, StateConstant*& out)
{
    const JSONValue& value = *machine.states[s];
    out = m_Blob.Construct<StateConstant>();
    out->m_IKOnFeet = false;            // a described state pins its feet only when it says so
    std::string name, tag;
    // The result is not tested because Compile has already refused states without a string name.
    String(value, "name", name, true);
    if (!String(value, "tag", tag, false))
        return false;
    out->m_NameID = Name(name);
    out->m_FullPathID = out->m_PathID = Name(machine.layerName + "." + name);
    out->m_TagID = Name(tag);
    if (!Number(value, "speed", out->m_Speed) || !Number(value, "cycleOffset", out->m_CycleOffset) || !Boolean(value, "mirror", out->m_Mirror) ||
        !Boolean(value, "loop", out->m_Loop) || !Boolean(value, "writeDefaultValues", out->m_WriteDefaultValues) ||
        !Boolean(value, "ikOnFeet", out->m_IKOnFeet) ||
        !ParameterOf(value, "speedParameter", out->m_SpeedParamID, {kFloatType}))
        return false;
    std::vector<BlendTreeConstant*> trees;
    // One entry per motion set, while trees holds only the motions that exist. With three sets of
    // which the second has no motion here, treeIndex is {0, -1, 1} and trees has two entries.
    std::vector<int32_t> treeIndex;
    for (size_t m = 0; m < machine.motionSets.size(); ++m)
    {
        const JSONValue* motion = nullptr;
        // Set 0 is the layer that owns the state, whose motion is written in the state itself. A
        // synced layer has its own "motions" object, keyed by state name, and a state it doesn't
        // list gets -1.
        if (m == 0)
            motion = value.Find("motion");
        else if (const JSONValue* motions = machine.motionSets[m]->Find("motions"))
            motion = motions->kind == JSONValue::kObject ? motions->Find(name) : nullptr;
        BlendTreeConstant* tree = nullptr;
        if (motion != nullptr && !Motion(*motion, tree))
            return false;
        treeIndex.push_back(tree != nullptr ? int32_t(trees.size()) : -1);
        if (tree != nullptr)
            trees.push_back(tree);
    }
    out->m_BlendTreeConstantIndexCount = uint32_t(treeIndex.size());
    out->m_BlendTreeConstantIndexArray.Set(Values(m_Blob, treeIndex));
    out->m_BlendTreeConstantCount = uint32_t(trees.size());
    out->m_BlendTreeConstantArray.Set(PointerArray(m_Blob, trees));
    bool ok = true;
    const JSONValue* transitions = Array(value, "transitions", ok);
    std::vector<TransitionConstant*> made;
    for (size_t t = 0; ok && transitions != nullptr && t < transitions->elements.size(); ++t)
    {
        TransitionConstant* transition = nullptr;
        if (!Transition(transitions->elements[t], machine, transition))
            return false;
        made.push_back(transition);
    }
    out->m_TransitionConstantCount = uint32_t(made.size());
    out->m_TransitionConstantArray.Set(PointerArray(m_Blob, made));
    return ok;
}

// Runs the phases in the order they depend on each other. The controller is touched only by the
// last call, so a description that fails leaves it as it was, though m_Compiled may by then hold
// clips and behaviours.
bool Compiler::Compile(AnimatorController& controller)
{
    const JSONValue& root = m_File.root;
    if (root.kind != JSONValue::kObject)
        return Fail(root.offset, "a controller is an object of \"parameters\" and \"layers\"");
    if (!KnownKeys(m_File, root, {"parameters", "layers"}, "a controller", m_Error) || !Parameters(root))
        return false;
    bool ok = true;
    const JSONValue* layers = Array(root, "layers", ok);
    if (!ok)
        return false;
    for (size_t l = 0; layers != nullptr && l < layers->elements.size(); ++l)
    {
        const JSONValue& value = layers->elements[l];
        if (value.kind != JSONValue::kObject)
            return Fail(value.offset, "a layer is an object with a \"name\"");
        if (!KnownKeys(m_File, value, {"name", "weight", "blending", "ikPass", "mask", "defaultState", "states", "anyStateTransitions", "syncedLayer",
                                       "syncedLayerAffectsTiming", "motions"}, "a layer", m_Error))
            return false;
        Layer layer;
        layer.value = &value;
        if (!String(value, "name", layer.name, true))
            return false;
        if (const JSONValue* synced = value.Find("syncedLayer"))
        {
            // Every earlier layer has been pushed, so m_Layers holds exactly l entries and an
            // index below l is valid. A layer can't follow itself, a later layer or one that is
            // synced, which keeps the lookup to a single step.
            if (synced->kind != JSONValue::kNumber || !synced->isInteger || synced->integer < 0 || size_t(synced->integer) >= l ||
                m_Layers[size_t(synced->integer)].motionSet != 0)
                return Fail(synced->offset, "\"syncedLayer\" is the index of an earlier layer that is not synced itself");
            Machine& machine = m_Machines[size_t(m_Layers[size_t(synced->integer)].stateMachine)];
            layer.stateMachine = m_Layers[size_t(synced->integer)].stateMachine;
            // The set number is the list's size before the push. The owner took 0, so the first
            // layer synced to it gets 1 and the next 2.
            layer.motionSet = int(machine.motionSets.size());
            machine.motionSets.push_back(&value);
        }
        else
        {
            Machine machine;
            machine.owner = &value;
            machine.layerName = layer.name;
            // The owner must be the first entry, as State reads set 0 from the states themselves.
            machine.motionSets.push_back(&value);
            const JSONValue* states = Array(value, "states", ok);
            if (!ok)
                return false;
            for (size_t s = 0; states != nullptr && s < states->elements.size(); ++s)
            {
                const JSONValue& state = states->elements[s];
                std::string name;
                if (state.kind != JSONValue::kObject)
                    return Fail(state.offset, "a state is an object with a \"name\"");
                if (!KnownKeys(m_File, state, {"name", "motion", "speed", "speedParameter", "cycleOffset", "mirror", "loop", "tag", "writeDefaultValues",
                                               "ikOnFeet", "transitions", "behaviours"}, "a state", m_Error) || !String(state, "name", name, true))
                    return false;
                // The index is the size before the state is pushed, so it equals its position.
                // emplace doesn't replace an existing name, and its second result is false for a
                // duplicate.
                if (!machine.stateIndex.emplace(name, uint32_t(machine.states.size())).second)
                    return Fail(state.offset, "state \"" + name + "\" is named twice in layer \"" + layer.name + "\"");
                machine.states.push_back(&state);
            }
            layer.stateMachine = int(m_Machines.size());
            m_Machines.push_back(machine);
        }
        m_Layers.push_back(layer);
    }

    // Starts only when all layers are read: a later layer can still add a motion set to an earlier
    // machine, and states may name states declared after them.
    std::vector<StateMachineConstant*> machines;
    for (size_t m = 0; m < m_Machines.size(); ++m)
    {
        Machine& machine = m_Machines[m];
        std::vector<StateConstant*> states;
        for (uint32_t s = 0; s < machine.states.size(); ++s)
        {
            StateConstant* state = nullptr;
            if (!State(machine, s, state))
                return false;
            states.push_back(state);
        }
        std::vector<TransitionConstant*> anyState;
        const JSONValue* any = Array(*machine.owner, "anyStateTransitions", ok);
        for (size_t t = 0; ok && any != nullptr && t < any->elements.size(); ++t)
        {
            TransitionConstant* transition = nullptr;
            if (!Transition(any->elements[t], machine, transition))
                return false;
            anyState.push_back(transition);
        }
        if (!ok)
            return false;
        StateMachineConstant* constant = m_Blob.Construct<StateMachineConstant>();
        std::string initial;
        // An absent or empty default state leaves m_DefaultState as constructed.
        if (!String(*machine.owner, "defaultState", initial, false))
            return false;
        if (!initial.empty())
        {
            const auto found = machine.stateIndex.find(initial);
            if (found == machine.stateIndex.end())
                return Fail(machine.owner->Find("defaultState")->offset, "no state \"" + initial + "\" in layer \"" + machine.layerName + "\"");
            constant->m_DefaultState = found->second;
        }
        constant->m_StateConstantCount = uint32_t(states.size());
        constant->m_StateConstantArray.Set(PointerArray(m_Blob, states));
        constant->m_AnyStateTransitionConstantCount = uint32_t(anyState.size());
        constant->m_AnyStateTransitionConstantArray.Set(PointerArray(m_Blob, anyState));
        constant->m_MotionSetCount = uint32_t(machine.motionSets.size());
        machines.push_back(constant);
    }

    std::vector<LayerConstant*> layerConstants;
    for (size_t l = 0; l < m_Layers.size(); ++l)
    {
        const Layer& layer = m_Layers[l];
        const JSONValue& value = *layer.value;
        LayerConstant* constant = m_Blob.Construct<LayerConstant>();
        constant->m_StateMachineIndex = uint32_t(layer.stateMachine);
        constant->m_StateMachineMotionSetIndex = uint32_t(layer.motionSet);
        constant->m_Binding = Name(layer.name);
        // Without a "weight" the first layer plays at full weight and the others at 0. Number
        // replaces this only when the key is there.
        constant->m_DefaultWeight = l == 0 ? 1.0f : 0.0f;
        // Sets 32 + 32 + 2 = 66 bits, the whole body mask. No key of the description changes it;
        // "mask" fills the skeleton mask below.
        constant->m_BodyMask.m_Words[0] = constant->m_BodyMask.m_Words[1] = 0xFFFFFFFFu;
        constant->m_BodyMask.m_Words[2] = 3u;
        std::string blending = "override";
        if (!Number(value, "weight", constant->m_DefaultWeight) || !Boolean(value, "ikPass", constant->m_IKPass) ||
            !Boolean(value, "syncedLayerAffectsTiming", constant->m_SyncedLayerAffectsTiming) || !String(value, "blending", blending, false))
            return false;
        if (blending != "override" && blending != "additive")
            return Fail(value.Find("blending")->offset, "a layer's blending is \"override\" or \"additive\"");
        constant->m_LayerBlendingMode = blending == "additive" ? 1 : 0;
        const JSONValue* mask = Array(value, "mask", ok);
        if (!ok)
            return false;
        std::vector<SkeletonMaskElement> elements;
        for (size_t e = 0; mask != nullptr && e < mask->elements.size(); ++e)
        {
            const JSONValue& entry = mask->elements[e];
            SkeletonMaskElement element;
            std::string path;
            element.m_Weight = 1.0f;
            if (entry.kind != JSONValue::kObject)
                return Fail(entry.offset, "a mask element is an object of \"path\" and \"weight\"");
            if (!KnownKeys(m_File, entry, {"path", "weight"}, "a mask element", m_Error) || !String(entry, "path", path, true) ||
                !Number(entry, "weight", element.m_Weight))
                return false;
            // Hashed directly and not through Name, so mask paths don't enter the controller's
            // name table.
            element.m_PathHash = ComputeStringCRC32(path.c_str());
            elements.push_back(element);
        }
        // Built also for a layer without a "mask", which then has a count of 0 and no data.
        SkeletonMask* skeletonMask = m_Blob.Construct<SkeletonMask>();
        skeletonMask->m_Count = uint32_t(elements.size());
        skeletonMask->m_Data.Set(Values(m_Blob, elements));
        constant->m_SkeletonMask.Set(skeletonMask);
        layerConstants.push_back(constant);
    }
    // Behaviours of the states, per layer that plays the state machine.
    for (size_t l = 0; l < m_Layers.size(); ++l)
    {
        // Synced layers are skipped, so each state's behaviours are registered once, under the
        // index of the layer that owns the state.
        if (m_Layers[l].motionSet != 0)
            continue;
        const Machine& machine = m_Machines[size_t(m_Layers[l].stateMachine)];
        for (const JSONValue* state : machine.states)
        {
            std::string name;
            String(*state, "name", name, true);
            // The same text that State hashes for the full path. If the two were built
            // differently, the ranges would not match their states.
            if (!Behaviours(*state, ComputeStringCRC32((machine.layerName + "." + name).c_str()), int(l)))
                return false;
        }
    }

    ValueArrayConstant* values = m_Blob.Construct<ValueArrayConstant>();
    values->m_Count = uint32_t(m_Values.size());
    values->m_ValueArray.Set(Values(m_Blob, m_Values));
    ValueArray* defaults = m_Blob.Construct<ValueArray>();
    defaults->m_BoolCount = uint32_t(m_BoolDefaults.size());
    // The vector packs its flags as bits, so each is written out as a whole bool in the blob.
    std::vector<bool> bools = m_BoolDefaults;
    if (!bools.empty())
    {
        bool* stored = m_Blob.ConstructArray<bool>(bools.size());
        for (size_t b = 0; b < bools.size(); ++b)
            stored[b] = bools[b];
        defaults->m_BoolValues.Set(stored);
    }
    defaults->m_IntCount = uint32_t(m_IntDefaults.size());
    defaults->m_IntValues.Set(Values(m_Blob, m_IntDefaults));
    defaults->m_FloatCount = uint32_t(m_FloatDefaults.size());
    defaults->m_FloatValues.Set(Values(m_Blob, m_FloatDefaults));
    ControllerConstant* constant = m_Blob.Construct<ControllerConstant>();
    constant->m_LayerCount = uint32_t(layerConstants.size());
    constant->m_LayerArray.Set(PointerArray(m_Blob, layerConstants));
    constant->m_StateMachineCount = uint32_t(machines.size());
    constant->m_StateMachineArray.Set(PointerArray(m_Blob, machines));
    constant->m_Values.Set(values);
    constant->m_DefaultValues.Set(defaults);
    // The last check before the handover, on the finished constant. It has no single place in the
    // description to blame, so the error points at the root.
    if (!ValidateControllerConstant(*constant))
        return Fail(root.offset, "the controller does not compile into a sound constant");
    // The clip and behaviour vectors go in empty. Clip IDs and behaviour indices in the constants
    // refer to the lists in m_Compiled, which the caller receives alongside the controller.
    controller.SetController(*constant, m_Names, AnimatorController::AnimationClipVector(), AnimatorController::BehaviourVector(), m_Behaviours);
    return true;
}
} // namespace

// error must be empty on entry, as ParameterOf reads it to detect a failure. On false it holds the
// message, and the contents of compiled may be incomplete.
bool CompileController(const DescriptionFile& description, AnimatorController& controller, CompiledController& compiled, std::string& error)
{
    Compiler compiler(description, compiled, error);
    return compiler.Compile(controller);
}
}
