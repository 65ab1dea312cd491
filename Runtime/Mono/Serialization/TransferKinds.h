#pragma once

// The transfer kinds that run script command lists, and what each is, for the command templates:
// every command function is instantiated once per kind it serves. The two JSON kinds name every
// value like the safe reader but read and write JSON documents.

#include "Runtime/JSONSerialize/JSONRead.h"
#include "Runtime/JSONSerialize/JSONWrite.h"
#include "Runtime/Mono/Serialization/SerializationCommands.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"

#include <type_traits>

template<class T> struct TransferKindTraits;
template<> struct TransferKindTraits<StreamedBinaryRead<0>> { static constexpr CommandListKey kKey{kCommandKindStreamedRead, 0}; };
template<> struct TransferKindTraits<StreamedBinaryRead<1>> { static constexpr CommandListKey kKey{kCommandKindStreamedReadSwapped, 0}; };
template<> struct TransferKindTraits<StreamedBinaryWrite<0>> { static constexpr CommandListKey kKey{kCommandKindStreamedWrite, 0}; };
template<> struct TransferKindTraits<SafeBinaryRead> { static constexpr CommandListKey kKey{kCommandKindSafeRead, 0}; };
template<> struct TransferKindTraits<ProxyTransfer> { static constexpr CommandListKey kKey{kCommandKindTypeTree, 0}; };
template<> struct TransferKindTraits<RemapPPtrTransfer> { static constexpr CommandListKey kKey{kCommandKindRemap, 1}; };
template<> struct TransferKindTraits<JSONWrite> { static constexpr CommandListKey kKey{kCommandKindJsonWrite, 0}; };
template<> struct TransferKindTraits<JSONRead> { static constexpr CommandListKey kKey{kCommandKindJsonRead, 0}; };

template<class T> constexpr bool kIsStreamedRead = std::is_same_v<T, StreamedBinaryRead<0>> || std::is_same_v<T, StreamedBinaryRead<1>>;
template<class T> constexpr bool kIsSwappedRead = std::is_same_v<T, StreamedBinaryRead<1>>;
template<class T> constexpr bool kIsStreamedWrite = std::is_same_v<T, StreamedBinaryWrite<0>>;
template<class T> constexpr bool kIsStreamed = kIsStreamedRead<T> || kIsStreamedWrite<T>;
template<class T> constexpr bool kIsSafeRead = std::is_same_v<T, SafeBinaryRead>;
template<class T> constexpr bool kIsTypeTree = std::is_same_v<T, ProxyTransfer>;
template<class T> constexpr bool kIsRemap = std::is_same_v<T, RemapPPtrTransfer>;
template<class T> constexpr bool kIsJSONWrite = std::is_same_v<T, JSONWrite>;
template<class T> constexpr bool kIsJSONRead = std::is_same_v<T, JSONRead>;
template<class T> constexpr bool kIsJSON = kIsJSONWrite<T> || kIsJSONRead<T>;
template<class T> constexpr bool kIsReader = kIsStreamedRead<T> || kIsSafeRead<T> || kIsJSONRead<T>;
template<class T> constexpr bool kIsWriter = kIsStreamedWrite<T> || kIsJSONWrite<T>;

template<class T>
inline T& TransferOf(CommandContext& context)
{
    return *static_cast<T*>(context.transfer);
}

// The address of the command's field, or null when the target has no memory.
inline uint8_t* FieldAddressOrNull(const SerializationCommandArgs& args, const CommandContext& context)
{
    return context.target.base != nullptr ? GetFieldAddress(context.target, args.offset) : nullptr;
}
