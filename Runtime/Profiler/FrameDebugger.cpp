/*
 * Records the rendering events of a frame, collects the details of one selected event and sends
 * both to a peer as binary payloads. BeginFrame opens recording, AddEvent appends an event and
 * advances eventCount, and EndFrame closes recording, sends what has changed and clears the
 * frame's data. The limit ties it together: event number limit - 1 is the selected one, and later
 * events are reported as not to be executed. Shader and pipeline state must therefore be recorded
 * before the AddEvent of its event, and the draw call after it. Everything lives in one gState,
 * and the engine's side is reached through the optional callbacks in gServices.
 */
#include "Runtime/Profiler/FrameDebugger.h"

#include "Runtime/Allocator/AllocationRoots.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/HashFunctions.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/TolvaString.h"

#include <algorithm>
#include <cstring>

namespace FrameDebugger
{
namespace
{
const uint32_t kEventsHashSeed = 0x1337;
const uint32_t kNoPeer = 0xFFFFFFFFu;

struct Event
{
    TolvaStr name;
    int32_t type;
    int32_t objectID;
};

// One shader property of kCount floats. Bit n of stages is set when program type n reported the
// property, so one entry can serve several stages.
template <int kCount>
struct ShaderValue
{
    int32_t nameID;
    uint32_t stages;
    float values[kCount];
};

struct ShaderTexture
{
    int32_t nameID;
    uint32_t stages;
    int32_t textureID;
};

struct ShaderParams
{
    std::vector<ShaderValue<1>> floats;
    std::vector<ShaderValue<4>> vectors;
    std::vector<ShaderValue<16>> matrices;
    std::vector<ShaderTexture> textures;

    void Clear()
    {
        floats.clear();
        vectors.clear();
        matrices.clear();
        textures.clear();
    }
};

// The selected event's details.
struct EventDetails
{
    TolvaStr shaderName;
    ShaderParams params;
    TolvaStr targetName;
    int32_t eventIndex = -1;
    int32_t drawCounters[2] = {};
    int32_t shaderID = 0, shaderPass = 0;
    uint32_t extraBlock[4] = {};
    int32_t objectID = 0, meshID = 0, submesh = 0;
    int32_t targetWidth = 0, targetHeight = 0, targetValue = 0, targetFormat = 2, cubeFace = 0, colorTargets = 0;
    bool depthBound = false;
    BlendState blend;
    RasterState raster;
    DepthState depth;
};

// The running data (events, current, eventCount) belongs to the frame being recorded and is
// emptied by EndFrame, which first copies it to sentEvents, sentDetails and lastFrameEventCount.
struct State
{
    std::vector<Event> events;
    EventDetails current;
    std::vector<TolvaStr> markers;
    // eventCount is the number of events added so far in this frame; limit is how many may
    // execute. With limit 3 the selected event has index 2, and limit 0 selects none.
    int eventCount = 0, lastFrameEventCount = 0, limit = 0;
    std::vector<Event> sentEvents;
    EventDetails sentDetails;
    uint32_t eventsHash = 0;
    // Holds for one event only: SetCurrentObject sets it and the next AddEvent takes it and puts
    // it back to 0.
    int32_t currentObject = 0;
    TargetCapture capture;
    DisplayOptions display;
    bool enabled = false, firstFrame = false, recording = false;
    uint32_t lastSentHash = 0;
    int lastSentEventIndex = -1;
    uint32_t peer = kNoPeer;
};

State* gState = nullptr;
Services gServices = {};

// The state's flag and the public gFlags copy must agree, so recording is changed here and not by
// writing either one alone.
void SetRecording(State& state, bool recording)
{
    state.recording = recording;
    gFlags.recording = recording;
}

void CreateState(void*) { gState = TOLVA_NEW_AS_ROOT(State, kMemProfiler, "FrameDebugger", "FrameDebugger"); }
// Functions that test IsEnabled() or IsCapturing() go on to use gState without a null check, so
// the flags are dropped before the state is deleted.
void DestroyState(void*)
{
    gFlags = Flags{false, false};
    TOLVA_DELETE(gState, kMemProfiler);
    gState = nullptr;
}
InitCleanupRegistration gStateRegistration(CreateState, DestroyState);

// A little-endian payload.
class Writer
{
public:
    // Keeps a reference and no buffer of its own: the vector must outlive the writer, and bytes
    // appended to the vector by other code land in the right place between two writes.
    explicit Writer(std::vector<uint8_t>& bytes) : m_Bytes(bytes) {}
    void Word(uint32_t value) { Append(&value, 4); }
    void Int(int32_t value) { Append(&value, 4); }
    void Float(float value) { Append(&value, 4); }
    void Byte(uint8_t value) { m_Bytes.push_back(value); }
    // Writes the length as four bytes, then the characters without a terminator: "abc" takes 7
    // bytes. The text must not be null, as strlen reads it at once.
    void Text(const char* text)
    {
        const size_t length = std::strlen(text);
        Word(static_cast<uint32_t>(length));
        Append(text, length);
    }
    void Append(const void* data, size_t size)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + size);
    }

private:
    std::vector<uint8_t>& m_Bytes;
};

