#include "Runtime/BaseClasses/AllGameObjectsMessage.h"

#include "Runtime/BaseClasses/TestFixtures/SceneTestSupport.h"

#include <algorithm>

namespace SceneTests
{
namespace
{
using AllGameObjectsMessageTest = SceneTest;
}

TEST_F(AllGameObjectsMessageTest, EveryGameObjectActiveOrNotGetsTheMessageOnce)
{
    Add<MessageRecorder>(MakeGameObject("First"));
    Add<MessageRecorder>(MakeGameObject("Inactive", false));
    MakeGameObject("Silent");
    Add<MessageRecorder>(MakeGameObject("Last"));
    Log().clear();
    MessageData none;
    SendMessageToAllGameObjects(kLayerChanged, none);
    std::vector<std::string> received = Log();
    std::sort(received.begin(), received.end());
    EXPECT_EQ((std::vector<std::string>{"First OnLayersChanged", "Inactive OnLayersChanged", "Last OnLayersChanged"}), received);
}
}
