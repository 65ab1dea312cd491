#pragma once

// Registers and initialises the classes a 2D world of game objects needs, once per process, for
// tests and benchmarks that run without the player's start-up.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/RectTransform.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/Physics2D/AreaEffector2D.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/BuoyancyEffector2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/ConstantForce2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/PlatformEffector2D.h"
#include "Runtime/Physics2D/PointEffector2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/SurfaceEffector2D.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

inline void InitializePhysics2DClasses()
{
    ExecuteInitializations();
    Tolva::GameObject::RegisterClassA();
    Transform::RegisterClassA();
    RectTransform::RegisterClassA();
    PhysicsMaterial2D::RegisterClassA();
    Physics2DSettings::RegisterClassA();
    Rigidbody2D::RegisterClassA();
    BoxCollider2D::RegisterClassA();
    CircleCollider2D::RegisterClassA();
    ConstantForce2D::RegisterClassA();
    AreaEffector2D::RegisterClassA();
    BuoyancyEffector2D::RegisterClassA();
    PointEffector2D::RegisterClassA();
    PlatformEffector2D::RegisterClassA();
    SurfaceEffector2D::RegisterClassA();
    Object::InitializeAllClasses();
    if (!BehaviourManagersExist())
        CreateBehaviourManagers();
    if (!Tolva::GameObject::HasMessageHandler())
        Tolva::GameObject::InitializeMessageIdentifiers();
    RectTransform::InitializeClass();
    Collider2D::InitializeClass();
    Rigidbody2D::InitializeClass();
    Tolva::GameObject::InitializeMessageHandlers();
}
