/*
 * Sets up the engine once for the whole test program and gives the tests the pieces they build on.
 * Including the header is enough to register the environment, which runs before the first test.
 * Fonts and textures come back in owning pointers that destroy them through the engine. The device
 * becomes the current one while it lives and keeps texels and upload rectangles for a test to
 * inspect. The fixture adds log queries, temporary folders and a font list limited to chosen
 * folders.
 */
#pragma once

// The font tests' world: memory, the engine's classes with Font, GUIText and TextMesh registered (so FreeType starts
// with the class initialisation), fonts made through the class registry, a device that keeps
// every texture's texels as sub-uploads write them, and the system fonts the tests read.
// Tests only.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TestFixtures/RecordingGfxDevice.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/GUIText.h"
#include "Runtime/TextRendering/GetFonts.h"
#include "Runtime/TextRendering/TextMesh.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <stdlib.h>
#include <string>
#include <vector>

class FontObjectEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        InitializeMemory();
        ExecuteInitializations();
        // The text classes are added after memory is up and before the built-in classes are
        // registered and initialised, so that those steps already include them.
        AddCoreClassRegistration(&Font::RegisterClassCallbacks);
        AddCoreClassRegistration(&GUIText::RegisterClassCallbacks);
        AddCoreClassRegistration(&TextMesh::RegisterClassCallbacks);
        RegisterBuiltinClasses();
        Object::InitializeAllClasses();
        Object::CallInitializeClass();
    }
};
// An inline variable has one definition in the program, so the environment is added once however
// many test sources include this header. The test framework owns the object and deletes it.
inline testing::Environment* const gFontObjectEnvironment = testing::AddGlobalTestEnvironment(new FontObjectEnvironment);

template<class T>
struct DestroyObject
{
    // Engine objects are made by Object::Produce and go back through the engine's own function,
    // not through delete.
    void operator()(T* object) const { DestroySingleObject(object); }
};
typedef std::unique_ptr<Font, DestroyObject<Font>> FontPtr;
typedef std::unique_ptr<Texture2D, DestroyObject<Texture2D>> TexturePtr;

