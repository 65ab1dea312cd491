/*
 * Runs texture downloads against a loopback HTTP server and checks what the handler makes of the
 * body. The first test decodes the same PNG bytes with libpng as an independent reference and
 * compares every pixel with the texture. The second sends plain text and expects a null texture
 * without a request error.
 */
#include "Runtime/Graphics/TestFixtures/ImageCorpus.h"
#include "Runtime/Graphics/TestFixtures/TextureTestSupport.h"
#include "Runtime/WebRequest/TestFixtures/WebRequestTestFixture.h"

#include <png.h>

namespace
{
// The PNG's pixels as libpng itself decodes them, RGBA, the top row first.
std::vector<uint8_t> DecodeWithLibpng(const std::vector<uint8_t>& file, int& width, int& height)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size()))
        return {};
    // Set between the two libpng calls: PNG_IMAGE_SIZE and the final read both depend on it, and
    // an RGB file gains an alpha of 255.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return {};
    width = int(image.width);
    height = int(image.height);
    return pixels;
}
}

TEST_F(WebRequest, ATextureHandlersImageHoldsThePixelsLibpngDecodes)
{
    UploadKeepingDevice device;
    // An RGB file with a different colour at every pixel.
    ImageCorpus::PngOptions options;
    options.width = 3;
    options.height = 2;
    const std::vector<std::vector<uint8_t>> rows = {{250, 0, 0, 0, 250, 0, 0, 0, 250}, {10, 20, 30, 40, 50, 60, 70, 80, 90}};
    const std::vector<uint8_t> png = ImageCorpus::MakePng(options, rows);
    int width = 0, height = 0;
    const std::vector<uint8_t> decoded = DecodeWithLibpng(png, width, height);
    // 24 bytes; a failed decode returns an empty vector and stops here, before the loop could
    // index it.
    ASSERT_EQ(size_t(3 * 2 * 4), decoded.size());

    // The lambda holds png by reference, so png must outlive the server.
    LoopbackHttpServer server([&png](const HttpExchange&) { return Text(std::string(png.begin(), png.end())); });
    Request request = NewRequest(server.Url("/image.png"));
    Released<DownloadHandlerTexture> handler(TOLVA_NEW(DownloadHandlerTexture, kMemWebRequest)(true));
    request->SetDownloadHandler(handler.get());
    EXPECT_EQ(nullptr, handler->GetTexture());     // not done: nothing is made yet
    Send(*request);
    ASSERT_TRUE(handler->IsDone());
    Texture2D* texture = handler->GetTexture();
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(texture, handler->GetTexture());      // made once
    ASSERT_EQ(width, texture->GetDataWidth());
    ASSERT_EQ(height, texture->GetDataHeight());
    ImageReference image;
    ASSERT_TRUE(texture->GetWriteImageReference(&image, 0, 0));
    ASSERT_EQ(kTexFormatARGB32, image.GetFormat());
    // The texture keeps its rows bottom first, each pixel alpha first.
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            // The row is flipped and stepped by GetRowBytes: for x = 2, y = 0 this is byte 8 of
            // stored row 1, against byte 8 of decoded.
            const uint8_t* got = image.GetImageData() + size_t(height - 1 - y) * image.GetRowBytes() + size_t(x) * 4;
            const uint8_t* want = decoded.data() + (size_t(y) * width + x) * 4;
            // That pixel, RGBA 0, 0, 250, 255, is expected as 255, 0, 0, 250. The parentheses keep
            // the macro from splitting at the braces' commas.
            EXPECT_EQ((std::vector<uint8_t>{want[3], want[0], want[1], want[2]}), std::vector<uint8_t>(got, got + 4)) << x << "," << y;
        }
    }
    DestroySingleObject(texture);
}

TEST_F(WebRequest, BytesThatAreNoImageLeaveTheTextureNullAndTheRequestSucceeds)
{
    UploadKeepingDevice device;
    LoopbackHttpServer server([](const HttpExchange&) { return Text("certainly not an image"); });
    Request request = NewRequest(server.Url("/image.png"));
    Released<DownloadHandlerTexture> handler(TOLVA_NEW(DownloadHandlerTexture, kMemWebRequest)(false));
    request->SetDownloadHandler(handler.get());
    Send(*request);
    // The transfer itself went through, so undecodable content shows only in the null texture.
    EXPECT_EQ(kWebErrorOK, request->GetError());
    EXPECT_EQ(nullptr, handler->GetTexture());
}
