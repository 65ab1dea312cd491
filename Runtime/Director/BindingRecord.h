#pragma once

// What the director keeps of each binding of a registered controller, one copy in the list of its
// update phase's bindings and one in the records of each phase callback of its player, and where
// each copy lies.

#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class DirectorPlayer;
class Playable;
class PlayableController;

struct BindingRecord
{
    PlayableController* controller;
    DirectorPlayer*     player;
    int32_t             outputPort;
    Playable*           root;
    uint64_t            topologyHash;
    uint64_t            walkedHash;         // the hash of a prepare walk run in a job, until the main thread looks
    bool                preparesInJobs;     // its player said so and the graph has no script playable nor a shared one
    uint8_t             rootKind;           // the root's kind (Playable::GetKind, kept for a playable's life); 0 without a root
    uint32_t            place;              // the director's: which of the controller's record places is this copy's
};

// Where the director keeps one of a controller's binding records: the list and the index in it
// (a null list once the record went).
struct BindingRecordPlace
{
    dynamic_array<BindingRecord>* records;
    uint32_t                      index;
};
