// The internal calls of the managed WindZone: its mode, radius and wind strengths, each stored as
// given. Main thread only.

#include "Runtime/Misc/WindZone.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
// Each line makes the function that the table below lists, so SELF_GETTER(WindZone, get_mode,
// GetMode) gives WindZone_get_mode. The setters pass values on unchecked: a mode of 7 is kept and
// makes both box queries report no wind, and a radius of -20 acts as 20 because the queries square
// it.
SELF_GETTER(WindZone, get_mode, GetMode)
SELF_SETTER(WindZone, set_mode, SetMode)
SELF_GETTER(WindZone, get_radius, GetRadius)
SELF_SETTER(WindZone, set_radius, SetRadius)
SELF_GETTER(WindZone, get_windMain, GetWindMain)
SELF_SETTER(WindZone, set_windMain, SetWindMain)
SELF_GETTER(WindZone, get_windTurbulence, GetWindTurbulence)
SELF_SETTER(WindZone, set_windTurbulence, SetWindTurbulence)
SELF_GETTER(WindZone, get_windPulseMagnitude, GetWindPulseMagnitude)
SELF_SETTER(WindZone, set_windPulseMagnitude, SetWindPulseMagnitude)
SELF_GETTER(WindZone, get_windPulseFrequency, GetWindPulseFrequency)
SELF_SETTER(WindZone, set_windPulseFrequency, SetWindPulseFrequency)

const char* const kWindZoneNames[] = {
    "TolvaEngine.WindZone::get_mode",
    "TolvaEngine.WindZone::set_mode",
    "TolvaEngine.WindZone::get_radius",
    "TolvaEngine.WindZone::set_radius",
    "TolvaEngine.WindZone::get_windMain",
    "TolvaEngine.WindZone::set_windMain",
    "TolvaEngine.WindZone::get_windTurbulence",
    "TolvaEngine.WindZone::set_windTurbulence",
    "TolvaEngine.WindZone::get_windPulseMagnitude",
    "TolvaEngine.WindZone::set_windPulseMagnitude",
    "TolvaEngine.WindZone::get_windPulseFrequency",
    "TolvaEngine.WindZone::set_windPulseFrequency",
    nullptr};

// Follows kWindZoneNames row by row: index 3 is set_radius in both. The addresses carry no type,
// so swapping a getter with its setter would still compile and show only when a script calls it.
// The closing null belongs to the names alone.
const void* const kWindZoneFunctions[] = {
    SCRIPTING_ICALL(WindZone_get_mode),
    SCRIPTING_ICALL(WindZone_set_mode),
    SCRIPTING_ICALL(WindZone_get_radius),
    SCRIPTING_ICALL(WindZone_set_radius),
    SCRIPTING_ICALL(WindZone_get_windMain),
    SCRIPTING_ICALL(WindZone_set_windMain),
    SCRIPTING_ICALL(WindZone_get_windTurbulence),
    SCRIPTING_ICALL(WindZone_set_windTurbulence),
    SCRIPTING_ICALL(WindZone_get_windPulseMagnitude),
    SCRIPTING_ICALL(WindZone_set_windPulseMagnitude),
    SCRIPTING_ICALL(WindZone_get_windPulseFrequency),
    SCRIPTING_ICALL(WindZone_set_windPulseFrequency),
};
}
// Ties both arrays together under RegisterWindZoneBindings; they are local to this source file, so
// the table has to be defined here.
SCRIPTING_BINDINGS_TABLE(kWindZoneBindings, RegisterWindZoneBindings, kWindZoneNames, kWindZoneFunctions);
