#pragma once

#include <cstdint>

// What every kit sound and kit channel made by the sound layer carries as its kit user data: a
// type tag (the CRC-32 of the type's text), the owner and the text. Code that reads user data
// back from the kit takes the owner only when the tag is the one it expects.
struct SoundUserDataGeneric
{
    uint32_t tag;
    void* owner;
    const char* typeName;
};

// The tags and texts of the two owner types.
const char* SoundInstanceUserDataString();          // the text of SoundHandle::Instance
const char* ChannelInstanceUserDataString();        // the text of SoundChannelInstance
uint32_t    SoundInstanceUserDataTag();             // computed once
uint32_t    ChannelInstanceUserDataTag();

// The owner of a kit object's user data when its tag is tag, else null.
void*       UserDataOwner(const void* userData, uint32_t tag);