// The font is not awake yet; a test can still change its settings first, as NewEmbeddedDynamicFont
// does.
inline FontPtr NewFont(const char* name = "font")
{
    Font* font = static_cast<Font*>(Object::Produce(Font::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    font->Reset();
    font->SetName(name);
    return FontPtr(font);
}

inline TexturePtr NewTexture()
{
    Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    texture->Reset();
    return TexturePtr(texture);
}

// A recording device whose 2D textures are byte images: whole uploads replace them, sub-uploads
// of Alpha8 texels write their rectangle (clipped to the image).
class TexelKeepingDevice : public RecordingGfxDevice
{
public:
    struct Image
    {
        int width = 0, height = 0;
        std::vector<uint8_t> texels;
    };

    // Installs itself as the engine's device. The destructor sets the device to null and does not
    // bring back one that was there before.
    explicit TexelKeepingDevice(const std::string& profile = "null") : RecordingGfxDevice(profile) { SetGfxDevice(this); }
    ~TexelKeepingDevice() override { SetGfxDevice(nullptr); }

    void UploadTexture2D(TextureID id, TextureDimension dim, const uint8_t* data, int dataSize, int width, int height, int format,
                         int mipCount, uint32_t uploadFlags, int skipMipLevels, int colorSpace) override
    {
        RecordingGfxDevice::UploadTexture2D(id, dim, data, dataSize, width, height, format, mipCount, uploadFlags, skipMipLevels, colorSpace);
        Image& image = images[id];
        image.width = width;
        image.height = height;
        // The uploaded bytes are not kept: every texel becomes 0xCD, and real values come from
        // later sub-uploads.
        image.texels.assign(size_t(width) * size_t(height), 0xCD);
    }
    void UploadTextureSubData2D(TextureID id, const uint8_t* data, int dataSize, int mipLevel, int x, int y, int width, int height,
                                int format, int colorSpace) override
    {
        RecordingGfxDevice::UploadTextureSubData2D(id, data, dataSize, mipLevel, x, y, width, height, format, colorSpace);
        // Recorded before the checks below, so the list also holds uploads whose texels are not
        // copied.
        subUploads.push_back({x, y, width, height});
        // An id without a whole upload gets a new image of 0 by 0 here, on which every texel is
        // clipped.
        Image& image = images[id];
        if (format != 1 || dataSize < width * height)
            return;
        // Clips texel by texel while the source keeps its full row width: on an image 4 wide, a
        // rectangle at x 3 and 3 wide writes its first column and drops the other two.
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                if (x + column >= 0 && x + column < image.width && y + row >= 0 && y + row < image.height)
                    image.texels[size_t(y + row) * size_t(image.width) + size_t(x + column)] = data[size_t(row) * size_t(width) + size_t(column)];
    }

    struct Rect { int x, y, width, height; };
    std::map<TextureID, Image> images;
    std::vector<Rect> subUploads;
};

// The system's copy of a test font.
inline std::string SystemFontPath(const char* file)
{
    // The first six letters choose the folder, with case: "DejaVuSans.ttf" goes to the first and
    // any other name to the second.
    if (std::string(file).compare(0, 6, "DejaVu") == 0)
        return std::string("/usr/share/fonts/truetype/dejavu/") + file;
    return std::string("/usr/share/fonts/truetype/liberation2/") + file;
}

inline std::vector<uint8_t> ReadWholeFile(const std::string& path)
{
    // A file that cannot be opened gives an empty vector, which the caller has to check.
    std::ifstream input(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
}

// A dynamic font over the embedded system font file, awake with the texture.
inline FontPtr NewEmbeddedDynamicFont(const std::string& file, int size, Texture2D& texture, int mode = 0)
{
    FontPtr font = NewFont("dynamic");
    font->SetConvertCase(Font::kDynamicFont);
    const std::vector<uint8_t> data = ReadWholeFile(SystemFontPath(file.c_str()));
    // Does not stop the test: it reports the missing file by name, and the font is still built.
    EXPECT_FALSE(data.empty()) << file;
    font->SetFontData(data.data(), data.size());
    font->SetFontNames({"Embedded"});
    font->SetFontSize(size);
    font->SetFontRenderingMode(mode);
    font->SetTexture(&texture);
    // Comes last, once the data, names, size, mode and texture are all in place. The texture stays
    // the caller's.
    font->AwakeFromLoad(kDefaultAwakeFromLoad);
    return font;
}

// A test that captures the log and restores the capabilities record.
class FontTest : public LogCapture
{
protected:
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> messages;
        for (const Callback& callback : s_Callbacks)
            messages.push_back(callback.message.c_str());
        return messages;
    }
    void ClearLog()
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        s_Callbacks.clear();
    }
    size_t CountMessages(const std::string& text) const
    {
        size_t count = 0;
        // Counts messages, not occurrences: one message that holds the text twice adds 1.
        for (const std::string& message : Messages())
            count += message.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    void TearDown() override
    {
        std::error_code code;
        // The error code form keeps a folder that cannot be removed from throwing out of the
        // teardown.
        for (const std::string& folder : m_Folders)
            std::filesystem::remove_all(folder, code);
        LogCapture::TearDown();
    }

    // A new temporary folder, removed when the test ends.
    std::string MakeFolder()
    {
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/tolva-fonts-XXXXXX";
        const char* made = mkdtemp(pattern);
        m_Folders.push_back(made != nullptr ? made : "");
        return m_Folders.back();
    }

    // Points the system's font list at a configuration of these folders only (its cache beside
    // it) and forgets the installed fonts found before.
    void UseFontList(const std::vector<std::string>& folders)
    {
        const std::string root = MakeFolder();
        const std::string config = root + "/fonts.conf";
        std::ofstream out(config);
        out << "<?xml version=\"1.0\"?>\n<fontconfig>\n";
        for (const std::string& folder : folders)
            out << "  <dir>" << folder << "</dir>\n";
        out << "  <cachedir>" << root << "/cache</cachedir>\n</fontconfig>\n";
        // Closed here so that the whole configuration is on disk before the font lookup reads it.
        out.close();
        setenv("FONTCONFIG_FILE", config.c_str(), 1);
        // The lookup is shut down and started again after the variable is set, so that the new
        // start reads the new configuration.
        CleanupOSFontLookup();
        InitializeOSFontLookup();
    }

    GraphicsCapsRestorer restorer;
    std::vector<std::string> m_Folders;
};
