// The master-server interface against the master server on 127.0.0.1 in this process: a running
// server registers, is listed and unregisters; and against crafted answers: refused
// registrations, host lists with malformed rows, the master server's texts.

#include "Runtime/NetworkLegacy/MasterServerInterface.h"

#include "External/RakNet/BitStream.h"
#include "External/RakNet/MasterServerService.h"
#include "External/RakNet/RakPeerInterface.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/NetworkLegacy/TestFixtures/NetworkClasses.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/NetworkLegacy/NetworkManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace MasterServerInterfaceTesting
{
using RakNet::DatabaseCell;

class MasterServerTest : public ObjectTests::ObjectTest
{
protected:
    static void SetUpTestSuite()
    {
        RegisterNetworkManagerClasses();
    }
    void SetUp() override
    {
        ObjectTest::SetUp();
        RakNet::SetRakPeerMaker(nullptr);
        network = Produce<NetworkManager>();
        network->Reset();
        network->SetDebugLevel(1);
        SetManagerPtrInContext(ManagerContext::kNetworkManager, network);
        masterServer = Produce<MasterServerInterface>();
        SetManagerPtrInContext(ManagerContext::kMasterServerInterface, masterServer);
    }
    void TearDown() override
    {
        SetManagerPtrInContext(ManagerContext::kMasterServerInterface, nullptr);
        SetManagerPtrInContext(ManagerContext::kNetworkManager, nullptr);
        DestroySingleObject(masterServer);
        DestroySingleObject(network);
        ObjectTest::TearDown();
    }
    // Runs the master server and both managers until the condition holds (a bounded wait).
    bool RunUntil(RakNet::MasterServerService& service, const std::function<bool()>& condition)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            service.Update();
            network->NetworkUpdate();
            masterServer->NetworkUpdate();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    static int Count(const std::string& text)
    {
        int count = 0;
        for (const Callback& callback : s_Callbacks)
            count += std::string(callback.message.c_str()).find(text) != std::string::npos ? 1 : 0;
        return count;
    }
    // A packet from the master server's address as the network manager's peer hands it on.
    void Arrive(const RakNet::BitStream& stream)
    {
        std::vector<uint8_t> bytes(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
        RakNet::Packet packet;
        packet.systemAddress = RakNet::SystemAddress("127.0.0.1", MasterServerInterface::kDefaultPort);
        packet.data = bytes.data();
        packet.length = uint32_t(bytes.size());
        packet.bitSize = packet.length * 8;
        masterServer->ProcessPacket(packet);
    }
    static std::vector<DatabaseCell> HostCells(const std::string& addresses)
    {
        return {DatabaseCell::Numeric("NAT", 0),
                DatabaseCell::Text("Game name", "Arena"),
                DatabaseCell::Numeric("Connected players", 2),
                DatabaseCell::Numeric("Player limit", 9),
                DatabaseCell::Numeric("Password protected", 1),
                DatabaseCell::Binary("IP address", addresses),
                DatabaseCell::Numeric("Port", 25001),
                DatabaseCell::Text("GUID", "77")};
    }

    NetworkManager* network = nullptr;
    MasterServerInterface* masterServer = nullptr;
};

TEST_F(MasterServerTest, ARunningServerIsRegisteredListedAndUnregistered)
{
    RakNet::MasterServerService service;
    ASSERT_TRUE(service.Start(0));
    ASSERT_EQ(network->InitializeServer(8, 0, false), NetworkManager::kNoError);
    masterServer->SetIPAddress("127.0.0.1");
    masterServer->SetPort(service.GetPort());
    masterServer->RegisterHost("Tanks", "Arena", "all welcome");
    masterServer->RegisterHost("Tanks", "Arena", "all welcome");     // waits for the connection: nothing more
    ASSERT_TRUE(RunUntil(service, [&] { return masterServer->GetRowID() >= 0; }));
    EXPECT_TRUE(masterServer->IsRegistered());
    // Within two seconds of the registration a new one sends nothing.
    masterServer->RegisterHost("Tanks", "Arena", "all welcome");
    EXPECT_EQ(Count("Sent host registration to master server, registering a non-NAT assisted game as\n \"Arena\", 1, 9, "
                    "not password protected, \"all welcome\""),
              1);
    EXPECT_EQ(service.GetRowCount("Tanks"), 1u);

    masterServer->RequestHostList("Tanks");
    ASSERT_TRUE(RunUntil(service, [&] { return Count("Incoming host list query response from master server.") == 1; }));
    // The row holds the machine's addresses, or 127.0.0.1 on a machine with no other.
    char slots[kIPSlotCount][kIPSlotSize];
    const int addresses = GetIPs(slots);
    const std::string first =
        addresses == 0 ? std::string("127.0.0.1") : std::string(slots[0], strnlen(slots[0], kIPSlotSize));
    ASSERT_EQ(masterServer->PollHostList().size(), 1u);
    const HostData& host = masterServer->PollHostList()[0];
    EXPECT_EQ(host.gameType, "Tanks");
    EXPECT_EQ(host.gameName, "Arena");
    EXPECT_EQ(host.comment, "all welcome");
    EXPECT_EQ(host.connectedPlayers, 1);
    EXPECT_EQ(host.playerLimit, 9);
    EXPECT_EQ(host.port, network->GetLocalPort());
    EXPECT_EQ(host.guid, network->GetLocalGUID());
    EXPECT_FALSE(host.passwordProtected);
    ASSERT_EQ(host.IP.size(), size_t(addresses == 0 ? 1 : addresses));
    EXPECT_EQ(host.IP[0], first);

    masterServer->UnregisterHost();
    EXPECT_FALSE(masterServer->IsRegistered());
    EXPECT_EQ(masterServer->GetRowID(), -1);
    EXPECT_TRUE(RunUntil(service, [&] { return service.GetRowCount("Tanks") == 0; }));
}

TEST_F(MasterServerTest, RegistrationsWithoutWhatTheyNeedAreRefused)
{
    struct Case
    {
        const char* gameType;
        const char* gameName;
        bool serverRunning;
        const char* error;
    };
    const Case cases[] = {
        {"", "Arena", true, "Empty game type given during host registration, aborting"},
        {"Tanks", "", true, "Empty game name given during host registration, aborting"},
        {"Tanks", "Arena", false, "It's not possible to register a host until it is running."},
    };
    for (const Case& test : cases)
    {
        s_Callbacks.clear();
        network->Disconnect(0, true);
        if (test.serverRunning)
        {
            ASSERT_EQ(network->InitializeServer(8, 0, false), NetworkManager::kNoError);
        }
        masterServer->RegisterHost(test.gameType, test.gameName, "");
        EXPECT_EQ(Errors(), std::vector<std::string>{test.error});
        EXPECT_FALSE(masterServer->IsRegistered());
    }
}

TEST_F(MasterServerTest, HostListRowsAreCheckedCellByCell)
{
    struct Case
    {
        const char* name;
        std::vector<DatabaseCell> cells;
        std::vector<std::string> errors;
        int hosts;
        std::vector<std::string> addresses;
    };
    const std::string two = std::string("10.0.0.1") + std::string(8, '\0') + std::string("10.0.0.2") + std::string(8, '\0');
    std::vector<DatabaseCell> withoutGUID = HostCells(two);
    withoutGUID.pop_back();
    std::vector<DatabaseCell> noPort = HostCells(two);
    noPort[6].numeric = 0;
    std::vector<DatabaseCell> fullSlot = HostCells(std::string(16, '7'));
    const Case cases[] = {
        {"two addresses", HostCells(two), {}, 1, {"10.0.0.1", "10.0.0.2"}},
        {"an empty slot ends the addresses", HostCells(std::string("10.0.0.1") + std::string(24, '\0')), {}, 1, {"10.0.0.1"}},
        {"a slot without its end", fullSlot, {}, 1, {std::string(16, '7')}},
        {"33 bytes", HostCells(std::string(33, '1')), {"Malformed data inside IP information packet. Size was 33.000000"}, 1, {}},
        {"no GUID", withoutGUID, {"Received malformed data in the host list from the master server\n"}, 0, {}},
        {"port 0", noPort, {"Received malformed data in the host list from the master server\n"}, 0, {}},
        {"no address", HostCells(""), {"Received malformed data in the host list from the master server\n"}, 0, {}},
    };
    for (const Case& test : cases)
    {
        s_Callbacks.clear();
        RakNet::DatabaseTable table(1);
        table[0].cells = test.cells;
        RakNet::BitStream stream;
        stream.Write(uint8_t(RakNet::ID_DATABASE_QUERY_REPLY));
        RakNet::WriteTable(table, stream);
        Arrive(stream);
        EXPECT_EQ(Errors(), test.errors) << test.name;
        ASSERT_EQ(masterServer->PollHostList().size(), size_t(test.hosts)) << test.name;
        if (test.hosts == 1)
        {
            EXPECT_EQ(masterServer->PollHostList()[0].IP, test.addresses) << test.name;
            EXPECT_EQ(masterServer->PollHostList()[0].connectedPlayers, 2) << test.name;
            EXPECT_TRUE(masterServer->PollHostList()[0].passwordProtected) << test.name;
        }
    }
}

TEST_F(MasterServerTest, AnUnreadableTableEmptiesTheList)
{
    RakNet::DatabaseTable table(1);
    table[0].cells = HostCells(std::string(16, '\0'));
    RakNet::BitStream whole;
    whole.Write(uint8_t(RakNet::ID_DATABASE_QUERY_REPLY));
    RakNet::WriteTable(table, whole);
    // The first row's cells claim more than the reply holds: cut before its last byte.
    RakNet::BitStream cut(whole.GetData(), whole.GetNumberOfBytesUsed() - 1);
    table[0].cells = HostCells("10.0.0.1" + std::string(8, '\0'));
    RakNet::BitStream good;
    good.Write(uint8_t(RakNet::ID_DATABASE_QUERY_REPLY));
    RakNet::WriteTable(table, good);
    Arrive(good);
    ASSERT_EQ(masterServer->PollHostList().size(), 1u);
    Arrive(cut);
    EXPECT_TRUE(masterServer->PollHostList().empty());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(MasterServerTest, TheMasterServersOwnMessages)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* error;          // null: none
        const char* logged;         // null: nothing to look for
    };
    const Case cases[] = {
        {"a text", {202, 0, 0, 0, 2, 'h', 'i'}, nullptr, "Message from master server: hi"},
        {"a text longer than the message", {202, 0x7F, 0xFF, 0xFF, 0xFF, 'h', 'i'}, "Received a message from master server that is cut short", nullptr},
        {"a row identifier", {200, 0, 0, 1, 2}, nullptr, "Received identifier 258 from master server"},
        {"a row identifier cut short", {200, 0, 1}, "Received a row identifier without its value from master server", nullptr},
        {"an unknown game type", {79}, "Unkown game type", nullptr},
        {"a wrong password", {80}, "Incorrect master server password", nullptr},
        {"something else", {99}, "Unknown message from master server (127.0.0.1:23466) 99", nullptr},
    };
    for (const Case& test : cases)
    {
        s_Callbacks.clear();
        RakNet::BitStream stream(test.bytes.data(), test.bytes.size());
        Arrive(stream);
        EXPECT_EQ(Errors(), test.error != nullptr ? std::vector<std::string>{test.error} : std::vector<std::string>{}) << test.name;
        if (test.logged != nullptr)
        {
            EXPECT_EQ(Count(test.logged), 1) << test.name;
        }
    }
    EXPECT_EQ(masterServer->GetRowID(), 258);
}
}

namespace MasterServerInterfaceTesting
{
TEST_F(MasterServerTest, ARedirectNamesTheNextMasterServer)
{
    // 127.0.0.2:1000 and the facilitator 127.0.0.3:2000, each inverted.
    const std::vector<uint8_t> redirect = {201, 0x80, 0xFF, 0xFF, 0xFD, 0x03, 0xE8, 0x80, 0xFF, 0xFF, 0xFC, 0x07, 0xD0};
    RakNet::BitStream cut(redirect.data(), 5);
    Arrive(cut);
    EXPECT_EQ(Errors(), std::vector<std::string>{"Received a master server redirect that is cut short"});
    EXPECT_EQ(masterServer->GetPort(), MasterServerInterface::kDefaultPort);
    s_Callbacks.clear();
    RakNet::BitStream whole(redirect.data(), redirect.size());
    Arrive(whole);
    EXPECT_EQ(masterServer->GetIPAddress(), "127.0.0.2");
    EXPECT_EQ(masterServer->GetPort(), 1000);
    EXPECT_EQ(Count("Changing facilitator location to 127.0.0.3:2000"), 1);
    EXPECT_EQ(network->GetFacilitatorAddress(false), RakNet::SystemAddress("127.0.0.3", 2000));
}
}
