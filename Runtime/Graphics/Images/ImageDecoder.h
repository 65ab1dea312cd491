#pragma once

#include "Runtime/Graphics/Textures/TextureFormat.h"

#include <cstddef>
#include <cstdint>

// Decoders of PNG and JPEG files held in memory. Setting the source reads the header (width
// and height); Decode writes the pixels in the asked format, rows bottom up when flipped. Any
// library error sets the error flag (width and height 0), after which Decode does nothing; the
// library structures are released in every path.
class ImageDecoder
{
public:
    typedef size_t (*ReadFunction)(void* userData, uint8_t* buffer, size_t count);

    ImageDecoder() = default;
    virtual ~ImageDecoder() = default;
    ImageDecoder(const ImageDecoder&) = delete;
    ImageDecoder& operator=(const ImageDecoder&) = delete;

    // Reads from the bytes; a null pointer is an error.
    void SetSource(const uint8_t* data, size_t size);
    void SetReadFunction(ReadFunction read, void* userData);
    virtual void Decode(uint8_t* pixels, int rowBytes, bool flipVertically, TextureFormat format) = 0;

    bool HasError() const   { return m_Error; }
    int  GetWidth() const   { return m_Width; }
    int  GetHeight() const  { return m_Height; }

protected:
    virtual void ReadHeader() = 0;
    void Fail()             { m_Error = true; m_Width = m_Height = 0; }
public:
    size_t Read(uint8_t* buffer, size_t count) { return m_Read(m_ReadUserData, buffer, count); }

protected:

    bool  m_Error = false;
    int   m_Width = 0;
    int   m_Height = 0;

private:
    struct MemorySource
    {
        const uint8_t* next;
        size_t left;
    };
    static size_t ReadFromMemorySource(void* source, uint8_t* buffer, size_t count);

    void StartReading(ReadFunction read, void* userData, size_t dataSize);

    ReadFunction m_Read = nullptr;
    void*        m_ReadUserData = nullptr;
    MemorySource m_Source = { nullptr, 0 };
protected:
    size_t       m_DataSize = SIZE_MAX;     // bytes the read function can give; SIZE_MAX when not known
};

// Formats: RGBA32, BGRA32, ARGB32.
class PngImageDecoder : public ImageDecoder
{
public:
    ~PngImageDecoder() override;
    void Decode(uint8_t* pixels, int rowBytes, bool flipVertically, TextureFormat format) override;

private:
    void ReadHeader() override;
    void Destroy();
    static void ReadPngBytes(struct png_struct_def* png, uint8_t* data, size_t length);
    struct Handles;
    Handles* m_Handles = nullptr;
};

// Formats: RGB24, RGBA32, ARGB32, BGR24, BGRA32. A truncated file decodes up to where it ends.
class JpegImageDecoder : public ImageDecoder
{
public:
    ~JpegImageDecoder() override;
    void Decode(uint8_t* pixels, int rowBytes, bool flipVertically, TextureFormat format) override;
    struct Handles;

private:
    void ReadHeader() override;
    void Destroy();
    Handles* m_Handles = nullptr;
};
