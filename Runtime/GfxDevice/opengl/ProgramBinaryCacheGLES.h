#pragma once

// The program-binary cache of the unified GL device: one file per linked program in a private
// per-user folder, so that the same shader texts on the same driver load without compiling.
//
// A file holds a header { magic, format version, the driver's vendor, renderer and version
// strings, the key, the driver's binary format, the binary's length and SHA-256 } and then the
// binary. The key is the SHA-256 of the driver identity and of each stage's length and text, so
// no two programs or drivers share a file. Files are written to a fresh temporary file (never
// through a link) and renamed into place; a file that is short, foreign, torn or tampered with
// is refused, and the caller compiles from source. Runs on the thread that owns the GL context.

#include "Runtime/Utilities/TolvaString.h"

#include <cstdint>
#include <vector>

// Who made a binary: the driver's GL_VENDOR, GL_RENDERER and GL_VERSION strings.
struct ProgramBinaryDriverGLES
{
    TolvaStr vendor, renderer, version;
};

// The five stage texts of a program: vertex, fragment, geometry, hull, domain (absent ones empty).
enum { kProgramBinaryStageCount = 5 };

class ProgramBinaryCacheGLES
{
public:
    enum { kKeySize = 32 };
    struct Key { uint8_t bytes[kKeySize]; };

    // A cache in folder (ending in "/"), made on first use.
    explicit ProgramBinaryCacheGLES(const TolvaStr& folder);

    // The player's folder: "TolvaShaderCache/" under $XDG_CACHE_HOME (an absolute path), else
    // under $HOME/.cache; "" when neither is known.
    static TolvaStr GetDefaultFolder();

    // Makes the folder (0700, missing parents too) once; true while it is a private directory of
    // this user. A folder that is a link, another user's or open to others is refused. The
    // temporary entries of writers that have ended are removed then.
    bool        Init();
    const TolvaStr& GetFolder() const { return m_Folder; }

    static Key  ComputeKey(const ProgramBinaryDriverGLES& driver, const TolvaStr* stages);
    // The file of a key: the folder and the key's 64 lower-case hexadecimal digits.
    TolvaStr    GetEntryPath(const Key& key) const;

    // The binary stored for key by driver; false (nothing read) when there is none or the file
    // is refused.
    bool        Read(const Key& key, const ProgramBinaryDriverGLES& driver, uint32_t& format, std::vector<uint8_t>& binary);
    // Stores the binary under key, replacing an older file; false when it could not be written.
    bool        Write(const Key& key, const ProgramBinaryDriverGLES& driver, uint32_t format, const uint8_t* binary, size_t size);

private:
    TolvaStr    m_Folder;
    int         m_State;            // 0 not tried, 1 usable, 2 refused
    uint32_t    m_TemporaryCount;
};

// The player's cache (in GetDefaultFolder()), made on first use.
ProgramBinaryCacheGLES& GetProgramBinaryCacheGLES();
