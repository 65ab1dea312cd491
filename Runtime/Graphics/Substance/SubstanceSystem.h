#pragma once

// The procedural-texture system as procedural materials and the player loop reach it: requests
// of generations, links and cache clearing, and a main-thread step that integrates finished
// work. One system exists per process while the procedural-material class is initialised.

#include "Runtime/Allocator/STLAllocator.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

class ProceduralMaterial;

// A set of authored output UIDs.
typedef std::set<uint32_t, std::less<uint32_t>, stl_allocator<uint32_t, MemLabelIdentifier_Substance>> SubstanceOutputSet;

// The empty set passed wherever no particular outputs are meant (made at start-up, kept until exit).
const SubstanceOutputSet& GetEmptySubstanceOutputs();

class SubstanceSystem
{
public:
    virtual ~SubstanceSystem() {}

    virtual bool IsBusy() const = 0;                                // work waiting or running
    // Main thread: integrates finished work; stopping (the player quits, or loading is being
    // stopped): no animation step.
    virtual void Update(bool stopping) = 0;
    // Without clearCache a generation of the outputs (an empty set: all); with it one
    // cache-clearing job. Ignored for a broken material.
    virtual void QueueGeneration(ProceduralMaterial& material, bool clearCache, const SubstanceOutputSet& outputs) = 0;
    virtual void ClearQueue() = 0;                                  // drops every waiting job
    // Stores the usage and sets the worker's priority: 2 for usages 2 and 3, else 0.
    virtual void SetProcessorUsage(int usage) = 0;
    virtual int  GetProcessorUsage() const = 0;
    virtual int  GetWorkerPriority() const = 0;
    virtual void ForgetMaterial(int instanceID) = 0;                // its waiting jobs dropped
    // The material's link is let go: jobs queued before run on it, later ones link the material anew.
    virtual void ReleaseLink(int instanceID) = 0;

    // Until the material has no pending generation: the main-thread step on the main thread, at
    // most 1 ms between checks (WaitForProgress); only 1 ms sleeps on another thread.
    void WaitForMaterial(const ProceduralMaterial& material);
    // The same until nothing is waiting or running.
    void WaitForPendingWork();

    // Animated materials (flag kFlagAnimated), each listed once in the order they were added;
    // while the world plays the main-thread step gives each the game time.
    void AddAnimatedMaterial(const ProceduralMaterial& material);
    void RemoveAnimatedMaterial(int instanceID);
    const std::vector<int>& GetAnimatedMaterials() const    { return m_AnimatedMaterials; }
    // Each listed material's animation step at that time; a material gone leaves the list.
    void UpdateAnimatedMaterials(float time);
    // While a wait for results steps the system, animation stays where it is.
    bool IsWaiting() const                                  { return m_Waiting; }

    // Scene and asset loading operations started so far (any thread); a procedural material
    // notes the count when it is made.
    void     CountLoadingOperation()                        { m_LoadingOperations.fetch_add(1); }
    uint32_t GetLoadingOperationCount() const               { return m_LoadingOperations.load(); }

protected:
    // Main thread, between the checks of a wait: sleeps the given time; a system that knows when
    // its worker has something for the main-thread step may end the wait sooner.
    virtual void WaitForProgress(double seconds);

private:
    std::vector<int> m_AnimatedMaterials;
    bool m_Waiting = false;
    std::atomic<uint32_t> m_LoadingOperations{0};
};

SubstanceSystem* GetSubstanceSystem();                              // null outside the class's life
void SetSubstanceSystem(SubstanceSystem* system);
