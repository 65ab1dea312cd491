#pragma once

// The frame debugger: while an editor has it enabled, the player renders one frozen frame again
// and again, the recording graphics device reports every event (draw, clear, resolve …) here and
// executes only the events up to the limit the editor chose, and the details of the selected
// event (shader, parameters, targets, states, mesh) are kept. After each frame the event list or
// the selected event's details go to the editor, whichever changed.
//
// Everything runs on the main thread. What needs engine objects (names of shaders, textures and
// properties, meshes, the active render texture, drawing the selected target, sending) goes
// through the services that the editor side installs.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace FrameDebugger
{
// Kinds of events; a clear's kind is its clear flags (0 to 7).
enum EventKind
{
    kEventResolveColor = 9,
    kEventResolveDepth = 10,
    kEventDraw = 15,
    kEventPluginMarker = 20,
};

const int kProtocolVersion = 3;
const int kMaxColorTargets = 8;

// Replies to the editor (message 204), by their kind word.
enum ReplyKind
{
    kReplyEventList = 5,
    kReplyEventData = 6,
    kReplyError = 7,
};

struct BlendState
{
    uint32_t writeMask = 0;
    uint8_t  srcColor = 0, dstColor = 0, srcAlpha = 0, dstAlpha = 0, colorOp = 0, alphaOp = 0;
    bool     alphaToCoverage = false;
};

struct RasterState
{
    int32_t cullMode = 0;
    int32_t depthBias = 0;
    float   slopeScaledDepthBias = 0.0f;
};

struct DepthState
{
    bool    write = false;
    uint8_t compareFunction = 0;
};

// The render targets bound on the device when an event is added or a draw is recorded.
struct DeviceTargets
{
    int32_t  colorSurfaces[kMaxColorTargets] = {};  // surface IDs; 0 when the slot is empty
    bool     colorFlags[kMaxColorTargets] = {};     // bit 2 of each surface's flags
    int32_t  colorDimension = 2;                    // the first colour surface's dimension
    int32_t  depthSurface = 0;
    int32_t  depthDimension = 2;
    int32_t  cubeFace = -1;
};

// The render texture that is active on the device, as the engine describes it.
struct ActiveRenderTexture
{
    int32_t     instanceID = 0;             // 0 when none is active
    const char* name = "";
    int32_t     width = 0, height = 0, volumeDepth = 0, format = 2;
    int32_t     surface = 0;                // its colour surface's ID
    int32_t     dimension = 2;
};

// What the debugger captured of the selected event's targets.
struct TargetCapture
{
    int32_t renderTexture = 0;
    int32_t cubeFace = -1;
    int32_t colorSurfaces[kMaxColorTargets] = {};
    bool    colorFlags[kMaxColorTargets] = {};
    int32_t depthSurface = 0;
    int32_t dimension = 2;
    int32_t displaySurface = 0;            // the surface shown when no colour surface is bound
    bool    captured = false;
};

// How the editor wants the selected target shown.
struct DisplayOptions
{
    int32_t target = 0;                     // 0 to 7 colour, below 0 depth
    float   channels[4] = {1, 1, 1, 1};
    float   levelsMin = 0.0f, levelsMax = 1.0f;
};

// The engine's side of the debugger; every entry may be null.
struct Services
{
    // The name of a shader by instance ID; null when it does not resolve.
    const char* (*shaderName)(int32_t shaderID);
    // The text of a property-name ID.
    const char* (*propertyName)(int32_t nameID);
    // The name of a texture by its device texture ID; null when no texture has it.
    const char* (*textureName)(int32_t textureID);
    // Appends the mesh part of the selected event's details.
    void (*writeMesh)(int32_t meshID, std::vector<uint8_t>& out);
    // Describes the active render texture.
    void (*activeRenderTexture)(ActiveRenderTexture& out);
    // Sends a reply payload (message 204) to a peer.
    void (*send)(uint32_t peer, const void* data, size_t size);
    // Draws the captured target on the back buffer.
    void (*displayTarget)(const TargetCapture& capture, const DisplayOptions& options);
};
void SetServices(const Services& services);

// Read on every device call: kept in one record beside the debugger's state.
struct Flags
{
    bool enabled;
    bool recording;
};
extern Flags gFlags;
inline bool IsEnabled() { return gFlags.enabled; }
inline bool IsRecording() { return gFlags.recording; }
inline bool IsCapturing() { return gFlags.enabled && gFlags.recording; }

void SetEnabled(bool enable, uint32_t peer);
uint32_t GetEditorPeer();
int  GetLimit();
int  GetEventCount();
void SetLimit(int limit);
void SetRenderTargetDisplayOptions(const DisplayOptions& options);
const DisplayOptions& GetRenderTargetDisplayOptions();

void BeginFrame();
void PauseRecording();
void ResumeRecording();
void EndFrame();

void PushMarker(const char* name);
void PopMarker();

void AddEvent(int type, const DeviceTargets& targets);
// Whether the device runs the event just added.
bool ShouldExecuteEvent();
bool IsSelectedEvent();
void SetCurrentObject(int32_t objectID, int32_t meshID, int32_t submesh);
void SetShader(int32_t shaderID, int32_t pass);
// The parameters a program of the given type reads, collected for the selected event. Program
// type 1 (the vertex program) starts the collection anew.
void BeginShaderParams(int programType);
void AddShaderFloat(int programType, int32_t nameID, float value);
void AddShaderVector(int programType, int32_t nameID, const float value[4]);
void AddShaderMatrix(int programType, int32_t nameID, const float value[16]);
void AddShaderTexture(int programType, int32_t nameID, int32_t textureID);
// Whether shader details are still being collected (capturing, the selected event not passed).
bool CollectsSelectedDetails();
void RecordExtraBlock(const uint32_t block[4]);
void RecordBlendState(const BlendState& state);
void RecordRasterState(const RasterState& state);
void RecordDepthState(const DepthState& state);
void RecordDrawCall(int a, int b, const DeviceTargets& targets);

// Builds a reply of kind 7 with message.
std::vector<uint8_t> MakeErrorReply(int version, const char* message);
}
