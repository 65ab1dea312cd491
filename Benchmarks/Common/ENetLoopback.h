#pragma once
// Two plain ENet hosts on 127.0.0.1, connected: what a game without the legacy network kit would
// set up to send its bytes.
#include <enet/enet.h>

namespace TolvaBench
{
// One event of the host, without waiting; ENET_EVENT_TYPE_NONE when there is none.
inline ENetEvent ServiceENetOnce(ENetHost* host)
{
    ENetEvent event;
    event.type = ENET_EVENT_TYPE_NONE;
    if (enet_host_service(host, &event, 0) <= 0)
        event.type = ENET_EVENT_TYPE_NONE;
    return event;
}

struct ENetLoopback
{
    ENetHost* server = nullptr;
    ENetHost* client = nullptr;
    ENetPeer* toServer = nullptr;           // the client's peer of the server
    ENetPeer* toClient = nullptr;           // the server's peer of the client

    // False when the hosts cannot start; otherwise returns once both sides see the connection.
    bool Connect()
    {
        enet_initialize();
        ENetAddress local;
        enet_address_set_host_ip(&local, "127.0.0.1");
        local.port = 0;
        server = enet_host_create(&local, 4, 2, 0, 0);
        client = enet_host_create(&local, 2, 2, 0, 0);
        if (server == nullptr || client == nullptr)
            return false;
        ENetAddress serverAddress;
        enet_socket_get_address(server->socket, &serverAddress);
        toServer = enet_host_connect(client, &serverAddress, 2, 0);
        bool connected = false;
        while (!connected || toClient == nullptr)
        {
            const ENetEvent atServer = ServiceENetOnce(server);
            if (atServer.type == ENET_EVENT_TYPE_CONNECT)
                toClient = atServer.peer;
            const ENetEvent atClient = ServiceENetOnce(client);
            connected = connected || atClient.type == ENET_EVENT_TYPE_CONNECT;
        }
        return true;
    }
    ~ENetLoopback()
    {
        if (client != nullptr)
            enet_host_destroy(client);
        if (server != nullptr)
            enet_host_destroy(server);
    }
};
}
