#pragma once

#include "Runtime/BaseClasses/GameManager.h"

#include <cstdint>
#include <vector>

// One sorting layer: renderers and canvases draw by the layers' order; the unique ID stays with
// the layer when layers are reordered. ID 0 is the default layer "Default".
struct SortingLayerEntry
{
    TolvaStr name;
    uint32_t uniqueID = 0;

    static const char* GetTypeString()      { return "SortingLayerEntry"; }
    static bool MightContainPPtr()          { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(uniqueID, "uniqueID");
        transfer.Align();
    }
};

// The three naming tables of a game: tags (a number per name), the 32 layers (a name per layer
// index) and the sorting layers. The built-in tags and layers are registered in code, so they keep
// their numbers whatever the stored data holds; the game's own come from the stored manager, in
// context slot 2. Read on the main thread; the tables change only while the manager is reset or
// read, before anyone queries them.
class TagManager : public GlobalGameManager
{
    TOLVA_DECLARE_OBJECT_CLASS(TagManager, GlobalGameManager, 78, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    enum
    {
        kLayerCount = 32,
        kBuiltinLayerCount = 8,     // stored names of layers 0 to 7 are ignored
        kFirstUserTag = 20000,
        kLastWrittenUserTag = 30000,
    };

    TagManager(MemLabelId label, ObjectCreationMode mode);

    void Reset() override                                   { ResetToDefaults(); }
    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }

    // Tags and layers; unknown ones give an empty name or -1, without a message.
    const TolvaStr& TagToName(int tag) const;
    int             NameToTag(const TolvaStr& name) const;
    const TolvaStr& LayerToName(unsigned layer) const;      // logs "Layer index out of bounds" past 31
    int             NameToLayer(const TolvaStr& name) const;

    // Sorting layers. A layer's value is its position relative to the default layer; unknown
    // layers and the default have 0.
    int         GetSortingLayerCount() const                { return static_cast<int>(m_SortingLayers.size()); }
    uint32_t    GetSortingLayerUniqueIDFromIndex(int index) const { return m_SortingLayers[static_cast<size_t>(index)].uniqueID; } // index below the count
    int         GetSortingLayerValueFromUniqueID(uint32_t uniqueID) const;
    int         GetSortingLayerValueFromName(const TolvaStr& name) const;   // 0 for an empty name
    uint32_t    GetSortingLayerUniqueIDFromName(const TolvaStr& name) const; // 0 for an empty or unknown name
    TolvaStr    GetSortingLayerNameFromUniqueID(uint32_t uniqueID) const;  // "Default" for 0; "<unknown layer>"
    bool        IsSortingLayerUniqueIDValid(uint32_t uniqueID) const;

    // Registration, keeping the first of duplicate names or numbers (each logged).
    void RegisterDefaultTag(int tag, const TolvaStr& name);
    void RegisterDefaultLayerName(int layer, const TolvaStr& name); // layer 0 to 31
    // Back to the built-in tags, layers and the one sorting layer "Default".
    void ResetToDefaults();
    // Puts "Default" (ID 0) in front when no layer has ID 0.
    void EnsureDefaultSortingLayer();

    // Stored: "tags" (the user tags 20000 to 30000), "layers" (32 names), "m_SortingLayers";
    // version 2 (version 1 stored the layers as "Builtin Layer %d" / "User Layer %d").
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~TagManager() override;

private:
    struct Tables;

    template<class TransferFunction>
    void ReadTables(TransferFunction& transfer);
    template<class TransferFunction>
    void WriteTables(TransferFunction& transfer);
    void ReadVersion1Layers(SafeBinaryRead& transfer);
    template<class TransferFunction>
    void ReadVersion1Layers(TransferFunction&) {}
    int  FindSortingLayerByUniqueID(uint32_t uniqueID) const; // position, -1 when none
    int  FindSortingLayerByName(const TolvaStr& name) const;  // position, -1 when none

    Tables* m_Tables;                       // the three maps, an allocation root of its own
    TolvaStr m_LayerNames[kLayerCount];
    std::vector<SortingLayerEntry> m_SortingLayers;
    int m_DefaultSortingLayerIndex;
};

TagManager* GetTagManager();                // the manager in context slot 2; null before it is loaded
