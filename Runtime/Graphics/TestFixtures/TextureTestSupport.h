#pragma once

// The graphics tests' world: memory, the start-up registry and the engine's classes registered,
// and texture objects made through the class registry and destroyed when their holder goes.
// Tests only.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/GfxDevice/TestFixtures/RecordingGfxDevice.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class GraphicsObjectEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        InitializeMemory();
        ExecuteInitializations();
        RegisterBuiltinClasses();
        Object::InitializeAllClasses();
        Object::CallInitializeClass();
    }
};
inline testing::Environment* const gGraphicsObjectEnvironment = testing::AddGlobalTestEnvironment(new GraphicsObjectEnvironment);

struct DestroyTexture2D
{
    void operator()(Texture2D* texture) const { DestroySingleObject(texture); }
};
typedef std::unique_ptr<Texture2D, DestroyTexture2D> Texture2DPtr;

// A new texture as the class registry produces one (an instance ID, no pixels), reset.
inline Texture2DPtr NewTexture2D(const char* name = "")
{
    Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    texture->Reset();
    texture->SetName(name);
    return Texture2DPtr(texture);
}

// A recording device that also keeps the bytes of the last 2D upload of each texture identifier,
// current while it exists.
class UploadKeepingDevice : public RecordingGfxDevice
{
public:
    explicit UploadKeepingDevice(const std::string& profile = "null") : RecordingGfxDevice(profile) { SetGfxDevice(this); }
    ~UploadKeepingDevice() override { SetGfxDevice(nullptr); }

    void UploadTexture2D(TextureID id, TextureDimension dim, const uint8_t* data, int dataSize, int width, int height, int format,
                         int mipCount, uint32_t uploadFlags, int skipMipLevels, int colorSpace) override
    {
        RecordingGfxDevice::UploadTexture2D(id, dim, data, dataSize, width, height, format, mipCount, uploadFlags, skipMipLevels, colorSpace);
        uploaded[id].assign(data, data + dataSize);
    }
    // The logged calls of the name whose first argument is the identifier.
    std::vector<std::string> CallsFor(const std::string& name, TextureID id) const
    {
        const std::string prefix = name + "(" + std::to_string(id);
        std::vector<std::string> found;
        for (const std::string& call : calls)
            if (call.compare(0, prefix.size(), prefix) == 0 && call.size() > prefix.size() && (call[prefix.size()] == ',' || call[prefix.size()] == ')'))
                found.push_back(call);
        return found;
    }

    std::map<TextureID, std::vector<uint8_t>> uploaded;
};

// A test that captures the log and puts the capabilities record back when it ends.
class TextureLogTest : public LogCapture
{
protected:
    // The captured messages, in order.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> messages;
        for (const Callback& callback : s_Callbacks)
            messages.push_back(callback.message.c_str());
        return messages;
    }

    GraphicsCapsRestorer restorer;
};
