#pragma once

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferInstructionFlags.h"
#include "Runtime/Serialize/TransferMetaFlags.h"
#include "Runtime/Utilities/TolvaString.h"

// Where the bulk data of a field lives outside its object: "offset" and "size" in the file "path".
struct StreamingInfo
{
    uint32_t offset = 0;
    uint32_t size = 0;
    TolvaStr path;

    static const char* GetTypeString()      { return "StreamingInfo"; }
    static bool MightContainPPtr()          { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(offset, "offset");
        transfer.Transfer(size, "size");
        transfer.Transfer(path, "path");
    }
};

// Which external resource image a field's bulk data may come from (textures use 2).
enum ActiveResourceImage
{
    kResourceImageNotSupported = -1,
    kResourceImageInactive = 0,
    kStreamingResourceImage = 1,
    kGPUResourceImage = 2,
    kResourceImageCount = 3,
};

// The base of every transfer kind: the instruction flags, an opaque user value and the memory
// label fields allocate under while reading. Its queries give the answers a kind keeps unless it
// says otherwise; a class's Transfer is a template, so each kind's own answer is compiled in.
class TransferBase
{
public:
    TransferBase() : m_Flags(kNoTransferInstructionFlags), m_UserData(nullptr), m_MemLabel(kMemDefault) {}

    TransferInstructionFlags GetFlags() const       { return m_Flags; }
    void        SetFlags(TransferInstructionFlags f) { m_Flags = f; }
    void*       GetUserData() const                 { return m_UserData; }
    void        SetUserData(void* data)             { m_UserData = data; }
    MemLabelId  GetMemoryLabel() const              { return m_MemLabel; }
    void        SetMemoryLabel(MemLabelId label)    { m_MemLabel = label; }

    bool IsReading() const                          { return false; }
    bool IsWriting() const                          { return false; }
    bool IsReadingPPtr() const                      { return false; }
    bool IsWritingPPtr() const                      { return false; }
    bool IsRemapPPtrTransfer() const                { return false; }
    bool NeedsInstanceIDRemapping() const           { return false; }
    bool ConvertEndianess() const                   { return false; }
    bool DidReadLastProperty() const                { return false; }
    // True once a read or a stored count went past the data: what follows is not the object's.
    bool IsOutOfBounds() const                      { return false; }
    // Reads the data info places in the file's companion image of that kind into data, of room
    // for size bytes; false when this kind reads no companion images or the read failed.
    bool ReadResourceImage(ActiveResourceImage, const StreamingInfo&, void*, uint32_t) { return false; }
    bool DidReadLastPPtrProperty() const            { return false; }
    bool IsReadingBackwardsCompatible() const       { return false; }
    bool IsCurrentVersion() const                   { return true; }
    bool IsOldVersion(int) const                    { return false; }
    bool IsVersionSmallerOrEqual(int) const         { return false; }
    bool IsSerializingForGameRelease() const        { return true; }
    bool IsWritingGameReleaseData() const           { return false; }
    bool IsBuildingTargetPlatform(BuildTargetPlatform) const { return false; }
    BuildTargetSelection GetBuildingTarget() const  { return BuildTargetSelection::NoTarget(); }
    bool IsBuildingResourceImage() const            { return false; }
    bool AssetMetaDataOnly() const                  { return false; }
    bool IsSerializingDebugProperties() const       { return false; }
    bool IsSerializingForInspector() const          { return false; }
    bool NeedNonCriticalMetaFlags() const           { return true; }

    void SetVersion(int)                            {}
    void AddMetaFlag(TransferMetaFlags)             {}
    void BeginMetaGroup(const char*)                {}
    void EndMetaGroup()                             {}
    void Align()                                    {}

protected:
    TransferInstructionFlags m_Flags;
    void*       m_UserData;
    MemLabelId  m_MemLabel;
};
