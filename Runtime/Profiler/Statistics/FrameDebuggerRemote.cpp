#include "Runtime/Profiler/Statistics/FrameDebuggerRemote.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/IntermediateRenderers.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Network/PlayerConnection.h"
#include "Runtime/Profiler/FrameDebugger.h"
#include "Runtime/Profiler/Statistics/FrameDebuggerTargetDisplay.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>
#include <vector>

namespace
{
enum EditorCommand
{
    kCommandEnable = 0,
    kCommandDisable = 1,
    kCommandSetLimit = 2,
    kCommandDisplayOptions = 3,
};

const char kRequiresThreadedRendering[] = "Requires multithreaded rendering to be enabled.";

// Reads an editor message front to back; a read past its end fails.
class MessageReader
{
public:
    MessageReader(const void* data, size_t size) : m_Data(static_cast<const uint8_t*>(data)), m_Size(data != nullptr ? size : 0) {}
    template <class T>
    bool Read(T& value)
    {
        if (m_Size - m_Position < sizeof(T))
            return false;
        std::memcpy(&value, m_Data + m_Position, sizeof(T));
        m_Position += sizeof(T);
        return true;
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Position = 0;
};

void AppendWord(std::vector<uint8_t>& out, uint32_t value)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + 4);
}

void AppendText(std::vector<uint8_t>& out, const char* text)
{
    const size_t length = std::strlen(text);
    AppendWord(out, static_cast<uint32_t>(length));
    out.insert(out.end(), text, text + length);
}

void SendReply(uint32_t peer, const void* data, size_t size)
{
    if (PlayerConnection* connection = PlayerConnection::Get())
        connection->SendMessage(kFrameDebuggerPlayerMessage, data, size, peer);
}

void SendError(uint32_t peer, int version, const char* message)
{
    const std::vector<uint8_t> reply = FrameDebugger::MakeErrorReply(version, message);
    SendReply(peer, reply.data(), reply.size());
}

const char* ShaderName(int32_t shaderID)
{
    const Shader* shader = PPtr<Shader>(shaderID);
    return shader != nullptr ? shader->GetName() : nullptr;
}

const char* PropertyName(int32_t nameID)
{
    Tintforge::FastPropertyName name;
    name.index = nameID;
    return name.GetName();
}

const char* TextureName(int32_t textureID)
{
    const Texture* texture = Texture::FindTextureByID(textureID);
    return texture != nullptr ? texture->GetName() : nullptr;
}

// The mesh part of the selected event's details: its name, then its positions and 16-bit
// indices when scripts may read it, else 0; "<NotAvailable>" and 0 when it does not resolve.
void WriteMesh(int32_t meshID, std::vector<uint8_t>& out)
{
    const Mesh* mesh = PPtr<Mesh>(meshID);
    if (mesh == nullptr)
    {
        AppendText(out, "<NotAvailable>");
        AppendWord(out, 0);
        return;
    }
    AppendText(out, mesh->GetName());
    const uint32_t vertexCount = mesh->GetVertexCount();
    if (vertexCount == 0 || !mesh->GetIsReadable())
    {
        AppendWord(out, 0);
        return;
    }
    std::vector<Vector3f> positions(vertexCount);
    mesh->ExtractVertexArray(positions.data());
    AppendWord(out, vertexCount);
    for (const Vector3f& position : positions)
    {
        const float values[3] = {position.x, position.y, position.z};
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(values);
        out.insert(out.end(), bytes, bytes + sizeof(values));
    }
    const std::vector<SubMesh>& subMeshes = mesh->GetSubMeshes();
    AppendWord(out, static_cast<uint32_t>(subMeshes.size()));
    std::vector<uint32_t> indices;
    for (size_t i = 0; i < subMeshes.size(); ++i)
    {
        indices.clear();
        mesh->GetIndices(indices, static_cast<int>(i));
        AppendWord(out, static_cast<uint32_t>(indices.size()));
        AppendWord(out, subMeshes[i].firstByte / 2);
        for (uint32_t index : indices)
        {
            const uint16_t small = static_cast<uint16_t>(index);
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&small);
            out.insert(out.end(), bytes, bytes + 2);
        }
    }
}

