/*
 * Writes real level files into a temporary folder, loads them through a persistent manager and
 * compares what a recording device received with the bytes of the resource file. Each test writes
 * its objects, reads them in the threaded step, checks the fences, and then integrates the
 * activation queue, after which the uploads must have succeeded or failed. The base fixture owns
 * the folder, the resource bytes and the persistent manager; the derived fixtures add a
 * cube-recording device, or a size-restricted device with job workers.
 */
#include "Runtime/Graphics/AsyncUpload/AsyncUploadManager.h"

#include "Runtime/Graphics/TestFixtures/TextureTestSupport.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Serialize/Persistence/LoadProgress.h"
#include "Runtime/Serialize/Persistence/PathNamePersistentManager.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

// Textures read from a file whose pixels sit in the file's resource file, loaded as the loading
// thread and then the main thread take them: the upload is queued while the object is read and
// is on the device once the texture is awoken.
namespace
{
// Stored textures are 8 x 8 RGBA32 with one level, so each takes 8 * 8 * 4 = 256 bytes of the
// resource file.
const int kLoadSide = 8;
const uint32_t kLoadPixelBytes = kLoadSide * kLoadSide * 4;

// One texture for WriteLevel. The offset counts bytes into the resource file, and the path goes
// into the stream data exactly as given, so a test can also store one that the loader must refuse.
// The size is not a field, as WriteLevel uses kLoadPixelBytes for each entry.
struct StoredStreamTexture
{
    const char* name;
    uint32_t offset;
    const char* path;
};

class AsyncUploadLoadTest : public TextureLogTest
{
protected:
    void SetUp() override
    {
        TextureLogTest::SetUp();
        // A char array rather than a pointer to the literal, because mkdtemp writes the chosen
        // name over the X characters.
        char pattern[] = "/tmp/tolva_async_upload_load_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        m_Folder = pattern;
        // Room for three stored textures, 768 bytes, at offsets 0, 256 and 512. The copies test
        // recomputes the i * 13 + 5 pattern by itself, so the two formulas have to change
        // together.
        m_Resource.resize(kLoadPixelBytes * 3);
        for (size_t i = 0; i < m_Resource.size(); ++i)
            m_Resource[i] = uint8_t(i * 13 + 5);
    }
    void TearDown() override
    {
        // Destroys the loaded textures that are still registered under their instance ID, while
        // the persistent manager that loaded them exists.
        for (Object* texture : m_Loaded)
            if (Object::IDToPointer(texture->GetInstanceID()) == texture)
                DestroySingleObject(texture);
        m_Persistent.reset();
        // Both files have to go first, since rmdir removes only an empty folder.
        std::remove((m_Folder + "/level0").c_str());
        std::remove((m_Folder + "/level0.resS").c_str());
        rmdir(m_Folder.c_str());
        TextureLogTest::TearDown();
    }

