#pragma once

// The version resource of one file: fixed file and product versions, flags and the company,
// product and description strings of its first translation. This platform's executables carry
// no version resources, so a file gives an invalid object; version data already in memory (in
// the resource layout: nested blocks of length, value length, type, UTF-16 key and value) can be
// read through the second constructor.

#include <cstddef>
#include <cstdint>

class FileVersionInfo
{
public:
    static constexpr size_t kMaxStringLength = 1039;
    static constexpr size_t kStringBufferSize = kMaxStringLength + 1;

    // The file name may be null.
    explicit FileVersionInfo(const char16_t* fileName);
    // Reads a copy of byteCount bytes of version data.
    FileVersionInfo(const void* versionData, size_t byteCount);
    ~FileVersionInfo();
    FileVersionInfo(const FileVersionInfo&) = delete;
    FileVersionInfo& operator=(const FileVersionInfo&) = delete;

    bool IsValid() const { return m_Valid; }
    const char16_t* GetFileName() const { return m_FileName; }

    void GetFileVersion(uint16_t& major, uint16_t& minor, uint16_t& build, uint16_t& revision) const;
    void GetProductVersion(uint16_t& major, uint16_t& minor, uint16_t& build, uint16_t& revision) const;
    uint32_t GetFileFlags() const { return m_FileFlags; }
    uint32_t GetFileOS() const { return m_FileOS; }
    uint32_t GetFileType() const { return m_FileType; }
    uint32_t GetFileSubtype() const { return m_FileSubtype; }

    // False without a buffer (nothing written); else the buffer is cleared and, when the object
    // is valid, receives at most bufferSize - 2 characters of the string, and the result is true.
    bool GetCompanyName(char16_t* buffer, size_t bufferSize) const;
    bool GetProductName(char16_t* buffer, size_t bufferSize) const;
    bool GetFileDescription(char16_t* buffer, size_t bufferSize) const;

    // Reads the named string of the first translation into a buffer of kStringBufferSize
    // characters, cut to kMaxStringLength.
    bool QueryString(const char16_t* name, char16_t* buffer) const;

private:
    void ReadVersionData();
    bool CopyString(const char16_t* source, char16_t* buffer, size_t bufferSize) const;

    char16_t m_FileName[kStringBufferSize];
    unsigned char* m_VersionData;
    size_t m_VersionDataSize;
    uint16_t m_FileVersion[4];
    uint16_t m_ProductVersion[4];
    uint32_t m_FileFlags;
    uint32_t m_FileOS;
    uint32_t m_FileType;
    uint32_t m_FileSubtype;
    char16_t m_CompanyName[kStringBufferSize];
    char16_t m_ProductName[kStringBufferSize];
    char16_t m_FileDescription[kStringBufferSize];
    bool m_Valid;
};
