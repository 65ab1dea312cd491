#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The stored (streamed binary, little-endian) form of the engine objects a data folder holds,
// written field by field in the order each class transfers them.
namespace PlayerDataFolder
{
// A reference as stored: the file (0 this file, i its i-th external) and the local identifier.
struct Reference
{
    int32_t fileIndex = 0;
    int64_t localIdentifier = 0;    // 0: null
};

// Object data in the streamed layout: basic values back to back, strings and byte blocks padded
// to a multiple of 4, arrays as a 32-bit count and their elements.
class ObjectData
{
public:
    ObjectData& UInt8(uint8_t value);
    ObjectData& Bool(bool value)            { return UInt8(value ? 1 : 0); }
    ObjectData& UInt16(uint16_t value);
    ObjectData& Int32(int32_t value);
    ObjectData& UInt32(uint32_t value);
    ObjectData& Int64(int64_t value);
    ObjectData& Float(float value);
    ObjectData& String(const std::string& text);
    ObjectData& Ref(const Reference& reference);
    ObjectData& Strings(const std::vector<std::string>& texts);
    ObjectData& Refs(const std::vector<Reference>& references);
    ObjectData& Align();
    ObjectData& Append(const ObjectData& more);

    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

private:
    void Put(uint64_t value, int size);
    std::vector<uint8_t> m_Bytes;
};

// Engine classes by their class IDs.
enum ClassID : int16_t
{
    kGameObjectClassID = 1,
    kTransformClassID = 4,
    kTimeManagerClassID = 5,
    kInputManagerClassID = 13,
    kTagManagerClassID = 78,
    kDelayedCallManagerClassID = 98,
    kMonoBehaviourClassID = 114,
    kMonoScriptClassID = 115,
    kMonoManagerClassID = 116,
    kPlayerSettingsClassID = 129,
    kBuildSettingsClassID = 141,
    kQualitySettingsClassID = 47,
    kPreloadDataClassID = 150,
    kRuntimeInitializeOnLoadManagerClassID = 300,
};

struct SortingLayer
{
    std::string name;
    uint32_t uniqueID = 0;
};

// Game objects and components.
ObjectData GameObjectData(const std::string& name, const std::vector<std::pair<int32_t, Reference>>& components, uint32_t layer,
                          uint16_t tag, bool active);
ObjectData TransformData(const Reference& gameObject, const float rotation[4], const float position[3], const float scale[3],
                         const std::vector<Reference>& children, const Reference& father);
ObjectData BehaviourData(const Reference& gameObject, bool enabled);
// A script component: the behaviour's fields, then its script and its own name (empty: it lives on
// its game object).
ObjectData MonoBehaviourData(const Reference& gameObject, bool enabled, const Reference& script);
// A script asset: the class of that name and namespace in the assembly of that file name.
ObjectData MonoScriptData(const std::string& className, const std::string& nameSpace, const std::string& assemblyName);

// Managers and assets.
ObjectData TagManagerData(const std::vector<std::string>& tags, const std::vector<std::string>& layers,
                          const std::vector<SortingLayer>& sortingLayers);
ObjectData MonoManagerData(const std::vector<Reference>& scripts, const std::vector<std::string>& assemblyNames);
ObjectData EmptyManagerData();
// The input manager with the engine's default axes, the time manager with the default steps and
// the build settings of a development build with these scenes, in build order, and these renderer
// kinds, most preferred first.
ObjectData DefaultInputManagerData();
ObjectData DefaultTimeManagerData();
// The quality settings of a new project: the six default levels, "Fantastic" (5) in force.
ObjectData DefaultQualitySettingsData();
ObjectData BuildSettingsData(const std::vector<std::string>& scenes, const std::string& version,
                             const std::vector<int32_t>& graphicsAPIs = {});
// The initialize-on-load manager listing static methods of one class (no namespace) of a game
// assembly: those that run before the first scene awakes, then those that run after.
ObjectData RuntimeInitializeOnLoadManagerData(const std::string& assemblyName, const std::string& className,
                                              const std::vector<std::string>& before, const std::vector<std::string>& after);
// The player settings of a new project under these names: every other field keeps its default.
ObjectData PlayerSettingsData(const std::string& companyName, const std::string& productName);
ObjectData PreloadDataData(const std::string& name, const std::vector<Reference>& assets, const std::vector<std::string>& dependencies);
}
