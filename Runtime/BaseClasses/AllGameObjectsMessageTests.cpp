/*
 * Checks which game objects of a small scene SendMessageToAllGameObjects reaches, using recorders
 * that write to a shared log.
 */
#include "Runtime/BaseClasses/AllGameObjectsMessage.h"

#include "Runtime/BaseClasses/TestFixtures/SceneTestSupport.h"

#include <algorithm>

namespace SceneTests
{
namespace
{
using AllGameObjectsMessageTest = SceneTest;
using Tolva::GameObject;
}

TEST_F(AllGameObjectsMessageTest, EveryActiveGameObjectGetsTheMessageOnce)
{
    Add<MessageRecorder>(MakeGameObject("First"));
    Add<MessageRecorder>(MakeGameObject("Inactive", false));
    // Active itself, but below an inactive parent.
    GameObject& parent = MakeGameObject("Parent", false);
    Transform& parentTransform = Add<Transform>(parent);
    GameObject& child = MakeGameObject("Child");
    Add<Transform>(child).SetParent(&parentTransform, Transform::kKeepLocalTransform);
    Add<MessageRecorder>(child);
    MakeGameObject("Silent");
    Add<MessageRecorder>(MakeGameObject("Last"));
    // Whatever the setup logged is dropped, so the log holds only this broadcast.
    Log().clear();
    MessageData none;
    SendMessageToAllGameObjects(kLayerChanged, none);
    std::vector<std::string> received = Log();
    // Delivery order is not part of the check. Two entries remain, since the two inactive cases
    // and Silent, which has no recorder, add none.
    std::sort(received.begin(), received.end());
    EXPECT_EQ((std::vector<std::string>{"First OnLayersChanged", "Last OnLayersChanged"}), received);
}
}
