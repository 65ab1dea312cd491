/*
 * Produces the stored bytes of engine objects. ObjectData is an append-only byte buffer whose
 * calls chain, and each function ending in Data fills one for a single class and returns it.
 * Neither field names nor offsets are stored: a value is known only by its position, so a missing,
 * extra or swapped call shifts the meaning of all that follows. Padding has to be exact for the
 * same reason; strings bring their own, while flags and 16-bit values need an Align call where the
 * layout has one.
 */
#include "Tools/PlayerDataFolder/Writer/StoredObjects.h"

#include <cstring>

namespace PlayerDataFolder
{
// Appends the low size bytes of value, least significant first, whatever the byte order of the
// host: 0x0102 with size 2 gives 02 01. The size may be 8 at most, the width of the value.
void ObjectData::Put(uint64_t value, int size)
{
    for (int i = 0; i < size; ++i)
        m_Bytes.push_back(uint8_t(value >> (8 * i)));
}

// Adds a single byte and no padding, so consecutive flags lie packed until the caller aligns.
ObjectData& ObjectData::UInt8(uint8_t value)     { m_Bytes.push_back(value); return *this; }
ObjectData& ObjectData::UInt16(uint16_t value)   { Put(value, 2); return *this; }
ObjectData& ObjectData::Int32(int32_t value)     { Put(uint32_t(value), 4); return *this; }
ObjectData& ObjectData::UInt32(uint32_t value)   { Put(value, 4); return *this; }
ObjectData& ObjectData::Int64(int64_t value)     { Put(uint64_t(value), 8); return *this; }

ObjectData& ObjectData::Float(float value)
{
    // Copying the bits keeps the float's exact pattern and avoids reading it through a pointer of
    // another type: 1.0f is 0x3F800000, stored as 00 00 80 3F.
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    Put(bits, 4);
    return *this;
}

ObjectData& ObjectData::String(const std::string& text)
{
    // The count is in bytes, without terminator or padding. "Sun" takes 8 bytes: the count 3,
    // three characters and one zero; an empty string is just a zero count.
    Int32(int32_t(text.size()));
    m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
    return Align();
}

ObjectData& ObjectData::Ref(const Reference& reference)
{
    // Takes 12 bytes with no gap between the two parts, so it leaves the alignment as it was; a
    // null reference is 12 zero bytes.
    return Int32(reference.fileIndex).Int64(reference.localIdentifier);
}

ObjectData& ObjectData::Strings(const std::vector<std::string>& texts)
{
    Int32(int32_t(texts.size()));
    for (const std::string& text : texts)
        String(text);
    return *this;
}

ObjectData& ObjectData::Refs(const std::vector<Reference>& references)
{
    Int32(int32_t(references.size()));
    for (const Reference& reference : references)
        Ref(reference);
    return *this;
}

ObjectData& ObjectData::Align()
{
    // Counts from the start of this buffer and adds nothing at a multiple of 4, so a repeated call
    // has no effect.
    while (m_Bytes.size() % 4 != 0)
        m_Bytes.push_back(0);
    return *this;
}

ObjectData& ObjectData::Append(const ObjectData& more)
{
    // The bytes are copied as they are and not padded again. Padding inside them stays right only
    // if this buffer ends on a multiple of 4 beforehand.
    m_Bytes.insert(m_Bytes.end(), more.m_Bytes.begin(), more.m_Bytes.end());
    return *this;
}

ObjectData GameObjectData(const std::string& name, const std::vector<std::pair<int32_t, Reference>>& components, uint32_t layer,
                          uint16_t tag, bool active)
{
    ObjectData data;
    // Each component takes 16 bytes, its class ID and a reference.
    data.Int32(int32_t(components.size()));
    for (const std::pair<int32_t, Reference>& component : components)
        data.Int32(component.first).Ref(component.second);
    // The 16-bit tag and the flag come last and aren't padded, so the data ends 3 bytes past a
    // multiple of 4.
    data.UInt32(layer).String(name).UInt16(tag).Bool(active);
    return data;
}

ObjectData TransformData(const Reference& gameObject, const float rotation[4], const float position[3], const float scale[3],
                         const std::vector<Reference>& children, const Reference& father)
{
    ObjectData data;
    // The order is fixed: owner, rotation (x, y, z, w), position, scale, children, father. Without
    // children that makes 12 + 16 + 12 + 12 + 4 + 12 = 68 bytes.
    data.Ref(gameObject);
    for (int i = 0; i < 4; ++i)
        data.Float(rotation[i]);
    for (int i = 0; i < 3; ++i)
        data.Float(position[i]);
    for (int i = 0; i < 3; ++i)
        data.Float(scale[i]);
    data.Refs(children).Ref(father);
    return data;
}

ObjectData BehaviourData(const Reference& gameObject, bool enabled)
{
    ObjectData data;
    // The flag is padded, which makes 16 bytes in all and lets a class's own fields start aligned.
    data.Ref(gameObject).Bool(enabled).Align();
    return data;
}

ObjectData MonoBehaviourData(const Reference& gameObject, bool enabled, const Reference& script)
{
    // Extends the plain behaviour's 16 bytes with the script reference and an empty name, so
    // script fields start at byte 32.
    ObjectData data = BehaviourData(gameObject, enabled);
    data.Ref(script).String("");
    return data;
}

ObjectData MonoScriptData(const std::string& className, const std::string& nameSpace, const std::string& assemblyName)
{
    ObjectData data;
    data.String(className).Int32(0);                  // the name, the execution order
    for (int i = 0; i < 4; ++i)
        data.UInt32(0);                               // the properties hash
    // The class name is stored a second time: above it named the asset, here it identifies the
    // class together with namespace and assembly.
    data.String(className).String(nameSpace).String(assemblyName).Bool(false);
    return data;
}

ObjectData TagManagerData(const std::vector<std::string>& tags, const std::vector<std::string>& layers,
                          const std::vector<SortingLayer>& sortingLayers)
{
    ObjectData data;
    // Tags and layers are plain string lists; a sorting layer is a pair, so its count and elements
    // are written by hand.
    data.Strings(tags).Strings(layers).Int32(int32_t(sortingLayers.size()));
    for (const SortingLayer& layer : sortingLayers)
        data.String(layer.name).UInt32(layer.uniqueID);
    return data;
}

ObjectData MonoManagerData(const std::vector<Reference>& scripts, const std::vector<std::string>& assemblyNames)
{
    ObjectData data;
    data.Refs(scripts).Strings(assemblyNames);
    return data;
}

ObjectData EmptyManagerData()
{
    // A manager without stored fields has zero bytes of data, yet still gets its object in the
    // file.
    return ObjectData();
}

namespace
{
// One stored axis: names, the four keys by name (negative, positive, alternative negative,
// alternative positive), gravity, dead zone, sensitivity, snap, invert, type, axis, joystick.
struct StoredAxis
{
    const char* name;
    const char* negative;
    const char* positive;
    const char* altNegative;
    const char* altPositive;
    float gravity;
    float dead;
    float sensitivity;
    bool snap;
    bool invert;
    int32_t type;
    int32_t axis;
};

// Names repeat on purpose: "Horizontal" has one row for keys and one for a joystick axis. In these
// rows type 0 goes with key names, type 1 with mouse movement and type 2 with joystick axes.
// Values are matched to the fields by position, so a new field needs a value in the same place in
// each row.
const StoredAxis kDefaultAxes[] = {
    {"Horizontal", "left", "right", "a", "d", 3.0f, 0.001f, 3.0f, true, false, 0, 0},
    {"Vertical", "down", "up", "s", "w", 3.0f, 0.001f, 3.0f, true, false, 0, 0},
    {"Fire1", "", "left ctrl", "", "mouse 0", 1000.0f, 0.001f, 1000.0f, false, false, 0, 0},
    {"Fire2", "", "left alt", "", "mouse 1", 1000.0f, 0.001f, 1000.0f, false, false, 0, 0},
    {"Fire3", "", "left shift", "", "mouse 2", 1000.0f, 0.001f, 1000.0f, false, false, 0, 0},
    {"Jump", "", "space", "", "", 1000.0f, 0.001f, 1000.0f, false, false, 0, 0},
    {"Mouse X", "", "", "", "", 0.0f, 0.0f, 0.1f, false, false, 1, 0},
    {"Mouse Y", "", "", "", "", 0.0f, 0.0f, 0.1f, false, false, 1, 1},
    {"Mouse ScrollWheel", "", "", "", "", 0.0f, 0.0f, 0.1f, false, false, 1, 2},
    {"Horizontal", "", "", "", "", 0.0f, 0.19f, 1.0f, false, false, 2, 0},
    {"Vertical", "", "", "", "", 0.0f, 0.19f, 1.0f, false, true, 2, 1},
    {"Fire1", "", "joystick button 0", "", "", 1000.0f, 0.001f, 1000.0f, false, false, 0, 0},
    {"Fire2", "", "joystick button 1", "", "", 1000.0f, 0.001f, 1000.0f, false, false, 0, 0},
    {"Fire3", "", "joystick button 2", "", "", 1000.0f, 0.001f, 1000.0f, false, false, 0, 0},
    {"Jump", "", "joystick button 3", "", "", 1000.0f, 0.001f, 1000.0f, false, false, 0, 0},
    {"Submit", "", "return", "", "joystick button 0", 1000.0f, 0.001f, 1000.0f, false, false, 0, 0},
    {"Submit", "", "enter", "", "space", 1000.0f, 0.001f, 1000.0f, false, false, 0, 0},
    {"Cancel", "", "escape", "", "joystick button 1", 1000.0f, 0.001f, 1000.0f, false, false, 0, 0},
};
}

ObjectData DefaultInputManagerData()
{
    ObjectData data;
    // Taken from the table itself, so that an added row is counted too; at present 18.
    data.Int32(int32_t(sizeof(kDefaultAxes) / sizeof(kDefaultAxes[0])));
    for (const StoredAxis& axis : kDefaultAxes)
    {
        // The two empty strings are stored fields that are the same for all axes and so have no
        // column in the table.
        data.String(axis.name).String("").String("");
        data.String(axis.negative).String(axis.positive).String(axis.altNegative).String(axis.altPositive);
        // The two flags take 2 bytes and Align adds 2 more, which puts the type on a multiple of
        // 4.
        data.Float(axis.gravity).Float(axis.dead).Float(axis.sensitivity).Bool(axis.snap).Bool(axis.invert).Align();
        // The closing zero is the joystick, equal for all rows and therefore not in the table.
        data.Int32(axis.type).Int32(axis.axis).Int32(0);
    }
    return data;
}

ObjectData DefaultTimeManagerData()
{
    ObjectData data;
    // Three floats, 12 bytes, with no count or padding.
    data.Float(0.02f).Float(1.0f / 3.0f).Float(1.0f);
    return data;
}

namespace
{
// The fields in which the default quality levels differ; the others are the same in all six.
struct StoredQualityLevel
{
    const char* name;
    int32_t pixelLights, shadows, shadowResolution, cascades;
    float shadowDistance;
    int32_t blendWeights, textureQuality, anisotropic, antiAliasing, vSync;
    bool softParticles, softVegetation, reflectionProbes, billboards;
    float lodBias;
    int32_t raycastBudget;
};

// A level's index is its row, from 0 for "Fastest" to 5 for "Fantastic".
const StoredQualityLevel kDefaultQualityLevels[] = {
    {"Fastest", 0, 0, 0, 1, 15.0f, 1, 1, 0, 0, 0, false, false, false, false, 0.3f, 4},
    {"Fast", 0, 0, 0, 1, 20.0f, 2, 0, 0, 0, 0, false, false, false, false, 0.4f, 16},
    {"Simple", 1, 1, 0, 1, 20.0f, 2, 0, 1, 0, 0, false, false, false, false, 0.7f, 64},
    {"Good", 2, 2, 1, 2, 40.0f, 2, 0, 1, 0, 1, false, true, true, true, 1.0f, 256},
    {"Beautiful", 3, 2, 2, 2, 70.0f, 4, 0, 2, 2, 1, true, true, true, true, 1.5f, 1024},
    {"Fantastic", 4, 2, 2, 4, 150.0f, 4, 0, 2, 2, 1, true, true, true, true, 2.0f, 4096},
};
}

ObjectData DefaultQualitySettingsData()
{
    ObjectData data;
    const int32_t count = int32_t(sizeof(kDefaultQualityLevels) / sizeof(kDefaultQualityLevels[0]));
    // The level in force comes first, then the number of levels: 5 and 6. It is always the last
    // row, so a level added at the end would take over.
    data.Int32(count - 1).Int32(count);
    for (const StoredQualityLevel& level : kDefaultQualityLevels)
    {
        data.String(level.name).Int32(level.pixelLights).Int32(level.shadows).Int32(level.shadowResolution);
        data.Int32(1).Int32(level.cascades).Float(level.shadowDistance).Float(2.0f);     // projection, near-plane offset
        // The first value is the split for two cascades, parts of 1 and 2 thirds. The other three
        // are for four cascades: 1/15, 3/15 and 7/15 cut the range into parts of 1, 2, 4 and 8
        // fifteenths.
        data.Float(1.0f / 3.0f).Float(1.0f / 15.0f).Float(0.2f).Float(7.0f / 15.0f);   // cascade splits
        data.Int32(level.blendWeights).Int32(level.textureQuality).Int32(level.anisotropic).Int32(level.antiAliasing);
        // Four flags fill 4 bytes exactly, so this Align adds nothing; it would matter if a flag
        // were added.
        data.Bool(level.softParticles).Bool(level.softVegetation).Bool(level.reflectionProbes).Bool(level.billboards).Align();
        // Here vSync follows the flags, unlike in the table, where it stands before them. The
        // constants are the fields that don't differ between levels.
        data.Int32(level.vSync).Float(level.lodBias).Int32(0).Int32(level.raycastBudget).Int32(2).Int32(4).Align();
    }
    data.Int32(0);     // stripped maximum LOD level
    return data;
}

ObjectData BuildSettingsData(const std::vector<std::string>& scenes, const std::string& version,
                             const std::vector<int32_t>& graphicsAPIs)
{
    ObjectData data;
    data.Strings(scenes).Strings({});
    // Shadows, soft shadows, local-light shadows, dynamic batching, debug build, mouse events, no
    // cluster rendering.
    data.Bool(true).Bool(true).Bool(true).Bool(true).Bool(true).Bool(true).Bool(false).Align();
    data.String(version).String("");
    data.Int32(0).Int32(0);    // no class hashes, no script hashes
    // The renderer kinds keep the caller's order, which carries the preference.
    data.Int32(int32_t(graphicsAPIs.size()));
    for (int32_t renderer : graphicsAPIs)
        data.Int32(renderer);
    return data;
}

ObjectData RuntimeInitializeOnLoadManagerData(const std::string& assemblyName, const std::string& className,
                                              const std::vector<std::string>& before, const std::vector<std::string>& after)
{
    // Used twice below, for the class's share of the methods and for the length of the method
    // table; the two agree because there is just one class.
    const int32_t methodCount = int32_t(before.size() + after.size());
    ObjectData data;
    // Two lists of one element each, the assembly and the empty namespace. The class entry below
    // refers to both by index 0.
    data.Strings({assemblyName}).Strings({""}).Align();
    // The class: assembly 0, namespace 0, its methods from index 0, a game class.
    data.Int32(1).Int32(0).Int32(0).Align().String(className).Align().Int32(methodCount).Int32(0).Align().Bool(false).Align();
    data.Align().Int32(methodCount);
    int32_t order = 0;
    // Iterating over pointers avoids copying the two lists. The order number runs on from one to
    // the other, so before = {A, B} and after = {C} get 0, 1 and 2.
    for (const std::vector<std::string>* list : {&before, &after})
    {
        for (const std::string& method : *list)
            data.Int32(0).String(method).Align().Int32(order++).Align();
    }
    data.Align();
    // The engine's own lists are empty; the game's run in the order listed.
    data.Int32(0).Int32(0);
    // These lists hold indices into the method table, not names. The "after" methods follow the
    // "before" ones there, so their indices start at before.size(): with two before and three
    // after, the lists are 0, 1 and 2, 3, 4.
    data.Int32(int32_t(before.size()));
    for (int32_t i = 0; i < int32_t(before.size()); ++i)
        data.Int32(i);
    data.Int32(int32_t(after.size()));
    for (int32_t i = 0; i < int32_t(after.size()); ++i)
        data.Int32(int32_t(before.size()) + i);
    return data.Align().Align();
}

ObjectData PlayerSettingsData(const std::string& companyName, const std::string& productName)
{
    // Stands for each unset asset below; it still takes its 12 bytes, since a field can't be left
    // out.
    const Reference none;
    ObjectData data;
    data.Bool(false).Align();                           // no device profiler
    data.Int32(4).Int32(2).Bool(false).Align();         // orientation, target device, on-demand resources
    data.Int32(60).Align();                             // accelerometer frequency
    data.String(companyName).String(productName);
    data.Ref(none).Float(0.0f).Float(0.0f);             // no cursor, its hot spot
    data.Bool(true).Align();                            // the start-up splash screen
    data.Ref(none);                                     // no headset splash image
    data.Int32(1024).Int32(768).Int32(960).Int32(600);  // default and web screen sizes
    data.Int32(1).Int32(1).Int32(0);                    // rendering paths, gamma colour space
    data.Bool(true).Bool(false).Bool(false).Align();    // threaded rendering, not on mobiles, no stereo
    data.Int32(-1).Int32(-1).Int32(0).Int32(1);         // activity indicators, background behaviour, launcher always
    // Downloads over http, the four autorotations, system autorotation, 32-bit display buffer,
    // depth and stencil kept.
    data.Bool(true).Bool(true).Bool(true).Bool(true).Bool(true).Bool(true).Bool(true).Bool(false).Align();
    // Full screen at the native resolution, paused in the background, analytics and the player log
    // on, a fixed-size window, Alt+Enter allowed; the console switches off.
    data.Bool(true).Bool(true).Bool(false).Bool(false).Bool(false).Bool(false).Bool(true).Bool(true);
    // These 11 flags continue the 8 before them, and one more follows: 20 bytes in a row, so the
    // Align after the last adds nothing.
    for (int i = 0; i < 11; ++i)
        data.Bool(false);
    data.Bool(true).Align();
    data.Int32(2).Int32(1).Int32(1).Align();            // full-screen modes
    // Each flag is padded separately and takes 4 bytes, unlike the packed runs around it. Merging
    // the Align calls would shift the rest.
    data.UInt32(0).Bool(false).Align().Bool(false).Align().Bool(false).Align();
    data.Bool(false).Bool(true).Bool(false).Bool(false).Bool(false).Align();
    data.Int32(0).Ref(none).Int32(0).Int32(0).Bool(true).Align();
    data.Int32(0).Int32(1);
    // Five flags and the one after the loop share a run of 6 bytes, padded to 8.
    for (int i = 0; i < 5; ++i)
        data.Bool(false);
    data.Bool(true).Align();
    data.Int32(0);
    data.Bool(true).Bool(true).Bool(true).Bool(true).Bool(true).Align();   // every aspect ratio
    // The empty reference list still stores its count of 0.
    data.String("com.Company.ProductName").String("1.0").Refs({});
    // Three flags padded together, then one padded alone: 8 bytes, where a single run of four
    // would take 4.
    data.Bool(false).Bool(false).Bool(false).Align().Bool(false).Align();  // no headset support
    // The last flag ends the object and isn't padded.
    data.String("").String("").String("").Bool(false);  // no online project
    return data;
}

ObjectData PreloadDataData(const std::string& name, const std::vector<Reference>& assets, const std::vector<std::string>& dependencies)
{
    ObjectData data;
    // With everything empty, as PreloadDataFile passes it, this is three zero counts, 12 bytes.
    data.String(name).Refs(assets).Strings(dependencies);
    return data;
}
}
