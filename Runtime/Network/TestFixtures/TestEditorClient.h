#pragma once

// The editor's side of the connection for tests: a loopback TCP client that speaks the 8-byte
// framing. Every wait is bounded (10 s) and ends early when its condition holds.

#include "Runtime/Network/Socket.h"

#include <poll.h>
#include <sys/socket.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>
#include <vector>

class TestEditorClient
{
public:
    static const int kWaitMilliseconds = 10000;

    explicit TestEditorClient(TSocketHandle handle = kInvalidSocket) : m_Socket(handle) {}
    ~TestEditorClient() { Socket::Close(m_Socket); }

    bool Connect(uint16_t port)
    {
        m_Socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return ::connect(m_Socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    TSocketHandle GetHandle() const { return m_Socket; }
    void Close()
    {
        Socket::Close(m_Socket);
        m_Socket = kInvalidSocket;
    }

    bool SendRaw(const void* data, size_t size)
    {
        return ::send(m_Socket, data, size, MSG_NOSIGNAL) == ssize_t(size);
    }
    bool SendMessage(uint16_t messageID, const void* data, uint32_t size, uint16_t magic = 0x4E8F)
    {
        uint8_t header[8];
        std::memcpy(header, &magic, 2);
        std::memcpy(header + 2, &messageID, 2);
        std::memcpy(header + 4, &size, 4);
        return SendRaw(header, 8) && (size == 0 || SendRaw(data, size));
    }
    bool Identify(uint32_t editorId) { return SendMessage(1, &editorId, 4); }

    // The next message; false when none came within the wait or the player closed.
    bool ReadMessage(uint16_t& messageID, std::vector<uint8_t>& payload)
    {
        uint8_t header[8];
        if (!ReadExactly(header, 8))
            return false;
        uint16_t magic;
        uint32_t size;
        std::memcpy(&magic, header, 2);
        std::memcpy(&messageID, header + 2, 2);
        std::memcpy(&size, header + 4, 4);
        payload.resize(size);
        return magic == 0x4E8F && (size == 0 || ReadExactly(payload.data(), size));
    }
    // The next message of the id, passing over others (console lines and the like).
    bool ReadMessageOf(uint16_t wanted, std::vector<uint8_t>& payload)
    {
        uint16_t id = 0;
        while (ReadMessage(id, payload))
            if (id == wanted)
                return true;
        return false;
    }
    // Whether the player closed the connection within the wait (messages still coming are read).
    bool WaitForClose()
    {
        uint8_t byte;
        for (;;)
        {
            pollfd entry = {m_Socket, POLLIN, 0};
            if (::poll(&entry, 1, kWaitMilliseconds) <= 0)
                return false;
            const ssize_t got = ::recv(m_Socket, &byte, 1, 0);
            if (got <= 0)
                return true;
        }
    }

private:
    bool ReadExactly(uint8_t* to, size_t size)
    {
        while (size > 0)
        {
            pollfd entry = {m_Socket, POLLIN, 0};
            if (::poll(&entry, 1, kWaitMilliseconds) <= 0)
                return false;
            const ssize_t got = ::recv(m_Socket, to, size, 0);
            if (got <= 0)
                return false;
            to += got;
            size -= size_t(got);
        }
        return true;
    }

    TSocketHandle m_Socket;
};