// Turns a missing service or an unknown name into an empty string, because Writer::Text can't take
// null.
const char* PropertyName(int32_t nameID)
{
    const char* name = gServices.propertyName != nullptr ? gServices.propertyName(nameID) : nullptr;
    return name != nullptr ? name : "";
}

void ResetDetails(EventDetails& details)
{
    details = EventDetails();
}

void ResetCapture(State& state)
{
    state.capture = TargetCapture();
}

// Each hash is the seed of the next, so a change of order changes the result as well as a change
// of content. An empty list gives the seed itself, which differs from the 0 of "nothing sent yet",
// so an empty first list is sent too.
uint32_t HashEvents(const std::vector<Event>& events)
{
    uint32_t hash = kEventsHashSeed;
    for (const Event& event : events)
    {
        // The object ID counts here although the event list doesn't carry it: the same names and
        // types drawn for other objects cause a new list to be sent.
        const int32_t words[2] = {event.type, event.objectID};
        hash = MurmurHash2A(words, sizeof(words), hash);
        hash = MurmurHash2A(event.name.data(), event.name.size(), hash);
    }
    return hash;
}

void Send(const State& state, const std::vector<uint8_t>& payload)
{
    if (gServices.send != nullptr)
        gServices.send(state.peer, payload.data(), payload.size());
}

// The order of the fields is the message format, so the receiver has to read them in the same
// order. Uses the copies made by EndFrame, not the running events.
std::vector<uint8_t> MakeEventList(const State& state)
{
    std::vector<uint8_t> payload;
    Writer out(payload);
    out.Int(kProtocolVersion);
    out.Int(kReplyEventList);
    out.Word(state.eventsHash);
    out.Int(state.limit);
    out.Int(state.lastFrameEventCount);
    out.Word(static_cast<uint32_t>(state.sentEvents.size()));
    for (const Event& event : state.sentEvents)
    {
        out.Text(event.name.c_str());
        out.Int(event.type);
    }
    return payload;
}

// The number of floats per value isn't written; the reader has to know it from the group. A vector
// named "_Tint" takes 4 + 5 bytes of name, 4 of stages and 16 of values, 29 in all.
template <int kCount>
void WriteValues(Writer& out, const std::vector<ShaderValue<kCount>>& values)
{
    for (const ShaderValue<kCount>& value : values)
    {
        out.Text(PropertyName(value.nameID));
        out.Word(value.stages);
        for (float component : value.values)
            out.Float(component);
    }
}

// As with the event list, the field order is the format. Missing services are replaced by
// placeholder texts, so the layout stays readable without them.
std::vector<uint8_t> MakeEventData(const EventDetails& details)
{
    std::vector<uint8_t> payload;
    Writer out(payload);
    out.Int(kProtocolVersion);
    out.Int(kReplyEventData);
    out.Text(details.shaderName.c_str());
    out.Text(details.targetName.c_str());
    out.Int(details.eventIndex);
    out.Int(details.drawCounters[0]);
    out.Int(details.drawCounters[1]);
    out.Int(details.shaderPass);
    // The size in bytes of the block that follows: four words of 4 bytes.
    out.Word(16);
    for (uint32_t word : details.extraBlock)
        out.Word(word);
    out.Int(details.submesh);
    out.Int(details.targetWidth);
    out.Int(details.targetHeight);
    out.Int(details.targetValue);
    out.Int(details.targetFormat);
    out.Int(details.cubeFace);
    out.Int(details.colorTargets);
    out.Byte(details.depthBound ? 1 : 0);
    out.Word(details.blend.writeMask);
    for (uint8_t value : {details.blend.srcColor, details.blend.dstColor, details.blend.srcAlpha, details.blend.dstAlpha,
                          details.blend.colorOp, details.blend.alphaOp})
        out.Byte(value);
    out.Byte(details.blend.alphaToCoverage ? 1 : 0);
    out.Int(details.raster.cullMode);
    out.Int(details.raster.depthBias);
    out.Float(details.raster.slopeScaledDepthBias);
    out.Byte(details.depth.write ? 1 : 0);
    out.Byte(details.depth.compareFunction);
    const ShaderParams& params = details.params;
    // All four counts come before the first entry, in the order in which the groups are then
    // written.
    for (size_t count : {params.floats.size(), params.vectors.size(), params.matrices.size(), params.textures.size()})
        out.Word(static_cast<uint32_t>(count));
    WriteValues(out, params.floats);
    WriteValues(out, params.vectors);
    WriteValues(out, params.matrices);
    for (const ShaderTexture& texture : params.textures)
    {
        out.Text(PropertyName(texture.nameID));
        out.Word(texture.stages);
        const char* name = gServices.textureName != nullptr ? gServices.textureName(texture.textureID) : nullptr;
        out.Text(name != nullptr ? name : "<none>");
    }
    // The service appends straight to the payload, after what the writer has put there. Without
    // it, a text and a zero word fill the place.
    if (gServices.writeMesh != nullptr)
        gServices.writeMesh(details.meshID, payload);
    else
    {
        out.Text("<NotAvailable>");
        out.Word(0);
    }
    return payload;
}

