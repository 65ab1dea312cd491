/*
 * Supplies the serialization functions of a manager that has no fields.
 */
#include "Runtime/CloudWebServices/TolvaAnalyticsManager.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

TOLVA_IMPLEMENT_EMPTY_MANAGER_SERIALIZE(TolvaAnalyticsManager)