    // Builds the textures in memory with stream data in place of pixels and hands them to
    // WriteObjects. The position in the list decides the object's identifier in the file, and so
    // its place in ReadThreaded's result.
    void WriteLevel(const std::vector<StoredStreamTexture>& stored)
    {
        std::vector<Texture2DPtr> textures;
        for (const StoredStreamTexture& entry : stored)
        {
            Texture2DPtr texture = NewTexture2D(entry.name);
            ASSERT_TRUE(texture->InitTexture(kLoadSide, kLoadSide, kTexFormatRGBA32, Texture2D::kNoInitializeFlag));
            texture->SetIsReadable(false);
            StreamingInfo stream;
            stream.offset = entry.offset;
            stream.size = kLoadPixelBytes;
            stream.path = entry.path;
            texture->SetStreamData(stream);
            textures.push_back(std::move(texture));
        }
        // Plain pointers for WriteObjects; the textures vector keeps ownership until the file has
        // been written.
        std::vector<Texture2D*> objects;
        for (const Texture2DPtr& texture : textures)
            objects.push_back(texture.get());
        WriteObjects(objects);
    }
    // The textures (2D or cubes, each with its stream data set) as the level's objects, in order.
    void WriteObjects(const std::vector<Texture2D*>& textures)
    {
        SerializedFileWriter::File file;
        file.storeTypeTrees = false;
        // Identifiers count up from 1 in list order. ReadThreaded relies on this when it asks for
        // i + 1.
        int64_t identifier = 1;
        for (Texture2D* texture : textures)
        {
            const int classID = texture->GetClassID();
            // One type entry per class: two Texture2D objects share an entry, while a Cubemap
            // would add its own.
            if (std::none_of(file.types.begin(), file.types.end(), [&](const SerializedFileWriter::Type& t) { return t.typeID == classID; }))
            {
                SerializedFileWriter::Type type;
                type.typeID = classID;
                file.types.push_back(type);
            }
            dynamic_array<uint8_t> bytes(kMemTempAlloc);
            WriteObjectToBytes(*texture, bytes, kNoTransferInstructionFlags);
            SerializedFileWriter::Object object;
            object.localIdentifierInFile = identifier++;
            object.typeID = classID;
            object.classID = int16_t(classID);
            object.data.assign(bytes.begin(), bytes.end());
            file.objects.push_back(object);
        }
        const std::vector<uint8_t> bytes = SerializedFileWriter::Write(file);
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before anything reads it.
        std::ofstream(m_Folder + "/level0", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        std::ofstream(m_Folder + "/level0.resS", std::ios::binary)
            .write(reinterpret_cast<const char*>(m_Resource.data()), std::streamsize(m_Resource.size()));
    }
    // Reads the objects as the loading thread does; the textures, in file order.
    std::vector<Texture2D*> ReadThreaded(int count)
    {
        // A new manager for each read, with the test's folder as its root. It stays in the fixture
        // because the objects wait in its activation queue until the test integrates them.
        m_Persistent.reset(new PathNamePersistentManager(m_Folder.c_str()));
        std::vector<int> ids;
        for (int i = 0; i < count; ++i)
            ids.push_back(m_Persistent->GetInstanceIDFromPathAndFileID((m_Folder + "/level0").c_str(), i + 1));
        LoadProgress progress;
        m_Persistent->LoadObjectsThreaded(ids.data(), count, progress);
        std::vector<Texture2D*> textures;
        // The objects are fetched from the activation queue, not awoken, so a test can look at the
        // state between the threaded read and the main thread's part. An entry can be null, which
        // the tests check where they depend on it.
        for (int id : ids)
            textures.push_back(static_cast<Texture2D*>(m_Persistent->FindInThreadedActivationQueue(id)));
        // Remembered for TearDown, which destroys them.
        m_Loaded.assign(textures.begin(), textures.end());
        return textures;
    }
    // The 256 bytes a stored texture at this offset should bring to the device. The offset may be
    // at most 512, or the range would run past the 768 bytes of m_Resource.
    std::vector<uint8_t> ResourceBytes(size_t offset) const
    {
        return std::vector<uint8_t>(m_Resource.begin() + offset, m_Resource.begin() + offset + kLoadPixelBytes);
    }
    // Looks for the text anywhere inside a logged message, so a test can give just the part it
    // cares about.
    bool HasMessage(const std::string& text) const
    {
        for (const std::string& message : Messages())
            if (message.find(text) != std::string::npos)
                return true;
        return false;
    }

    UploadKeepingDevice m_Device{"glcore45"};
    std::string m_Folder;
    std::vector<uint8_t> m_Resource;
    std::unique_ptr<PathNamePersistentManager> m_Persistent;
    std::vector<Object*> m_Loaded;
};
}

TEST_F(AsyncUploadLoadTest, StreamedTexturesAreQueuedWhileReadAndOnTheDeviceOnceAwoken)
{
    // The file order and the order in the resource file differ: the first object's pixels are at
    // 512 and the second's at 0.
    WriteLevel({{"First", kLoadPixelBytes * 2, "level0.resS"}, {"Second", 0, "level0.resS"}});
    const std::vector<Texture2D*> textures = ReadThreaded(2);
    ASSERT_EQ(2u, textures.size());
    for (Texture2D* texture : textures)
    {
        ASSERT_NE(nullptr, texture);
        EXPECT_FALSE(texture->GetAsyncFence().IsEmpty()) << "the upload was queued by the read";
        EXPECT_FALSE(texture->GetIsUploaded());
    }
    EXPECT_TRUE(m_Device.uploaded.empty()) << "nothing reaches the device before the manager runs";

    // The main thread's part. After it the uploads are finished, so the textures count as uploaded
    // and have given up their fences.
    m_Persistent->IntegrateAllActivationEntries();
    for (size_t i = 0; i < textures.size(); ++i)
    {
        EXPECT_TRUE(textures[i]->GetIsUploaded());
        EXPECT_TRUE(textures[i]->GetAsyncFence().IsEmpty());
        EXPECT_EQ(nullptr, textures[i]->GetSharedData()) << "not readable: no pixels kept";
    }
    EXPECT_EQ(ResourceBytes(kLoadPixelBytes * 2), m_Device.uploaded[textures[0]->GetTextureID()]);
    EXPECT_EQ(ResourceBytes(0), m_Device.uploaded[textures[1]->GetTextureID()]);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(AsyncUploadLoadTest, AFailedReadLeavesTheTextureNotUploaded)
{
    // Kept covers bytes 0 to 255 and Cut 512 to 767, so cutting the file at 512 takes all of Cut's
    // pixels and leaves Kept's whole.
    WriteLevel({{"Kept", 0, "level0.resS"}, {"Cut", kLoadPixelBytes * 2, "level0.resS"}});
    const std::vector<Texture2D*> textures = ReadThreaded(2);
    // The fence shows that the range was accepted while the file still had its full length; the
    // failure must therefore come from the later pixel read.
    ASSERT_FALSE(textures[1]->GetAsyncFence().IsEmpty());
    // The file loses its end between the read of the objects and the read of the pixels.
    ASSERT_EQ(0, truncate((m_Folder + "/level0.resS").c_str(), kLoadPixelBytes * 2));

    m_Persistent->IntegrateAllActivationEntries();
    EXPECT_TRUE(textures[0]->GetIsUploaded());
    EXPECT_EQ(ResourceBytes(0), m_Device.uploaded[textures[0]->GetTextureID()]);
    EXPECT_FALSE(textures[1]->GetIsUploaded());
    // The fence is cleared after a failure as well, so an empty fence alone does not mean that the
    // texture was uploaded.
    EXPECT_TRUE(textures[1]->GetAsyncFence().IsEmpty());
    EXPECT_TRUE(m_Device.CallsFor("UploadTexture2D", textures[1]->GetTextureID()).empty());
    EXPECT_TRUE(HasMessage("async texture load: failed to load Cut from " + m_Folder + "/level0.resS"));
}

TEST_F(AsyncUploadLoadTest, StreamPathsOutsideTheFilesOwnResourceFileAreRefused)
{
    // Two paths lead away from the level's own resource file. The third names the right file, but
    // its range starts at 768 - 4 = 764 and would end at 1020, past the 768 bytes there are.
    WriteLevel({{"Escaping", 0, "../level0.resS"}, {"Absolute", 0, "/etc/passwd"}, {"Beyond", kLoadPixelBytes * 3 - 4, "level0.resS"}});
    const std::vector<Texture2D*> textures = ReadThreaded(3);
    // The refusal comes during the threaded read: no upload is queued, hence no fence.
    for (Texture2D* texture : textures)
        EXPECT_TRUE(texture->GetAsyncFence().IsEmpty()) << texture->GetName();
    m_Persistent->IntegrateAllActivationEntries();
    for (Texture2D* texture : textures)
    {
        EXPECT_FALSE(texture->GetIsUploaded()) << texture->GetName();
        // Asks with count, because indexing the map would create the entry whose absence is being
        // checked.
        EXPECT_EQ(0u, m_Device.uploaded.count(texture->GetTextureID())) << texture->GetName();
    }
    EXPECT_TRUE(HasMessage("'Escaping' names its stream data outside its own file"));
    EXPECT_TRUE(HasMessage("'Absolute' names its stream data outside its own file"));
    EXPECT_TRUE(HasMessage("'Beyond': 256 bytes of stream data at 764 lie beyond the end"));
}

namespace
{
// A device that keeps the bytes of each cube upload.
class CubeKeepingDevice : public UploadKeepingDevice
{
public:
    CubeKeepingDevice() : UploadKeepingDevice("glcore45") {}
    // The base class call comes first so that the call is still recorded for CallsFor. The bytes
    // are then copied, as the data pointer belongs to the caller; dataSize covers all six faces.
    void UploadTextureCube(TextureID id, const uint8_t* data, int dataSize, int faceDataSize, int size, int format, int mipCount,
                           uint32_t uploadFlags, int colorSpace) override
    {
        UploadKeepingDevice::UploadTextureCube(id, data, dataSize, faceDataSize, size, format, mipCount, uploadFlags, colorSpace);
        uploaded[id].assign(data, data + dataSize);
    }
};

class AsyncUploadCubeLoadTest : public AsyncUploadLoadTest
{
protected:
    // Constructed after the base fixture's m_Device, as base members come first. The uploads are
    // expected on this device, so the test looks here and not at m_Device.
    CubeKeepingDevice m_CubeDevice;
};
}

// A streamed cube goes through the upload manager as one unit of six faces, clamped whatever its
// settings say, and is on the device once awoken.
TEST_F(AsyncUploadCubeLoadTest, AStreamedCubeUploadsItsSixFacesClamped)
{
    const int side = 4;
    // 4 * 4 * 4 = 64 bytes a face, 384 for the cube.
    const uint32_t faceBytes = side * side * 4;
    Cubemap* cube = static_cast<Cubemap*>(Object::Produce(Cubemap::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    cube->Reset();
    cube->SetName("Sky");
    ASSERT_TRUE(cube->InitTexture(side, side, kTexFormatRGBA32, Texture2D::kNoInitializeFlag));
    cube->SetIsReadable(false);
    // Set to repeat so that the clamp expected after loading can't simply be the stored setting.
    cube->GetSettings().m_WrapMode = kTexWrapRepeat;
    StreamingInfo stream;
    // Starts 8 bytes in, so the cube covers bytes 8 to 391 and an upload that ignored the offset
    // would bring other bytes.
    stream.offset = 8;
    stream.size = faceBytes * 6;
    stream.path = "level0.resS";
    cube->SetStreamData(stream);
    WriteObjects({cube});
    // The source cube has no owning pointer here, so it is destroyed by hand once its bytes are in
    // the file.
    DestroySingleObject(cube);

    // The same steps as in ReadThreaded for a single object, whose identifier in the file is 1.
    m_Persistent.reset(new PathNamePersistentManager(m_Folder.c_str()));
    const int id = m_Persistent->GetInstanceIDFromPathAndFileID((m_Folder + "/level0").c_str(), 1);
    LoadProgress progress;
    m_Persistent->LoadObjectsThreaded(&id, 1, progress);
    Cubemap* loaded = static_cast<Cubemap*>(m_Persistent->FindInThreadedActivationQueue(id));
    ASSERT_NE(nullptr, loaded);
    m_Loaded.push_back(loaded);
    EXPECT_FALSE(loaded->GetAsyncFence().IsEmpty()) << "the upload was queued by the read";
    m_Persistent->IntegrateAllActivationEntries();

    EXPECT_TRUE(loaded->GetIsUploaded());
    const TextureID texture = loaded->GetTextureID();
    // The numbers after the ID follow the parameters of UploadTextureCube: 384 bytes in all, 64
    // for a face, side 4, format 4, one level, upload flags 2 and colour space 0.
    EXPECT_EQ((std::vector<std::string>{"UploadTextureCube(" + std::to_string(texture) + ", 384, 64, 4, 4, 1, 2, 0)"}),
              m_CubeDevice.CallsFor("UploadTextureCube", texture));
    EXPECT_EQ(std::vector<uint8_t>(m_Resource.begin() + 8, m_Resource.begin() + 8 + faceBytes * 6), m_CubeDevice.uploaded[texture]);
    const std::vector<std::string> params = m_CubeDevice.CallsFor("SetTextureParams", texture);
    ASSERT_EQ(1u, params.size());
    // Finding the text at position 0 means the call begins this way; the arguments after it are
    // left open.
    EXPECT_EQ(0u, params[0].find("SetTextureParams(" + std::to_string(texture) + ", 4, 1, 1,"));
    EXPECT_EQ(kTexWrapClamp, loaded->GetSettings().m_WrapMode);
    EXPECT_TRUE(m_CubeDevice.CallsNamed("UploadTexture2D").empty());
    EXPECT_TRUE(Messages().empty());
}

namespace
{
// A device that wants power-of-two sizes, and the job workers the copies are made on.
class AsyncUploadCopiesLoadTest : public AsyncUploadLoadTest, public testing::WithParamInterface<unsigned>
{
protected:
    void SetUp() override
    {
        AsyncUploadLoadTest::SetUp();
        CreateJobQueue("Tolva Job System", "Worker Thread", GetParam());
    }
    void TearDown() override
    {
        // The base fixture goes first, so the textures and the persistent manager are gone before
        // the job system is destroyed.
        AsyncUploadLoadTest::TearDown();
        DestroyJobSystem();
    }

    UploadKeepingDevice m_RestrictedDevice{"restricted-npot-no-compressed"};
};
}

// A streamed 6 x 5 texture on a device that takes only powers of two is not read on the main
// thread: its upload is queued while the object is read, and the upload's job makes the 8 x 8
// copies from the file pixels, the scaled one for the texture and the padded one (the pixels
// unscaled, their last column and row repeated) for its unscaled texture.
TEST_P(AsyncUploadCopiesLoadTest, APixelSizeTheDeviceRefusesGoesAsScaledAndPaddedCopiesMadeByTheUploadsJob)
{
    const int width = 6, height = 5;
    Texture2DPtr stored = NewTexture2D("Odd");
    ASSERT_TRUE(stored->InitTexture(width, height, kTexFormatRGBA32, Texture2D::kMipmapFlag));
    stored->SetIsReadable(false);
    // 6 x 5, 3 x 2 and 1 x 1 pixels
    const uint32_t storedBytes = (30 + 6 + 1) * 4;
    StreamingInfo stream;
    // The 148 bytes of the chain start at offset 4 of the resource file. The two later places that
    // use a literal 4 as a start, in the pixel check and in the copy into memory, refer to this
    // offset.
    stream.offset = 4;
    stream.size = storedBytes;
    stream.path = "level0.resS";
    stored->SetStreamData(stream);
    WriteObjects({stored.get()});

    const std::vector<Texture2D*> textures = ReadThreaded(1);
    Texture2D* texture = textures[0];
    ASSERT_NE(nullptr, texture);
    // 6 and 5 both go up to 8, the next power of two. The device size is already known after the
    // threaded read, before any upload.
    EXPECT_EQ(8, texture->GetGLWidth());
    EXPECT_EQ(8, texture->GetGLHeight());
    EXPECT_FALSE(texture->GetAsyncFence().IsEmpty()) << "the upload was queued by the read";
    m_Persistent->IntegrateAllActivationEntries();

    EXPECT_TRUE(texture->GetIsUploaded());
    EXPECT_TRUE(texture->IsUnscaledTextureUploaded());
    const TextureID main = texture->GetTextureID(), unscaled = texture->GetUnscaledTextureID();
    ASSERT_NE(main, unscaled);
    // Looking up the second ID leads back to the same texture object, so both device textures
    // belong to it.
    EXPECT_EQ(texture, Texture::FindTextureByID(unscaled));
    EXPECT_EQ(1u, m_RestrictedDevice.CallsFor("UploadTexture2D", main).size());
    EXPECT_EQ(1u, m_RestrictedDevice.CallsFor("UploadTexture2D", unscaled).size());
    EXPECT_EQ(1u, m_RestrictedDevice.CallsFor("SetTextureParams", unscaled).size());
    // The texel size follows the device width of 8, not the stored width of 6.
    EXPECT_FLOAT_EQ(1.0f / 8, texture->GetTexelSizeX());

    // 8 x 8, 4 x 4, 2 x 2 and 1 x 1 pixels each; level 0 of the padded copy checked
    const std::vector<uint8_t>& padded = m_RestrictedDevice.uploaded[unscaled];
    // 64 + 16 + 4 + 1 = 85 pixels of 4 bytes, 340 bytes for the whole chain.
    ASSERT_EQ(size_t(85 * 4), padded.size());
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            for (int c = 0; c < 4; ++c)
            {
                // The source position of a padded pixel, with x and y held at the last stored
                // column and row. Pixel (7, 6), channel 0, comes from column 5 of row 4: 4 + (4 *
                // 6 + 5) * 4 = 120, whose byte is 120 * 13 + 5 = 1565, or 29 in 8 bits.
                const size_t from = 4 + (size_t(std::min(y, height - 1)) * width + std::min(x, width - 1)) * 4 + c;
                ASSERT_EQ(uint8_t(from * 13 + 5), padded[(size_t(y) * 8 + x) * 4 + c]) << x << ", " << y << ", " << c;
            }

    // The scaled copy is the one the texture's own upload makes of the same pixels in memory.
    Texture2DPtr inMemory = NewTexture2D("InMemory");
    ASSERT_TRUE(inMemory->InitTexture(width, height, kTexFormatRGBA32, Texture2D::kMipmapFlag));
    // The same stored chain, all three levels, so both ways of uploading start from identical
    // pixels.
    std::memcpy(inMemory->GetWritableImageData(), m_Resource.data() + 4, storedBytes);
    inMemory->UploadTexture(false);
    const std::vector<uint8_t>& scaled = m_RestrictedDevice.uploaded[main];
    ASSERT_EQ(size_t(85 * 4), scaled.size());
    EXPECT_EQ(m_RestrictedDevice.uploaded[inMemory->GetTextureID()], scaled);
    // Without this check, a job that sent one and the same copy to both textures would be harder
    // to notice.
    EXPECT_NE(padded, scaled);
    EXPECT_TRUE(Messages().empty());
}

// Runs the test once without job workers and once with three, since the copies have to come out
// the same wherever the job runs. The worker count becomes the suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(Workers, AsyncUploadCopiesLoadTest, testing::Values(0u, 3u),
                         [](const testing::TestParamInfo<unsigned>& info) { return std::to_string(info.param); });
