#pragma once

#include "Runtime/BaseClasses/ObjectDefines.h"

// Start-up of the class registry: the core classes' registration functions, then the modules'.

// What the modules' register-classes callbacks receive; carries nothing they read.
struct ClassRegistrationContext
{
};

// A core class's registration function (its RegisterClassCallbacks), for core classes that live in
// areas above this one; they are added before start-up and run by RegisterBuiltinClasses in the
// order added.
void AddCoreClassRegistration(ClassCallbackFunction registration);

// Runs the registration functions of the core classes (this area's, then the added ones), then
// every module's register-classes callback (which loads the modules once).
void RegisterBuiltinClasses();
