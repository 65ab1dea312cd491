#pragma once

// A stand-in engine class for tests: registered under a real class's name and ID, with nothing
// of its own, for code that only looks classes up by ID or name. Tests only.

#include "Runtime/BaseClasses/BaseObject.h"

#define TOLVA_TEST_STAND_IN_CLASS(Name, BaseName, ID)                                    \
    class Name : public BaseName                                                         \
    {                                                                                    \
        TOLVA_DECLARE_OBJECT_CLASS(Name, BaseName, ID, kObjectClassNoFlags)              \
        Name(MemLabelId label, ObjectCreationMode mode) : BaseName(label, mode) {}       \
                                                                                         \
    protected:                                                                           \
        ~Name() override {}                                                              \
    };
