#include "Runtime/Networking/TransportBindingSupport.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Utilities/StringFormat.h"

namespace TransportBinding
{
namespace
{
const char kNoManager[] = "Before using the library you should call Init() and do not forget to call Shutdown() afterwards";
}

QNETManager* ManagerOrRaise()
{
    QNETManager* manager = GetTransportManager();
    if (manager == nullptr)
        Scripting::RaiseNullException("%s", kNoManager);
    return manager;
}

uint8_t* ArrayBytes(ScriptingArrayPtr array, int size, const char* binding, uint8_t* error)
{
    const size_t length = scripting_array_length_safe(array);
    if (size < 0 || size_t(size) > length)
    {
        ErrorString(Format("%s: size {%d} does not fit the buffer of {%d} bytes", binding, size, int(length)).c_str());
        *error = kMessageTooLong;
        return nullptr;
    }
    return length == 0 ? nullptr : static_cast<uint8_t*>(scripting_array_element_ptr(array, 0, 1));
}
}
