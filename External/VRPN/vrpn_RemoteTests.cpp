/*
 * Runs real remotes against a loopback server in the same process and thread. Nothing moves unless
 * both sides are pumped, so the tests connect first, report through the server, then pump until
 * the handlers have recorded what is expected.
 */
#include "External/VRPN/vrpn_Connection.h"
#include "External/VRPN/vrpn_LoopbackServer.h"
#include "External/VRPN/vrpn_Remote.h"
#include "External/VRPN/vrpn_Wire.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace
{
// What the handlers recorded, in order of arrival; passed to them as userdata.
struct Seen
{
    std::vector<std::vector<double>> analog;
    std::vector<std::pair<int, int>> buttons;
    std::vector<vrpn_TRACKERCB> trackers;
};

void OnAnalog(void* userdata, const vrpn_ANALOGCB info)
{
    // Copies the channels, as the pointer is not the handler's to keep.
    static_cast<Seen*>(userdata)->analog.emplace_back(info.channel, info.channel + info.num_channel);
}

void OnButton(void* userdata, const vrpn_BUTTONCB info)
{
    static_cast<Seen*>(userdata)->buttons.emplace_back(info.button, info.state);
}

void OnTracker(void* userdata, const vrpn_TRACKERCB info)
{
    static_cast<Seen*>(userdata)->trackers.push_back(info);
}

// Each test gets its own server on a free port, and so its own connection, and an empty record.
class vrpnRemote : public ::testing::Test
{
protected:
    std::string Name(const char* device) const { return std::string(device) + "@" + m_Server.GetAddress(); }

    // Pumps the server and the remote until the condition holds (a generous bound: the
    // datagrams go over loopback).
    bool PumpUntil(vrpn_BaseRemote& remote, const std::function<bool()>& condition)
    {
        // With a sleep of at least 1 ms per round, giving up takes ten seconds or more. The server
        // goes first, so a subscription sent in one round can be welcomed in the next.
        for (int i = 0; i < 10000; ++i)
        {
            m_Server.mainloop();
            remote.mainloop();
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Needed before any report, since the server sends only to addresses that have subscribed.
    bool Connect(vrpn_BaseRemote& remote)
    {
        return PumpUntil(remote, [&] { return remote.connectionPtr()->connected(); });
    }

    vrpn_LoopbackServer m_Server;
    Seen m_Seen;
};
}

TEST_F(vrpnRemote, AnalogReportsReachTheHandlerWithEveryChannel)
{
    vrpn_Analog_Remote remote(Name("Joy").c_str());
    remote.register_change_handler(&m_Seen, OnAnalog);
    ASSERT_TRUE(m_Server.IsOpen());
    ASSERT_TRUE(Connect(remote));
    EXPECT_EQ(m_Server.GetSubscriberCount("Joy"), 1);

    // Multiples of 0.25 are exact in binary, so the arrays can be compared for equality.
    std::vector<double> forty(40);
    for (int i = 0; i < 40; ++i)
        forty[i] = i * 0.25;
    m_Server.ReportAnalog("Joy", forty);
    // Nobody subscribed to this device; if its value got through, it would show up between the two
    // "Joy" reports.
    m_Server.ReportAnalog("Other", {9.0});
    m_Server.ReportAnalog("Joy", {1.5, 2.5, 3.5});
    ASSERT_TRUE(PumpUntil(remote, [&] { return m_Seen.analog.size() == 2; }));
    EXPECT_EQ(m_Seen.analog[0], forty);
    EXPECT_EQ(m_Seen.analog[1], (std::vector<double>{1.5, 2.5, 3.5}));
}

TEST_F(vrpnRemote, ButtonStatesArriveAsReported)
{
    vrpn_Button_Remote remote(Name("Pad").c_str());
    remote.register_change_handler(&m_Seen, OnButton);
    ASSERT_TRUE(Connect(remote));
    // State 2 shows that the state travels as a number, not just as pressed or released.
    m_Server.ReportButton("Pad", 3, 2);
    m_Server.ReportButton("Pad", 40, 1);
    ASSERT_TRUE(PumpUntil(remote, [&] { return m_Seen.buttons.size() == 2; }));
    EXPECT_EQ(m_Seen.buttons[0], std::make_pair(3, 2));
    EXPECT_EQ(m_Seen.buttons[1], std::make_pair(40, 1));
}

TEST_F(vrpnRemote, TrackerHandlersSeeAllSensorsOrTheirOwn)
{
    vrpn_Tracker_Remote remote(Name("Head").c_str());
    // A second record for the same handler function, filled only through the registration for
    // sensor 2.
    Seen onlyTwo;
    remote.register_change_handler(&m_Seen, OnTracker);
    remote.register_change_handler(&onlyTwo, OnTracker, 2);
    ASSERT_TRUE(Connect(remote));
    const double position[3] = {1, 2, 3};
    const double rotation[4] = {0, 0, 0.6, 0.8};
    // The sensor that the filter must hold back is sent first, so it has been handled by the time
    // sensor 2's report arrives.
    m_Server.ReportTracker("Head", 40, position, rotation);
    m_Server.ReportTracker("Head", 2, position, rotation);
    ASSERT_TRUE(PumpUntil(remote, [&] { return m_Seen.trackers.size() == 2; }));
    EXPECT_EQ(m_Seen.trackers[0].sensor, 40);
    EXPECT_EQ(m_Seen.trackers[1].sensor, 2);
    EXPECT_DOUBLE_EQ(m_Seen.trackers[1].pos[2], 3.0);
    EXPECT_DOUBLE_EQ(m_Seen.trackers[1].quat[3], 0.8);
    ASSERT_EQ(onlyTwo.trackers.size(), 1u);
    EXPECT_EQ(onlyTwo.trackers[0].sensor, 2);
}

TEST_F(vrpnRemote, MalformedDatagramsAreDroppedAndLaterReportsStillArrive)
{
    vrpn_Analog_Remote remote(Name("Joy").c_str());
    remote.register_change_handler(&m_Seen, OnAnalog);
    ASSERT_TRUE(Connect(remote));
    // Sent ahead of a good report: once that one has arrived, a single entry shows that this one
    // never reached the handler.
    m_Server.SendRaw("Joy", {3, 3, 'J', 'o', 'y', 0xFF, 0xFF, 0xFF, 0x7F});    // count 2^31-1, no values
    m_Server.ReportAnalog("Joy", {4.0});
    ASSERT_TRUE(PumpUntil(remote, [&] { return !m_Seen.analog.empty(); }));
    ASSERT_EQ(m_Seen.analog.size(), 1u);
    EXPECT_EQ(m_Seen.analog[0], std::vector<double>{4.0});
}

TEST_F(vrpnRemote, RemotesOfOneServerShareTheirConnection)
{
    vrpn_Analog_Remote axis(Name("Joy").c_str());
    vrpn_Button_Remote button(Name("Joy").c_str());
    EXPECT_EQ(axis.connectionPtr(), button.connectionPtr());
    // Pumping one remote is enough, because the shared connection subscribes for both. Both
    // requests come from one socket, so the server counts one subscriber.
    ASSERT_TRUE(PumpUntil(axis, [&] { return m_Server.GetSubscriberCount("Joy") == 1; }));
}

TEST(vrpnRemoteUnreachable, BadNamesAndSilentServersNeverConnect)
{
    vrpn_LoopbackServer silent;     // bound but never pumped: it answers nothing
    // In turn: no '@', no device, no server, a port above 65535, and a well-formed address whose
    // server never answers.
    const std::string names[] = {"NoServer", "@127.0.0.1", "Dev@", "Dev@127.0.0.1:99999", "Dev@" + silent.GetAddress()};
    for (const std::string& name : names)
    {
        vrpn_Button_Remote remote(name.c_str());
        // Even a bad name has a connection object, so callers can ask connected() without a null
        // check.
        ASSERT_NE(remote.connectionPtr(), nullptr) << name;
        for (int i = 0; i < 20; ++i)
            remote.mainloop();
        EXPECT_FALSE(remote.connectionPtr()->connected()) << name;
    }
}