// True up to and including the selected event, until its AddEvent raises eventCount to the limit.
// Earlier events write to the same details, so state set once and still in force at the selected
// event is kept, and later settings replace it.
bool Collecting(const State* state)
{
    return state != nullptr && state->enabled && state->recording && state->eventCount < state->limit;
}

// Adds a property, or only marks one more stage if the name is already there; fill isn't run
// again, so the first value stays. Types 1 and 2 reporting the same name leave one entry with
// stages 2 | 4 = 6.
template <class Entry, class Fill>
void Merge(std::vector<Entry>& entries, int32_t nameID, int programType, Fill fill)
{
    // The mask keeps the shift below 32, since shifting a 32-bit value by 32 or more is undefined.
    const uint32_t stage = 1u << (programType & 31);
    for (Entry& entry : entries)
    {
        if (entry.nameID == nameID)
        {
            entry.stages |= stage;
            return;
        }
    }
    Entry entry = {};
    entry.nameID = nameID;
    entry.stages = stage;
    fill(entry);
    entries.push_back(entry);
}

// Notes the bound surfaces and chooses the one to display: color slot 0 if a color target is
// bound, else the depth surface, else the surface of the active render texture. The dimension
// follows the same choice, so the later assignments override the earlier ones.
void Capture(State& state, const DeviceTargets& targets)
{
    ResetCapture(state);
    TargetCapture& capture = state.capture;
    ActiveRenderTexture active;
    if (gServices.activeRenderTexture != nullptr)
        gServices.activeRenderTexture(active);
    capture.renderTexture = active.instanceID;
    capture.cubeFace = targets.cubeFace;
    capture.depthSurface = targets.depthSurface;
    capture.dimension = targets.depthSurface != 0 ? targets.depthDimension : 2;
    bool anyColor = false;
    for (int slot = 0; slot < kMaxColorTargets; ++slot)
    {
        capture.colorSurfaces[slot] = targets.colorSurfaces[slot];
        capture.colorFlags[slot] = targets.colorFlags[slot];
        anyColor = anyColor || targets.colorSurfaces[slot] != 0;
    }
    if (targets.colorSurfaces[0] != 0)
        capture.dimension = targets.colorDimension;
    if (anyColor)
        capture.displaySurface = targets.colorSurfaces[0];
    else if (targets.depthSurface != 0)
        capture.displaySurface = targets.depthSurface;
    else
    {
        capture.displaySurface = active.surface;
        capture.dimension = active.dimension;
    }
    // EndFrame calls the display service only when this is set.
    capture.captured = true;
}
}

Flags gFlags = {false, false};

void SetServices(const Services& services) { gServices = services; }

uint32_t GetEditorPeer() { return gState != nullptr ? gState->peer : kNoPeer; }
int GetLimit() { return gState != nullptr ? gState->limit : 0; }
int GetEventCount() { return gState != nullptr ? gState->lastFrameEventCount : 0; }

void SetLimit(int limit)
{
    if (gState != nullptr)
        gState->limit = limit;
}

void SetRenderTargetDisplayOptions(const DisplayOptions& options)
{
    if (gState != nullptr)
        gState->display = options;
}

// The reference points into the state while there is one, so it shows later changes and must not
// be kept past the state's destruction. The static default serves when there is no state.
const DisplayOptions& GetRenderTargetDisplayOptions()
{
    static const DisplayOptions kDefault;
    return gState != nullptr ? gState->display : kDefault;
}

