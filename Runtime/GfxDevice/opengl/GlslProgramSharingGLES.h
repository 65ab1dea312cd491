#pragma once

// The linked GL programs of one device, shared by the sub-programs whose stage texts are the same
// but for the names of their samplers (a sky's faces, each sampling its own image with one
// program text): such sub-programs switch only textures between draws. Runs on the thread that
// owns the GL context.

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/opengl/GLHeaders.h"
#include "Runtime/GfxDevice/opengl/UniformCacheGLES.h"
#include "Runtime/Utilities/TolvaString.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class ApiGLES;

// What linking made: the GL objects, what the driver said of them and the values the program
// holds. Its last holder deletes the objects.
struct GlslLinkedProgramGLES
{
    enum { kStageSlots = 6 };

    explicit GlslLinkedProgramGLES(ApiGLES& api);
    ~GlslLinkedProgramGLES();
    GlslLinkedProgramGLES(const GlslLinkedProgramGLES&) = delete;
    GlslLinkedProgramGLES& operator=(const GlslLinkedProgramGLES&) = delete;

    ApiGLES&            api;
    GLuint              shaders[kStageSlots] = {};
    GLuint              program = 0;
    bool                hasVertex = false, hasFragment = false, hasGeometry = false, hasHull = false, hasDomain = false;
    int                 geometryInputTopology = 0;      // a GfxPrimitiveType
    int                 patchVertices = 0;
    ChannelAssigns      channels;                       // the vertex inputs bound at linking
    UniformCacheGLES    uniforms;
    std::vector<std::string> samplerNames;              // of the texts it was made from
};

class GlslProgramSharingGLES
{
public:
    // The stage texts with every plainly declared sampler ("uniform [precision] samplerX name;")
    // replaced by its position among them, which go to samplerNames in that order.
    static std::string  MakeKey(const TolvaStr* texts, int textCount, std::vector<std::string>& samplerNames);

    // The live program made from texts of the key; null when there is none.
    std::shared_ptr<GlslLinkedProgramGLES> Find(const std::string& key);
    // Makes the program the one found for the key (it is not held: the last user deletes it).
    void    Add(const std::string& key, const std::shared_ptr<GlslLinkedProgramGLES>& linked);
    // Programs that are still alive.
    int     GetLiveCount() const;

private:
    static constexpr size_t kFirstPrune = 64;

    std::map<std::string, std::weak_ptr<GlslLinkedProgramGLES>> m_Programs;
    size_t  m_PruneAt = kFirstPrune;
};

// Whether two assignments feed every input slot from the same channel.
bool SameChannelAssigns(const ChannelAssigns& a, const ChannelAssigns& b);
