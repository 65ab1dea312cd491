// The interface identifiers of the Direct3D 12 runtime (IID_ID3D12Device, ...), defined here once.
#define INITGUID
#include "External/D3D12/D3D12.h"