void SetEnabled(bool enable, uint32_t peer)
{
    State* state = gState;
    if (state == nullptr)
        return;
    // Done even if the enabled flag doesn't change: a peer that enables again must get the full
    // list, and clearing the hash makes the next EndFrame send it.
    state->peer = peer;
    state->lastSentHash = 0;
    // No event's details have gone yet: the first selection after the list is always sent.
    state->lastSentEventIndex = -1;
    if (state->enabled == enable)
        return;
    state->enabled = enable;
    gFlags.enabled = enable;
    SetRecording(*state, false);
    // The limit is 0 until a whole frame has been counted, so this flag lets every event of the
    // first frame execute.
    state->firstFrame = true;
    state->currentObject = 0;
    ResetCapture(*state);
    state->display = DisplayOptions();
    state->markers.clear();
    state->limit = 0;
    state->eventCount = 0;
    state->lastFrameEventCount = 0;
    state->eventsHash = 0;
    state->sentEvents.clear();
}

void BeginFrame()
{
    if (!IsEnabled())
        return;
    SetRecording(*gState, true);
    gState->currentObject = 0;
}

void PauseRecording()
{
    if (gState != nullptr)
        SetRecording(*gState, false);
}

// Tests IsEnabled so that a resume that follows a disable doesn't turn recording back on.
void ResumeRecording()
{
    if (IsEnabled())
        SetRecording(*gState, true);
}

void EndFrame()
{
    if (!IsEnabled())
        return;
    State& state = *gState;
    SetRecording(state, false);
    state.lastFrameEventCount = state.eventCount;
    // The first frame selects its last event: 5 events give limit 5 and index 4. Later frames only
    // lower the limit, when there are fewer events than it asks for.
    if (state.firstFrame)
    {
        state.firstFrame = false;
        state.limit = state.eventCount;
    }
    else
        state.limit = std::min(state.limit, state.eventCount);
    state.sentEvents = state.events;
    state.sentDetails = state.current;
    state.eventsHash = HashEvents(state.sentEvents);
    // One message at most goes out per frame, the list before the details. With 5 unchanged events
    // after enabling, frame 1 sends the list, frame 2 the details of index 4 (5 != -1 + 1), and
    // frame 3 nothing. SetLimit(3) before the next frame makes 3 != 5, and the details of index 2
    // are sent.
    if (state.eventsHash != state.lastSentHash)
    {
        state.lastSentHash = state.eventsHash;
        printf_console("Sending Frame Debugger frame events to Editor\n");
        Send(state, MakeEventList(state));
    }
    else if (state.limit != state.lastSentEventIndex + 1)
    {
        printf_console("Sending Frame Debugger frame event data to Editor\n");
        Send(state, MakeEventData(state.sentDetails));
        state.lastSentEventIndex = state.limit - 1;
    }
    // Must follow the copies and the sends above, which still read these values.
    state.events.clear();
    ResetDetails(state.current);
    state.eventCount = 0;
    state.currentObject = 0;
    if (state.capture.captured && gServices.displayTarget != nullptr)
        gServices.displayTarget(state.capture, state.display);
}

void PushMarker(const char* name)
{
    if (IsCapturing())
        gState->markers.emplace_back(name != nullptr ? name : "");
}

void PopMarker()
{
    // The stack may be empty here, because a push made while not capturing was dropped but its pop
    // can arrive during capture.
    if (IsCapturing() && !gState->markers.empty())
        gState->markers.pop_back();
}

void AddEvent(int type, const DeviceTargets& targets)
{
    if (!IsCapturing())
        return;
    State& state = *gState;
    TolvaStr name;
    // The event is named by its open markers: "Camera" and "Opaque" give "Camera/Opaque". Empty
    // leading markers add no slash.
    for (const TolvaStr& marker : state.markers)
    {
        if (!name.empty())
            name += '/';
        name += marker;
    }
    state.events.push_back(Event{name, type, state.currentObject});
    state.currentObject = 0;
    // Tested before eventCount goes up, so it compares the index of this event with the selected
    // one.
    if (state.limit - 1 == state.eventCount)
    {
        EventDetails& current = state.current;
        current.eventIndex = state.eventCount;
        ActiveRenderTexture active;
        if (gServices.activeRenderTexture != nullptr)
            gServices.activeRenderTexture(active);
        // Without an active render texture the target fields keep their defaults; only the event
        // index is filled in.
        if (active.instanceID != 0)
        {
            current.targetName = active.name != nullptr ? active.name : "";
            current.targetWidth = active.width;
            current.targetHeight = active.height;
            current.targetValue = active.volumeDepth;
            current.targetFormat = active.format;
            current.cubeFace = targets.cubeFace;
            int colors = 0;
            // Counts up to the first empty slot: with slots 0, 1 and 3 bound the result is 2.
            while (colors < kMaxColorTargets && targets.colorSurfaces[colors] != 0)
                ++colors;
            current.colorTargets = colors;
            current.depthBound = targets.depthSurface != 0;
        }
    }
    ++state.eventCount;
}

