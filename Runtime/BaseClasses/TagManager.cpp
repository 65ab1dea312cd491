/*
 * Keeps a game's tags, layers and sorting layers by number and by name, and moves them to and from
 * stored data. ResetToDefaults empties the tables and registers the built-in names; ReadTables
 * calls it first and registers the stored names after it, so built-in entries win, because
 * registration keeps the first. Tags and layer names are looked up in maps, layer numbers in an
 * array and sorting layers by a search through their list. m_DefaultSortingLayerIndex has to
 * follow changes to that list, since sorting values are counted from it. WriteTables turns the
 * tables back into plain lists.
 */
#include "Runtime/BaseClasses/TagManager.h"

#include "Runtime/Allocator/AllocationRoots.h"
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstdio>
#include <map>

namespace
{
// Declared on the stored tag and layer lists: a plain settings field.
const TransferMetaFlags kSettingsFieldFlag = TransferMetaFlags(0x800);

typedef std::map<TolvaStr, int, std::less<TolvaStr>, stl_allocator<std::pair<const TolvaStr, int>, MemLabelIdentifier_Resource>>
    NameToNumberMap;
typedef std::map<int, TolvaStr, std::less<int>, stl_allocator<std::pair<const int, TolvaStr>, MemLabelIdentifier_Resource>>
    NumberToNameMap;

// The lookups return references, so the empty result must be a string that outlives the call.
const TolvaStr& EmptyName()
{
    static const TolvaStr empty;
    return empty;
}

struct BuiltinName
{
    int number;
    const char* name;
};
// Number 4 has no tag, so TagToName(4) is empty. The numbers are given explicitly, so the order of
// the rows does not matter.
const BuiltinName kBuiltinTags[] = {
    {0, "Untagged"}, {1, "Respawn"}, {2, "Finish"}, {3, "EditorOnly"}, {5, "MainCamera"}, {7, "GameController"}, {6, "Player"},
};
// Layers 3, 6 and 7 stay unnamed after a read as well, because stored names below layer 8 are not
// registered.
const BuiltinName kBuiltinLayers[] = {
    {0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"}, {5, "UI"},
};

// Whether the field just transferred was there: the type-tree guided reader knows, the streamed
// readers read every field.
template<class TransferFunction>
bool ReadLastField(const TransferFunction& transfer)
{
    // Ask this directly after the transfer in question: the answer is about the last field and
    // changes with the next one.
    return !transfer.IsReadingBackwardsCompatible() || transfer.DidReadLastProperty();
}
}

// The maps' block, the manager's "LayerTagManager" allocation root: made while it is the current
// root, the maps and the strings they hold are charged to it.
struct TagManager::Tables
{
    // The two tag maps need not mirror each other. A user tag "Player" at 20000 gives 20000 ->
    // "Player", while "Player" still leads to 6.
    NameToNumberMap tagNameToNumber;
    NumberToNameMap tagNumberToName;
    NameToNumberMap layerNameToNumber;
};

namespace
{
// Makes the tables' root current for a scope.
class TablesRootScope
{
public:
    // Remembers whether the push took effect, so the destructor pops only what this scope pushed.
    // A copy would pop a second time, hence no copying.
    explicit TablesRootScope(const void* tables) : m_Pushed(push_allocation_root(tables, nullptr, false)) {}
    ~TablesRootScope() { if (m_Pushed) pop_allocation_root(); }
    TablesRootScope(const TablesRootScope&) = delete;
    TablesRootScope& operator=(const TablesRootScope&) = delete;

private:
    bool m_Pushed;
};
}

// The maps and the sorting layer list start empty; the built-in entries arrive with Reset or the
// first read.
TagManager::TagManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_Tables(TOLVA_NEW_AS_ROOT(Tables, kMemResource, "Managers", "LayerTagManager"))
    , m_DefaultSortingLayerIndex(0)
{
}

TagManager::~TagManager()
{
    TOLVA_DELETE(m_Tables, kMemResource);
}

// The reference points into the map and holds until ResetToDefaults clears it, which happens on
// each read.
const TolvaStr& TagManager::TagToName(int tag) const
{
    NumberToNameMap::const_iterator it = m_Tables->tagNumberToName.find(tag);
    return it != m_Tables->tagNumberToName.end() ? it->second : EmptyName();
}

int TagManager::NameToTag(const TolvaStr& name) const
{
    NameToNumberMap::const_iterator it = m_Tables->tagNameToNumber.find(name);
    return it != m_Tables->tagNameToNumber.end() ? it->second : -1;
}

const TolvaStr& TagManager::LayerToName(unsigned layer) const
{
    // The parameter is unsigned, so a negative number passed in becomes a huge one and fails this
    // same check.
    if (layer >= kLayerCount)
    {
        ErrorString("Layer index out of bounds");
        return EmptyName();
    }
    return m_LayerNames[layer];
}

int TagManager::NameToLayer(const TolvaStr& name) const
{
    NameToNumberMap::const_iterator it = m_Tables->layerNameToNumber.find(name);
    return it != m_Tables->layerNameToNumber.end() ? it->second : -1;
}

int TagManager::FindSortingLayerByUniqueID(uint32_t uniqueID) const
{
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
    {
        if (m_SortingLayers[i].uniqueID == uniqueID)
            return static_cast<int>(i);
    }
    return -1;
}

int TagManager::FindSortingLayerByName(const TolvaStr& name) const
{
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
    {
        if (m_SortingLayers[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

// With IDs 5, 0, 9 in the list the default index is 1, so the values are -1, 0 and 1. An unknown
// ID also gives 0; IsSortingLayerUniqueIDValid tells it from the default.
int TagManager::GetSortingLayerValueFromUniqueID(uint32_t uniqueID) const
{
    const int index = uniqueID == 0 ? -1 : FindSortingLayerByUniqueID(uniqueID);
    return index < 0 ? 0 : index - m_DefaultSortingLayerIndex;
}

int TagManager::GetSortingLayerValueFromName(const TolvaStr& name) const
{
    const int index = name.empty() ? -1 : FindSortingLayerByName(name);
    return index < 0 ? 0 : index - m_DefaultSortingLayerIndex;
}

uint32_t TagManager::GetSortingLayerUniqueIDFromName(const TolvaStr& name) const
{
    const int index = name.empty() ? -1 : FindSortingLayerByName(name);
    return index < 0 ? 0 : m_SortingLayers[static_cast<size_t>(index)].uniqueID;
}

// ID 0 answers "Default" before the search, so the name stored in that entry is not used here.
TolvaStr TagManager::GetSortingLayerNameFromUniqueID(uint32_t uniqueID) const
{
    if (uniqueID == 0)
        return TolvaStr("Default");
    const int index = FindSortingLayerByUniqueID(uniqueID);
    return index < 0 ? TolvaStr("<unknown layer>") : m_SortingLayers[static_cast<size_t>(index)].name;
}

bool TagManager::IsSortingLayerUniqueIDValid(uint32_t uniqueID) const
{
    return uniqueID == 0 || FindSortingLayerByUniqueID(uniqueID) >= 0;
}

// Fills both maps independently, so a name already taken can still be recorded under its new
// number. The strings are built anew from their characters inside the scope, which charges their
// memory to the tables' root. A repeated empty name is passed over silently.
void TagManager::RegisterDefaultTag(int tag, const TolvaStr& name)
{
    TablesRootScope root(m_Tables);
    if (!m_Tables->tagNameToNumber.insert(std::make_pair(TolvaStr(name.c_str(), name.size()), tag)).second && !name.empty())
        DebugStringToFile(("Default GameObject Tag: " + name + " already registered").c_str(), 0, __FILE__, __LINE__, kLogModeLog,
                          GetInstanceID());
    if (!m_Tables->tagNumberToName.insert(std::make_pair(tag, TolvaStr(name.c_str(), name.size()))).second)
        DebugStringToFile(("Default GameObject Tag for name: " + name + " already registered").c_str(), 0, __FILE__, __LINE__,
                          kLogModeLog, GetInstanceID());
}

void TagManager::RegisterDefaultLayerName(int layer, const TolvaStr& name)
{
    // Checked before anything is inserted, since the number indexes m_LayerNames below.
    if (layer < 0 || layer >= kLayerCount)
    {
        ErrorString("Layer index out of bounds");
        return;
    }
    TablesRootScope root(m_Tables);
    if (!m_Tables->layerNameToNumber.insert(std::make_pair(TolvaStr(name.c_str(), name.size()), layer)).second && !name.empty())
        DebugStringToFile(("Default GameObject BitMask: " + name + " already registered").c_str(), 0, __FILE__, __LINE__, kLogModeLog,
                          GetInstanceID());
    // An empty slot means the layer is unnamed. "Water" for layer 8 is logged as a duplicate and
    // keeps leading to 4, yet slot 8 takes the name.
    if (!m_LayerNames[layer].empty())
        DebugStringToFile(("Default GameObject BitMask for name: " + name + " already registered").c_str(), 0, __FILE__, __LINE__,
                          kLogModeLog, GetInstanceID());
    else
        m_LayerNames[layer].assign(name.c_str(), name.size());
}

void TagManager::ResetToDefaults()
{
    // All tables are cleared before registering: leftovers would count as first entries, block the
    // built-in names and log them as duplicates.
    TablesRootScope root(m_Tables);
    m_Tables->tagNameToNumber.clear();
    m_Tables->tagNumberToName.clear();
    m_Tables->layerNameToNumber.clear();
    for (TolvaStr& name : m_LayerNames)
        name.clear();
    m_SortingLayers.clear();
    m_SortingLayers.push_back(SortingLayerEntry{TolvaStr("Default"), 0});
    m_DefaultSortingLayerIndex = 0;
    for (const BuiltinName& tag : kBuiltinTags)
        RegisterDefaultTag(tag.number, TolvaStr(tag.name));
    for (const BuiltinName& layer : kBuiltinLayers)
        RegisterDefaultLayerName(layer.number, TolvaStr(layer.name));
}

void TagManager::EnsureDefaultSortingLayer()
{
    if (FindSortingLayerByUniqueID(0) >= 0)
        return;
    // Inserting in front moves the others up by one: IDs 5, 9 become 0, 5, 9 with values 1 and 2.
    m_SortingLayers.insert(m_SortingLayers.begin(), SortingLayerEntry{TolvaStr("Default"), 0});
    m_DefaultSortingLayerIndex = 0;
}

template<class TransferFunction>
void TagManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Set before any field is transferred, because ReadTables asks IsOldVersion to choose the
    // layer format.
    transfer.SetVersion(2);
    if (transfer.IsReading())
        ReadTables(transfer);
    else
        WriteTables(transfer);
}

template<class TransferFunction>
void TagManager::ReadTables(TransferFunction& transfer)
{
    // Comes first so that the built-in entries are in place before stored ones, and nothing from
    // an earlier read survives.
    ResetToDefaults();

    std::vector<TolvaStr> tags;
    transfer.Transfer(tags, "tags", kSettingsFieldFlag);
    if (ReadLastField(transfer))
    {
        int tag = kFirstUserTag;
        for (const TolvaStr& name : tags)
        {
            // Numbers go to non-empty names in list order: "Enemy", "", "Pickup" become 20000 and
            // 20001. A duplicate name still uses up a number.
            if (!name.empty())
                RegisterDefaultTag(tag++, name);
        }
    }

    // Overloading picks the real method for SafeBinaryRead; other readers get the empty template
    // in the header.
    if (transfer.IsOldVersion(1))
        ReadVersion1Layers(transfer);
    else
    {
        std::vector<TolvaStr> layers(m_LayerNames, m_LayerNames + kLayerCount);
        transfer.Transfer(layers, "layers", kSettingsFieldFlag);
        if (ReadLastField(transfer))
        {
            // Entries past 32 are dropped and a short list is read as far as it goes: nine names
            // set layer 8 alone. Empty names are registered too, so NameToLayer("") can find a
            // layer after a read.
            const size_t count = layers.size() < size_t(kLayerCount) ? layers.size() : size_t(kLayerCount);
            for (size_t layer = kBuiltinLayerCount; layer < count; ++layer)
                RegisterDefaultLayerName(static_cast<int>(layer), layers[layer]);
        }
    }

    // Needs no check for a missing field: the list already holds "Default" from the reset and then
    // keeps it.
    transfer.Transfer(m_SortingLayers, "m_SortingLayers");
    EnsureDefaultSortingLayer();
    // Searched again after the list is final, since a stored default may stand at any position.
    const int defaultIndex = FindSortingLayerByUniqueID(0);
    m_DefaultSortingLayerIndex = defaultIndex < 0 ? 0 : defaultIndex;
}

void TagManager::ReadVersion1Layers(SafeBinaryRead& transfer)
{
    for (int layer = 0; layer < kLayerCount; ++layer)
    {
        char fieldName[64];
        // The number runs on across the two forms: "Builtin Layer 7" is followed by "User Layer
        // 8".
        std::snprintf(fieldName, sizeof(fieldName), layer < kBuiltinLayerCount ? "Builtin Layer %d" : "User Layer %d", layer);
        TolvaStr name = m_LayerNames[layer];
        transfer.Transfer(name, fieldName);
        // Built-in layers are read but not registered. A user layer whose field is absent stays
        // unregistered, while a stored empty name is registered.
        if (layer >= kBuiltinLayerCount && transfer.DidReadLastProperty())
            RegisterDefaultLayerName(layer, name);
    }
}

template<class TransferFunction>
void TagManager::WriteTables(TransferFunction& transfer)
{
    std::vector<TolvaStr> tags;
    // The map is ordered, so this starts past the built-in tags and yields names in number order.
    // The numbers are not stored: tags 20000 and 20002 come back as 20000 and 20001.
    for (NumberToNameMap::const_iterator it = m_Tables->tagNumberToName.lower_bound(kFirstUserTag);
         it != m_Tables->tagNumberToName.end() && it->first <= kLastWrittenUserTag; ++it)
        tags.push_back(it->second);
    transfer.Transfer(tags, "tags", kSettingsFieldFlag);

    // All 32 names are written, built-in ones included, because a name's position in the list is
    // its layer number.
    std::vector<TolvaStr> layers(m_LayerNames, m_LayerNames + kLayerCount);
    transfer.Transfer(layers, "layers", kSettingsFieldFlag);

    transfer.Transfer(m_SortingLayers, "m_SortingLayers");
}

// The byte-swapping writer and the reference remapper visit nothing: the manager holds no
// references and is never written for another byte order.
TOLVA_IMPLEMENT_MANAGER_READ_SERIALIZE(TagManager)
void TagManager::VirtualRedirectTransfer(StreamedBinaryWrite<1>&) {}
void TagManager::VirtualRedirectTransfer(RemapPPtrTransfer&) {}
void TagManager::VirtualRedirectTransfer(StreamedBinaryWrite<0>& transfer) { transfer.Transfer(*this, "Base"); }

// The cast is unchecked, so the slot must hold a TagManager; null stays null.
TagManager* GetTagManager()
{
    return static_cast<TagManager*>(GetManagerFromContext(ManagerContext::kTagManager));
}