void DescribeActiveRenderTexture(FrameDebugger::ActiveRenderTexture& out)
{
    const RenderTexture* texture = RenderTexture::GetActive();
    if (texture == nullptr)
        return;
    out.instanceID = texture->GetInstanceID();
    out.name = texture->GetName();
    out.width = texture->GetWidth();
    out.height = texture->GetHeight();
    out.volumeDepth = texture->GetVolumeDepth();
    out.format = static_cast<int32_t>(texture->GetColorFormat());
    const RenderSurfaceBase* surface = texture->GetColorSurfaceHandle().object;
    out.surface = surface != nullptr ? surface->textureID : 0;
    out.dimension = static_cast<int32_t>(texture->GetDimension());
}

void Enable(uint32_t peer)
{
    if (GetGfxThreadingMode() != kGfxThreadingModeThreaded)
    {
        SendError(peer, FrameDebugger::kProtocolVersion, kRequiresThreadedRendering);
        ErrorString(Format("Failed to enable Frame Debugger: %s", kRequiresThreadedRendering).c_str());
        return;
    }
    printf_console("Enabling Frame Debugger\n");
    FrameDebugger::SetEnabled(true, peer);
}
}

namespace FrameDebuggerRemote
{
void Register(PlayerConnection& connection)
{
    FrameDebugger::Services services = {};
    services.shaderName = ShaderName;
    services.propertyName = PropertyName;
    services.textureName = TextureName;
    services.writeMesh = WriteMesh;
    services.activeRenderTexture = DescribeActiveRenderTexture;
    services.send = SendReply;
    services.displayTarget = DisplayFrameDebuggerTarget;
    FrameDebugger::SetServices(services);
    connection.RegisterMessageHandler(kFrameDebuggerEditorMessage, HandleEditorMessage);
}

void Unregister(PlayerConnection& connection)
{
    connection.UnregisterMessageHandler(kFrameDebuggerEditorMessage);
    FrameDebugger::SetEnabled(false, 0xFFFFFFFFu);
    FrameDebugger::SetServices(FrameDebugger::Services());
}

void HandleEditorMessage(const void* data, size_t size, uint32_t peer)
{
    // Only an editor that identified itself may freeze the player and read its frame.
    const PlayerConnection* connection = PlayerConnection::Get();
    if (connection == nullptr || !connection->IsAuthenticated(peer))
        return;
    MessageReader reader(data, size);
    int32_t version = 0, command = -1;
    if (!reader.Read(version))
        return;
    if (version != FrameDebugger::kProtocolVersion)
    {
        const TolvaStr message = Format("Incompatible Frame Debugger versions - player version was %d, editor version was %d",
                                        FrameDebugger::kProtocolVersion, version);
        SendError(peer, version, message.c_str());
        WarningString(message.c_str());
        return;
    }
    if (!reader.Read(command))
        return;
    switch (command)
    {
        case kCommandEnable:
            Enable(peer);
            break;
        case kCommandDisable:
            printf_console("Disabling Frame Debugger\n");
            FrameDebugger::SetEnabled(false, 0xFFFFFFFFu);
            break;
        case kCommandSetLimit:
        {
            int32_t limit = 0;
            if (!FrameDebugger::IsEnabled() || !reader.Read(limit))
                break;
            printf_console("Changing Frame Debugger Draw Call Limit to %d\n", limit);
            FrameDebugger::SetLimit(limit);
            break;
        }
        case kCommandDisplayOptions:
        {
            FrameDebugger::DisplayOptions options;
            if (!FrameDebugger::IsEnabled() || !reader.Read(options.target) || !reader.Read(options.channels) ||
                !reader.Read(options.levelsMin) || !reader.Read(options.levelsMax))
                break;
            printf_console("Setting Frame Debugger Render Target display options\n");
            FrameDebugger::SetRenderTargetDisplayOptions(options);
            break;
        }
        default:
            break;
    }
}

void PlayerLoop()
{
    PlayerConnection* connection = PlayerConnection::Get();
    if (connection != nullptr)
        connection->Poll();
    if (!FrameDebugger::IsEnabled())
        return;
    if (connection == nullptr || !connection->IsConnected(FrameDebugger::GetEditorPeer()))
    {
        ErrorString("Lost connection with editor, disabling Frame Debugger.");
        FrameDebugger::SetEnabled(false, 0xFFFFFFFFu);
        return;
    }
    if (!EnsureGfxDeviceValid())
        return;
    FrameDebugger::BeginFrame();
    PlayerRender(false);
    FrameDebugger::EndFrame();
    GfxDevice& device = GetGfxDevice();
    device.EndFrame();
    PlayerPresentFrame();
    GetSceneIntermediateRenderers().ClearAll();
}
}