// Meant to be asked after AddEvent has counted the event. With limit 3, the event of index 2 has
// raised the count to 3 and executes; the next makes it 4 and doesn't. Outside capture the answer
// is true, so normal rendering isn't held back.
bool ShouldExecuteEvent()
{
    if (!IsCapturing())
        return true;
    return gState->firstFrame || gState->eventCount <= gState->limit;
}

bool IsSelectedEvent() { return IsCapturing() && gState->limit - 1 == gState->eventCount; }

// Call before the AddEvent of the same event: afterwards the ID would go to the next event, and
// the selected index would already be passed.
void SetCurrentObject(int32_t objectID, int32_t meshID, int32_t submesh)
{
    if (!IsCapturing())
        return;
    gState->currentObject = objectID;
    if (IsSelectedEvent())
    {
        gState->current.objectID = objectID;
        gState->current.meshID = meshID;
        gState->current.submesh = submesh;
    }
}

bool CollectsSelectedDetails() { return Collecting(gState); }

void SetShader(int32_t shaderID, int32_t pass)
{
    if (!Collecting(gState))
        return;
    EventDetails& current = gState->current;
    const char* name = gServices.shaderName != nullptr ? gServices.shaderName(shaderID) : nullptr;
    current.shaderName = name != nullptr ? name : "<Unknown Shader>";
    current.shaderID = shaderID;
    current.shaderPass = pass;
}

// Only program type 1 clears the lists, so within an event it has to begin first; the other types
// then merge into what it reported.
void BeginShaderParams(int programType)
{
    if (Collecting(gState) && programType == 1)
        gState->current.params.Clear();
}

void AddShaderFloat(int programType, int32_t nameID, float value)
{
    if (Collecting(gState))
        Merge(gState->current.params.floats, nameID, programType, [&](ShaderValue<1>& entry) { entry.values[0] = value; });
}

void AddShaderVector(int programType, int32_t nameID, const float value[4])
{
    if (Collecting(gState))
        Merge(gState->current.params.vectors, nameID, programType,
              [&](ShaderValue<4>& entry) { std::memcpy(entry.values, value, sizeof(entry.values)); });
}

void AddShaderMatrix(int programType, int32_t nameID, const float value[16])
{
    if (Collecting(gState))
        Merge(gState->current.params.matrices, nameID, programType,
              [&](ShaderValue<16>& entry) { std::memcpy(entry.values, value, sizeof(entry.values)); });
}

void AddShaderTexture(int programType, int32_t nameID, int32_t textureID)
{
    if (Collecting(gState))
        Merge(gState->current.params.textures, nameID, programType, [&](ShaderTexture& entry) { entry.textureID = textureID; });
}

void RecordExtraBlock(const uint32_t block[4])
{
    if (Collecting(gState))
        std::memcpy(gState->current.extraBlock, block, sizeof(gState->current.extraBlock));
}

// Unlike the shader details, the blend, raster and depth states are taken without asking whether
// recording is on, so a state set during a pause still reaches the selected event.
void RecordBlendState(const BlendState& state)
{
    if (gState != nullptr && gState->eventCount < gState->limit)
        gState->current.blend = state;
}

void RecordRasterState(const RasterState& state)
{
    if (gState != nullptr && gState->eventCount < gState->limit)
        gState->current.raster = state;
}

void RecordDepthState(const DepthState& state)
{
    if (gState != nullptr && gState->eventCount < gState->limit)
        gState->current.depth = state;
}

// Equality with the limit means that the selected event has just been added and the next one
// hasn't. An event may issue several draws: the capture is redone for each, while the counters add
// up, so (2, 100) and (1, 50) give 3 and 150.
void RecordDrawCall(int a, int b, const DeviceTargets& targets)
{
    if (!IsCapturing() || gState->eventCount != gState->limit)
        return;
    Capture(*gState, targets);
    gState->current.drawCounters[0] += a;
    gState->current.drawCounters[1] += b;
}

// The version comes from the caller instead of kProtocolVersion. The reply is only built here, not
// sent, and the message must not be null.
std::vector<uint8_t> MakeErrorReply(int version, const char* message)
{
    std::vector<uint8_t> payload;
    Writer out(payload);
    out.Int(version);
    out.Int(kReplyError);
    out.Text(message);
    return payload;
}
}
