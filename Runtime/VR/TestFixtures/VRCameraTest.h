#pragma once

// The cameras' test world for the VR module's tests, made after the object world (the class
// registry and the managers' slots) exists. Tests only.

#include "Runtime/Camera/TestFixtures/CameraTestSupport.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Misc/TestFixtures/LoadedManager.h"
#include "Runtime/Settings/BuildSettings.h"

class VRCameraTest : public CameraTest
{
protected:
    static void SetUpTestSuite()
    {
        {
            // Only for the object world it makes once per process.
            LoadedManager<BuildSettings> world(ManagerContext::kBuildSettings);
            SetManagerPtrInContext(ManagerContext::kBuildSettings, nullptr);
        }
        CameraTest::SetUpTestSuite();
        RenderTexture::RegisterClassA();
        Object::InitializeAllClasses();
    }
};
