/*
 * Turns an input type into its kind name through a table kept in enum order.
 */
#include "Runtime/ClusterInput/ClusterInput.h"

const char* GetClusterInputKindName(int type)
{
    static const char* const kNames[kClusterInputTypeCount] = {"button", "axis", "tracker", "custom"};
    return type >= 0 && type < kClusterInputTypeCount ? kNames[type] : "";
}
