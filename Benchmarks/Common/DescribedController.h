/*
 * Writes the description to a temporary file, since the reader works from a path, then compiles
 * that file into a newly produced controller. The clips go in afterwards, and waking the
 * controller comes last.
 */
#pragma once

// An animator controller compiled from a description as the data builder compiles
// Assets/*.controller, playing the given clips (by clip index), awake.

#include "Runtime/Animation/Controllers/AnimatorController.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Tools/PlayerDataFolder/Builder/ControllerDescription.h"

#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

inline AnimatorController* MakeDescribedController(const char* description, const AnimatorController::AnimationClipVector& clips)
{
    // The process id in the name keeps benchmarks that run at the same time from overwriting each
    // other's file.
    const std::string path = "/tmp/tolva-controller-benchmark-" + std::to_string(::getpid()) + ".controller";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read below.
    std::ofstream(path) << description;
    GameBuilder::DescriptionFile file;
    GameBuilder::CompiledController compiled;
    std::string error;
    AnimatorController* controller =
        static_cast<AnimatorController*>(Object::Produce(AnimatorController::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    if (!GameBuilder::ReadDescriptionFile(path, path, file, error) || !GameBuilder::CompileController(file, *controller, compiled, error))
        std::fprintf(stderr, "%s\n", error.c_str());
    std::remove(path.c_str());
    AnimatorController::NameTable names = controller->GetNameTable();
    StateMachineBehaviourVectorDescription behaviours;
    controller->SetController(*controller->GetControllerConstant(), names, clips, AnimatorController::BehaviourVector(), behaviours);
    controller->AwakeFromLoad(kDefaultAwakeFromLoad);
    return controller;
}
