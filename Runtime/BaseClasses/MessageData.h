#pragma once

#include <cstdint>
#include <cstring>

// The payload of one message sending. The data word is pointer-sized: object and record pointers
// travel in it.

typedef struct _MonoObject MonoObject;

// Parameter types beyond class IDs (a class ID names an object parameter).
enum MessageParameterType
{
    kNoParameter = 0,
    kIntParameter = 100000,              // integer in data
    kBoolParameter = 100001,             // boolean in data
    kFloatParameter = 100002,            // float bits in data
    kScriptParameter = 100003,           // a script object in scriptParameter
    kCollisionParameter = 100004,        // a 3D collision record pointer in data
    kVelocityChangeParameter = 100005,   // a pointer to three floats in data
    kAnimatorMoveParameter = 100006,     // a pointer to the animator's movement record in data
    kCollision2DParameter = 100007,      // a 2D collision record pointer in data
    kAudioMixerFloatParameter = 100008,  // audio-mixer messages, never sent here
    kAudioMixerFlagParameter = 100009,
    kUpdateCollider2DParameter = 100010, // "OnUpdateCollider2D", never sent here
};

struct MessageData
{
    int parameterType = kNoParameter;
    intptr_t data = 0;
    MonoObject* scriptParameter = nullptr;

    MessageData() = default;

    void SetInt(int value)                      { parameterType = kIntParameter; data = value; }
    void SetBool(bool value)                    { parameterType = kBoolParameter; data = value ? 1 : 0; }
    void SetFloat(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        parameterType = kFloatParameter;
        data = static_cast<intptr_t>(bits);
    }
    // An object or record pointer with its parameter type (a class ID or one of the record types).
    void SetPointer(const void* pointer, int type) { parameterType = type; data = reinterpret_cast<intptr_t>(pointer); }
    void SetScriptParameter(MonoObject* object) { parameterType = kScriptParameter; scriptParameter = object; }

    int   GetInt() const                        { return static_cast<int>(data); }
    bool  GetBool() const                       { return data != 0; }
    float GetFloat() const
    {
        const uint32_t bits = static_cast<uint32_t>(data);
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }
    template<class T>
    T*    GetPointer() const                    { return reinterpret_cast<T*>(data); }
};
