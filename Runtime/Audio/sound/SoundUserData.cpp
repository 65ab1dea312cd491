#include "Runtime/Audio/sound/SoundUserData.h"

#include "Runtime/Utilities/CRC32.h"

// The texts are the signatures the engine has always tagged its kit objects with; they are data,
// not this compiler's spelling of the functions.
const char* SoundInstanceUserDataString()
{
    return "const char *__cdecl SoundUserDataGeneric::GetUserDataString<class SoundHandle::Instance>(void)";
}

const char* ChannelInstanceUserDataString()
{
    return "const char *__cdecl SoundUserDataGeneric::GetUserDataString<class SoundChannelInstance>(void)";
}

uint32_t SoundInstanceUserDataTag()
{
    static const uint32_t tag = ComputeStringCRC32(SoundInstanceUserDataString());
    return tag;
}

uint32_t ChannelInstanceUserDataTag()
{
    static const uint32_t tag = ComputeStringCRC32(ChannelInstanceUserDataString());
    return tag;
}

void* UserDataOwner(const void* userData, uint32_t tag)
{
    if (userData == nullptr)
        return nullptr;
    const SoundUserDataGeneric* record = static_cast<const SoundUserDataGeneric*>(userData);
    return record->tag == tag ? record->owner : nullptr;
}
