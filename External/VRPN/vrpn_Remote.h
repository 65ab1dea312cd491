#pragma once

// Remote devices of a device server, named "device@server" ("server" is "host" or
// "host:port"). Each registers change handlers that its mainloop calls, on the caller's
// thread, for the reports that arrived since the last one.

#include <string>
#include <vector>

class vrpn_Connection;
struct vrpn_Message;

struct vrpn_ANALOGCB
{
    int num_channel;
    const double* channel;          // num_channel values
};

struct vrpn_BUTTONCB
{
    int button;
    int state;
};

struct vrpn_TRACKERCB
{
    int sensor;
    double pos[3];
    double quat[4];                 // x, y, z, w
};

typedef void (*vrpn_ANALOGCHANGEHANDLER)(void* userdata, const vrpn_ANALOGCB info);
typedef void (*vrpn_BUTTONCHANGEHANDLER)(void* userdata, const vrpn_BUTTONCB info);
typedef void (*vrpn_TRACKERCHANGEHANDLER)(void* userdata, const vrpn_TRACKERCB info);

class vrpn_BaseRemote
{
public:
    // A name without "@server" gives a remote whose connection never connects.
    explicit vrpn_BaseRemote(const char* name);
    virtual ~vrpn_BaseRemote();
    vrpn_BaseRemote(const vrpn_BaseRemote&) = delete;
    vrpn_BaseRemote& operator=(const vrpn_BaseRemote&) = delete;

    void mainloop();
    vrpn_Connection* connectionPtr() const { return m_Connection; }
    const std::string& GetDevice() const { return m_Device; }

    // A report of this remote's device, from the connection.
    virtual void Deliver(const vrpn_Message& message) = 0;

private:
    std::string m_Device;
    vrpn_Connection* m_Connection = nullptr;
};

template<class Handler>
struct vrpn_HandlerEntry
{
    void* userdata;
    Handler handler;
    int filter;                     // tracker sensor, -1 for all
};

class vrpn_Analog_Remote : public vrpn_BaseRemote
{
public:
    explicit vrpn_Analog_Remote(const char* name) : vrpn_BaseRemote(name) {}
    void register_change_handler(void* userdata, vrpn_ANALOGCHANGEHANDLER handler);
    void Deliver(const vrpn_Message& message) override;

private:
    std::vector<vrpn_HandlerEntry<vrpn_ANALOGCHANGEHANDLER>> m_Handlers;
};

class vrpn_Button_Remote : public vrpn_BaseRemote
{
public:
    explicit vrpn_Button_Remote(const char* name) : vrpn_BaseRemote(name) {}
    void register_change_handler(void* userdata, vrpn_BUTTONCHANGEHANDLER handler);
    void Deliver(const vrpn_Message& message) override;

private:
    std::vector<vrpn_HandlerEntry<vrpn_BUTTONCHANGEHANDLER>> m_Handlers;
};

class vrpn_Tracker_Remote : public vrpn_BaseRemote
{
public:
    explicit vrpn_Tracker_Remote(const char* name) : vrpn_BaseRemote(name) {}
    // Sensor -1: every sensor's reports; else only that sensor's.
    void register_change_handler(void* userdata, vrpn_TRACKERCHANGEHANDLER handler, int sensor = -1);
    void Deliver(const vrpn_Message& message) override;

private:
    std::vector<vrpn_HandlerEntry<vrpn_TRACKERCHANGEHANDLER>> m_Handlers;
};
