/*
 * Builds flat command lists and runs them over managed memory. Runner and nested-command helper
 * share one cursor: a command must take its nested commands before returning, or the loop runs
 * them on the outer target.
 */
#include "Runtime/Mono/Serialization/SerializationCommands.h"

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"

SerializationCommandList::SerializationCommandList() : commands(kMemDynamicArray), depthWarningGiven(0)
{
}

void SerializationCommandList::Append(const SerializationCommand& command)
{
    if (commands.size() == commands.capacity())
        commands.reserve(commands.capacity() == 0 ? 1 : commands.capacity() * 2);
    commands.push_back(command);
}

void AppendCommands(SerializationCommandList& list, const SerializationCommandList& other)
{
    // The two lists must differ, since growing one would move the elements being iterated.
    for (const SerializationCommand& command : other.commands)
        list.Append(command);
}

CommandCursor MakeCommandCursor(const SerializationCommand* first, size_t count)
{
    return CommandCursor{first, first, first + count, int32_t(count)};
}

void RunSerializationCommands(CommandCursor& cursor, void* transfer, const TransferTarget& target)
{
    CommandContext context{target, &cursor, transfer, nullptr};
    while (cursor.current != cursor.end)
    {
        const SerializationCommand& command = *cursor.current;
        // Advanced before the call, so the command finds its first nested command at current.
        ++cursor.current;
        cursor.remaining = int32_t(cursor.end - cursor.current);
        command.function(command.args, context);
    }
}

CommandCursor TakeNestedCommands(const SerializationCommandArgs& args, CommandContext& context)
{
    CommandCursor& running = *context.cursor;
    const SerializationCommand* first = running.current;
    CommandCursor nested = MakeCommandCursor(first, size_t(args.nestedCount));
    // If the first of five commands owns two, nested covers those two and the loop resumes at the
    // fourth, with remaining 2.
    running.current = nested.end;
    running.remaining = int32_t(running.end - running.current);
    return nested;
}

size_t GetManagedObjectHeaderSize()
{
    return scripting_layout().boxedValueOffset;
}

uint8_t* GetFieldAddress(const TransferTarget& target, int32_t offset)
{
    uint8_t* address = static_cast<uint8_t*>(target.base) + offset;
    // Offsets include the header: with 16 header bytes, offset 24 is byte 8 of raw memory.
    return target.isManagedObject ? address : address - GetManagedObjectHeaderSize();
}

void StoreManagedReference(void* address, ScriptingObjectPtr value)
{
    // A plain store could hide the reference from a generational collection.
    mono_gc_wbarrier_generic_store(address, value);
}
