#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"

#include <algorithm>

namespace ObjectTests
{
namespace
{
class MessageHandlerTest : public ObjectTest
{
protected:
    MessageHandler handler;
    std::vector<MessageIdentifier*> added;

    void SetUp() override
    {
        ObjectTest::SetUp();
        handler.InitializeMessageIdentifiers();
    }
    void TearDown() override
    {
        dynamic_array<MessageIdentifier*>& registered = MessageIdentifier::GetRegisteredMessages();
        for (MessageIdentifier* message : added)
            registered.erase(std::find(registered.begin(), registered.end(), message));
        ObjectTest::TearDown();
    }
    void Register(MessageIdentifier& message)
    {
        MessageIdentifier::GetRegisteredMessages().push_back(&message);
        added.push_back(&message);
    }
};

std::vector<std::string>* gHandlerCalls = nullptr;
void IntHandler(void*, int messageID, MessageData& data) { gHandlerCalls->push_back("int " + std::to_string(messageID) + " " + std::to_string(data.GetInt())); }
void AnyHandler(void*, int messageID, MessageData&)      { gHandlerCalls->push_back("any " + std::to_string(messageID)); }
void BaseHandler(void*, int messageID, MessageData&)     { gHandlerCalls->push_back("base " + std::to_string(messageID)); }
void CatchAll(void*, int messageID, MessageData&)        { gHandlerCalls->push_back("script " + std::to_string(messageID)); }
bool OnlyApplicationQuit(void* receiver, int messageID, MessageData& data)
{
    gHandlerCalls->push_back("test " + std::to_string(messageID));
    return receiver != nullptr && data.parameterType == 0 && messageID == kPlayerQuit.messageID;
}

TEST_F(MessageHandlerTest, BuiltinMessagesAreNumberedByNameOrder)
{
    EXPECT_EQ(71u, MessageIdentifier::GetRegisteredMessages().size());
    EXPECT_EQ(70, handler.GetMessageCount());
    EXPECT_EQ(0, kForceRecreateCollider.messageID);
    EXPECT_EQ(17, kEnterContact.messageID);
    EXPECT_EQ(18, kCollisionEnter2D.messageID);
    EXPECT_EQ(69, kOnWillRenderObject.messageID);
    EXPECT_EQ(46, kSceneWasLoaded.messageID);
    EXPECT_EQ(-1, kDestroyedComponentNotification.messageID);
    EXPECT_STREQ("OnCollisionEnter", handler.MessageIDToName(17));
    EXPECT_EQ(kCollisionParameter, handler.MessageIDToParameter(17));
    EXPECT_EQ(kMessageToScripts | kMessageSkipDisabledScripts, handler.MessageIDToMessageIdentifier(1).options);
    EXPECT_STREQ("NetworkDisconnection", handler.MessageIDToMessageIdentifier(39).scriptParameterName);
    EXPECT_EQ(59, handler.MessageNameToID("OnTransformChanged"));
    EXPECT_EQ(-1, handler.MessageNameToID("OnDestroyedComponent"));
    EXPECT_STREQ("", handler.MessageIDToName(70));
    // every registered identifier's number is its name's position
    for (int id = 0; id + 1 < handler.GetMessageCount(); ++id)
        EXPECT_LT(std::strcmp(handler.MessageIDToName(id), handler.MessageIDToName(id + 1)), 0);
}

TEST_F(MessageHandlerTest, TheFirstOfConflictingDefinitionsWins)
{
    MessageIdentifier conflicting("OnBecameVisible", kIntParameter, nullptr, kMessageToScripts);
    MessageIdentifier otherOptions("OnBecameVisible", kNoParameter, nullptr, kMessageNoOptions);
    MessageIdentifier extra("OnZebra", kNoParameter);
    Register(conflicting);
    Register(otherOptions);
    Register(extra);
    s_Callbacks.clear();
    handler.InitializeMessageIdentifiers();
    EXPECT_EQ((std::vector<std::string>{
                  "There are conflicting definitions of the message: OnBecameVisible. The parameter of one message has to be the "
                  "same across all definitions of that message.",
                  "There are conflicting options of the message: OnBecameVisible"}),
              Errors());
    EXPECT_EQ(kNoParameter, handler.MessageIDToParameter(kBecameVisible.messageID));
    EXPECT_EQ(kBecameVisible.messageID, conflicting.messageID);
    EXPECT_EQ(71, handler.GetMessageCount());
    EXPECT_EQ(70, extra.messageID);
}

TEST_F(MessageHandlerTest, HandlersAreCheckedAgainstTheirMessagesParameterTypes)
{
    std::vector<std::string> calls;
    gHandlerCalls = &calls;
    MessageForwarders forwarders(30);
    forwarders[28].RegisterMessageCallback(kTransformChanged.messageID, IntHandler, kIntParameter);
    forwarders[28].RegisterMessageCallback(kBecameVisible.messageID, AnyHandler, 0);
    forwarders[28].RegisterMessageCallback(kLayerChanged.messageID, AnyHandler, kFloatParameter);
    handler.Initialize(forwarders);
    EXPECT_EQ(30, handler.GetClassCount());
    EXPECT_EQ((std::vector<std::string>{"The message: OnLayersChanged in the class with classID: 28 uses a parameter type that is "
                                        "different from the message's parameter type: 100002 != 0."}),
              Errors());
    EXPECT_TRUE(handler.HasMessageCallback(28, kTransformChanged.messageID));
    EXPECT_TRUE(handler.HasMessageCallback(28, kBecameVisible.messageID));
    EXPECT_FALSE(handler.HasMessageCallback(28, kLayerChanged.messageID));
    EXPECT_FALSE(handler.HasMessageCallback(27, kTransformChanged.messageID));
    EXPECT_FALSE(handler.HasMessageCallback(30, kTransformChanged.messageID));
    EXPECT_FALSE(handler.HasMessageCallback(28, 70));
    // A message whose only handler was refused has no receiver class at all.
    EXPECT_TRUE(handler.HasAnyReceiver(kTransformChanged.messageID));
    EXPECT_TRUE(handler.HasAnyReceiver(kBecameVisible.messageID));
    EXPECT_FALSE(handler.HasAnyReceiver(kLayerChanged.messageID));
    EXPECT_FALSE(handler.HasAnyReceiver(kPlayerQuit.messageID));
    EXPECT_FALSE(handler.HasAnyReceiver(-1));
    EXPECT_FALSE(handler.HasAnyReceiver(handler.GetMessageCount()));

    MessageData data;
    data.SetInt(0x21);
    handler.HandleMessage(nullptr, 28, kTransformChanged.messageID, data);
    EXPECT_EQ(std::vector<std::string>{"int 59 33"}, calls);
    gHandlerCalls = nullptr;
}

TEST_F(MessageHandlerTest, ACatchAllSupportsExactlyTheMessagesToScripts)
{
    std::vector<std::string> calls;
    gHandlerCalls = &calls;
    MessageForwarders forwarders(115);
    forwarders[114].RegisterAllMessagesCallback(CatchAll, OnlyApplicationQuit);
    handler.Initialize(forwarders);
    for (int id = 0; id < handler.GetMessageCount(); ++id)
    {
        const bool toScripts = (handler.MessageIDToMessageIdentifier(id).options & kMessageToScripts) != 0;
        EXPECT_EQ(toScripts, handler.HasMessageCallback(114, id)) << handler.MessageIDToName(id);
    }
    int receiver = 0;
    EXPECT_TRUE(handler.WillHandleMessage(&receiver, 114, kPlayerQuit.messageID));
    EXPECT_FALSE(handler.WillHandleMessage(&receiver, 114, kPlayerPause.messageID));
    EXPECT_FALSE(handler.WillHandleMessage(&receiver, 114, kTransformChanged.messageID)); // not for scripts: no test asked
    EXPECT_EQ((std::vector<std::string>{"test 6", "test 5"}), calls);
    MessageData none;
    handler.HandleMessage(&receiver, 114, kPlayerQuit.messageID, none);
    EXPECT_EQ("script 6", calls.back());
    gHandlerCalls = nullptr;
}

TEST_F(MessageHandlerTest, DerivedClassesKeepTheirHandlersAndInheritTheRest)
{
    std::vector<std::string> calls;
    gHandlerCalls = &calls;
    MessageForwarders forwarders(29);
    forwarders[27].RegisterMessageCallback(kTransformChanged.messageID, BaseHandler, kIntParameter);
    forwarders[27].RegisterMessageCallback(kBecameVisible.messageID, BaseHandler, 0);
    forwarders[27].RegisterAllMessagesCallback(CatchAll, nullptr);
    forwarders[28].RegisterMessageCallback(kBecameVisible.messageID, AnyHandler, 0);
    forwarders[28].AddBaseMessages(forwarders[27]);
    handler.Initialize(forwarders);

    MessageData data;
    handler.HandleMessage(nullptr, 28, kBecameVisible.messageID, data);
    handler.HandleMessage(nullptr, 28, kTransformChanged.messageID, data);
    handler.HandleMessage(nullptr, 28, kPlayerQuit.messageID, data);
    EXPECT_EQ((std::vector<std::string>{"any 8", "base 59", "script 6"}), calls);
    EXPECT_TRUE(handler.WillHandleMessage(nullptr, 28, kPlayerQuit.messageID)); // a catch-all without a test
    EXPECT_FALSE(handler.HasMessageCallback(28, kLayerChanged.messageID));
    gHandlerCalls = nullptr;
}

TEST(MessageData, CarriesFullPointersAndTypedValues)
{
    int target = 0;
    MessageData data;
    EXPECT_EQ(0, data.parameterType);
    EXPECT_EQ(0, data.data);
    EXPECT_EQ(nullptr, data.scriptParameter);
    data.SetPointer(&target, 2);
    EXPECT_EQ(&target, data.GetPointer<int>());
    const intptr_t high = static_cast<intptr_t>(0x7F1234567890);
    data.SetPointer(reinterpret_cast<void*>(high), kCollisionParameter);
    EXPECT_EQ(high, reinterpret_cast<intptr_t>(data.GetPointer<void>()));
    data.SetFloat(-2.5f);
    EXPECT_EQ(kFloatParameter, data.parameterType);
    EXPECT_EQ(-2.5f, data.GetFloat());
    data.SetBool(true);
    EXPECT_TRUE(data.GetBool());
    data.SetInt(-7);
    EXPECT_EQ(-7, data.GetInt());
    static_assert(sizeof(MessageData::data) == sizeof(void*), "object pointers travel in the data word");
}

// A class's handler can be silenced and let through again; one never supported (refused for its
// parameter type, or absent) is not made supported.
TEST_F(MessageHandlerTest, HandlersCanBeSilencedAndLetThroughAgain)
{
    MessageForwarders forwarders(30);
    forwarders[28].RegisterMessageCallback(kTransformChanged.messageID, IntHandler, kIntParameter);
    forwarders[28].RegisterMessageCallback(kLayerChanged.messageID, AnyHandler, kFloatParameter);
    handler.Initialize(forwarders);
    handler.SetMessageCallbackEnabled(28, kTransformChanged.messageID, false);
    EXPECT_FALSE(handler.HasMessageCallback(28, kTransformChanged.messageID));
    handler.SetMessageCallbackEnabled(28, kTransformChanged.messageID, true);
    EXPECT_TRUE(handler.HasMessageCallback(28, kTransformChanged.messageID));
    handler.SetMessageCallbackEnabled(28, kLayerChanged.messageID, true);
    EXPECT_FALSE(handler.HasMessageCallback(28, kLayerChanged.messageID));
    handler.SetMessageCallbackEnabled(27, kTransformChanged.messageID, true);
    EXPECT_FALSE(handler.HasMessageCallback(27, kTransformChanged.messageID));
    handler.SetMessageCallbackEnabled(30, kTransformChanged.messageID, true);
    handler.SetMessageCallbackEnabled(28, 9999, false);
    EXPECT_TRUE(handler.HasMessageCallback(28, kTransformChanged.messageID));
}

TEST_F(MessageHandlerTest, MaskedMessagesGetBitsInTheGivenOrderAndEachClassTheBitsItHandles)
{
    const MessageIdentifier* const masked[] = {&kLayerChanged, &kTransformChanged, &kPlayerQuit, &kLayerChanged};
    handler.SetMaskedMessages(masked, 4);
    MessageForwarders forwarders(30);
    forwarders[28].RegisterMessageCallback(kTransformChanged.messageID, IntHandler, kIntParameter);
    forwarders[28].RegisterMessageCallback(kLayerChanged.messageID, AnyHandler, kFloatParameter); // refused: wrong type
    forwarders[29].RegisterAllMessagesCallback(CatchAll, OnlyApplicationQuit);                    // the messages to scripts
    handler.Initialize(forwarders);
    EXPECT_EQ(0, handler.GetMessageMaskBit(kLayerChanged.messageID));
    EXPECT_EQ(1, handler.GetMessageMaskBit(kTransformChanged.messageID));
    EXPECT_EQ(2, handler.GetMessageMaskBit(kPlayerQuit.messageID));
    EXPECT_EQ(-1, handler.GetMessageMaskBit(kDidAddComponent.messageID));
    EXPECT_EQ(-1, handler.GetMessageMaskBit(9999));
    EXPECT_EQ(0x2, handler.GetClassMessageMask(28));
    EXPECT_EQ(0x4, handler.GetClassMessageMask(29));
    EXPECT_EQ(0, handler.GetClassMessageMask(27));
    EXPECT_EQ(0, handler.GetClassMessageMask(500));
    // Silencing a handler leaves the class's bit: the mask only rules messages out.
    handler.SetMessageCallbackEnabled(28, kTransformChanged.messageID, false);
    EXPECT_EQ(0x2, handler.GetClassMessageMask(28));
}
}
}
