#pragma once

// A script's ICMP ping: shared between its script object and the thread that runs it, reference
// counted, every field behind one lock. The echo goes through an IcmpEcho: the system's ICMP
// socket (an unprivileged ping socket where the system allows one, else a raw socket), or one a
// test installs.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

class Ping
{
public:
    explicit Ping(const std::string& ip);       // one reference, the script object's

    void Retain();
    void Release();                             // the last reference frees the ping

    int  GetTime() const;                       // round trip in ms; -1 until a reply arrived
    void SetTime(int ms);
    bool GetIsDone() const;
    void SetIsDone(bool done);
    std::string GetIP() const;

private:
    ~Ping() {}

    mutable std::mutex m_Lock;
    int m_Time = -1;
    bool m_Done = false;
    std::string m_IP;
    int m_RefCount = 1;
};

class IcmpEcho
{
public:
    virtual ~IcmpEcho() {}
    // Sends one echo request with the payload to the IPv4 address (network byte order) and waits
    // up to the time-out for its reply: the round trip in ms, -1 without a reply, -2 when no ICMP
    // socket could be made.
    virtual int Echo(uint32_t address, const uint8_t* payload, size_t size, int timeoutMs) = 0;
};
void SetIcmpEcho(IcmpEcho* echo);               // null: the system's ICMP socket again

// The ping thread's work on one ping: 56 bytes of 'X', 1000 ms; releases the thread's reference.
void RunPing(Ping& ping);
