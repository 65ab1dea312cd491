/*
 * Fills the table SafeBinaryRead consults when a basic field's stored type name differs from the
 * requested one. Each Convert instance covers one pair of C++ types, and RegisterFrom files it
 * under the pair's type tree names. Registration has to run before the first read that needs a
 * conversion.
 */
#include "Runtime/Serialize/SafeBinaryRead.h"

// The built-in conversions between basic types: each reads the stored value at the field's
// position and stores it as the requested type (integer conversions truncate or extend by the
// stored type's signedness; a conversion to bool is nonzero).
namespace
{
// Runs between BeginTransfer and EndTransfer, as TransferBasicData reads at the entry on top of
// the stack. The data pointer must point to a Requested.
template<class Stored, class Requested>
bool Convert(void* data, SafeBinaryRead& transfer)
{
    Stored stored = Stored();
    // Byte swapping happens at the stored width, before the cast. A stored int of 300 becomes 44
    // as UInt8 but true as bool.
    transfer.TransferBasicData(stored);
    *static_cast<Requested*>(data) = Requested(stored);
    return true;
}

// Stored must have the width that storedName has in the data, since it sets how many bytes are
// read.
template<class Stored>
void RegisterFrom(const char* storedName, std::initializer_list<const char*> requested)
{
    for (const char* name : requested)
    {
        const TolvaStr r = name;
        ConversionFunction f = nullptr;
        if (r == "UInt64") f = Convert<Stored, uint64_t>;
        else if (r == "SInt64") f = Convert<Stored, int64_t>;
        else if (r == "int") f = Convert<Stored, int32_t>;
        else if (r == "unsigned int") f = Convert<Stored, uint32_t>;
        else if (r == "UInt16") f = Convert<Stored, uint16_t>;
        else if (r == "SInt16") f = Convert<Stored, int16_t>;
        else if (r == "UInt8") f = Convert<Stored, uint8_t>;
        else if (r == "SInt8") f = Convert<Stored, int8_t>;
        else if (r == "bool") f = Convert<Stored, bool>;
        else if (r == "float") f = Convert<Stored, float>;
        else if (r == "double") f = Convert<Stored, double>;
        SafeBinaryRead::RegisterConverter(storedName, name, f);
    }
}
}

void RegisterBuiltinSafeBinaryReadConverters()
{
    RegisterFrom<float>("float", {"double"});
    RegisterFrom<double>("double", {"float"});
    RegisterFrom<uint64_t>("UInt64", {"UInt64", "SInt64", "int", "unsigned int", "UInt16", "SInt16", "UInt8", "SInt8", "bool"});
    // Of the integer types listed here only int converts to float. Nothing converts float to int,
    // so an int field whose data holds a float keeps the value it had.
    RegisterFrom<int32_t>("int", {"float", "UInt64", "SInt64", "int", "unsigned int", "UInt16", "SInt16", "UInt8", "SInt8", "bool"});
    RegisterFrom<uint32_t>("unsigned int", {"UInt64", "SInt64", "int", "unsigned int", "UInt16", "SInt16", "UInt8", "SInt8", "bool"});
    RegisterFrom<uint16_t>("UInt16", {"UInt64", "SInt64", "int", "unsigned int", "UInt16", "SInt16", "UInt8", "SInt8", "bool"});
    RegisterFrom<int16_t>("SInt16", {"UInt64", "SInt64", "int", "unsigned int", "UInt16", "SInt16", "UInt8", "SInt8", "bool"});
    RegisterFrom<uint8_t>("UInt8", {"UInt64", "SInt64", "int", "unsigned int", "UInt16", "SInt16", "UInt8", "SInt8", "bool"});
    RegisterFrom<int8_t>("SInt8", {"UInt64", "SInt64", "int", "unsigned int", "UInt16", "SInt16", "UInt8", "SInt8", "bool"});
    RegisterFrom<bool>("bool", {"UInt64", "SInt64", "int", "unsigned int", "UInt16", "SInt16", "UInt8", "SInt8", "bool"});
}
