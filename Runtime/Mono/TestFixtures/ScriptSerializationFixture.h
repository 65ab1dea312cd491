/*
 * Runs whole scripts through four kinds of transfer, so a test can compare what goes in with what
 * comes out. An object from NewScript is filled by field name, turned into bytes by Write, and
 * read back into another object by Read, or by SafeRead with a tree from Declare. These four share
 * TransferScriptObjectByCommands and differ in the transfer object they pass it. Classes are
 * looked up through the suite's shared manager, so objects can be made only while the suite is set
 * up.
 */
#pragma once

// A test suite over the test runtime for script serialization: scripts made with their
// constructors, their fields read and written by name, and transfers of whole scripts through
// their command lists.

#include "Runtime/Mono/Serialization/CachedSerializationData.h"
#include "Runtime/Mono/Serialization/CommandEmission.h"
#include "Runtime/Mono/Serialization/ScriptObjectTransfer.h"
#include "Runtime/Mono/Serialization/EngineValueFields.h"
#include "Runtime/Mono/Serialization/TransferKinds.h"

#include "Runtime/Mono/TestFixtures/MonoTestManager.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Scripting/ScriptingObjectInterface.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Utilities/StringFormat.h"

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

class ScriptSerializationTest : public MonoManagerSuite
{
protected:
    static MonoObject* NewScript(const char* className)
    {
        // Allocation and construction are separate steps; the constructor must run for the
        // script's field initialisers to take effect.
        MonoObject* object = scripting_object_new(TestClass(className));
        Scripting::RunDefaultConstructorLogged(object);
        return object;
    }

    // Finds the field in the object's own class and adds its offset to the object's address, so
    // the reference writes straight into the managed object. V is not checked against the declared
    // type: it must have the field's exact width, or neighbouring fields are touched.
    template<class V>
    static V& Field(MonoObject* object, const char* name)
    {
        MonoClassField* field = scripting_class_get_field_from_name(scripting_object_get_class(object), name);
        EXPECT_NE(nullptr, field) << name;
        return *reinterpret_cast<V*>(reinterpret_cast<uint8_t*>(object) + scripting_field_get_offset(field));
    }
    static void SetString(MonoObject* object, const char* name, const char* text)
    {
        // A managed reference goes through StoreManagedReference, not a plain assignment, because
        // the garbage collector may need to know of the write.
        StoreManagedReference(&Field<MonoObject*>(object, name), reinterpret_cast<MonoObject*>(scripting_string_new(text)));
    }
    static TolvaStr GetString(MonoObject* object, const char* name)
    {
        return scripting_cpp_string_for(reinterpret_cast<MonoString*>(Field<MonoObject*>(object, name)));
    }

    // The names of the fields the list of the key declares, in order (callbacks and nested
    // commands included, by name; callbacks have none).
    static std::vector<std::string> CommandNames(const char* className, CommandListKey key)
    {
        SerializationCommandList list;
        MonoClass* klass = TestClass(className);
        EmitSerializationCommandsForClass(CommandBuildContext{klass, klass, &GetCoreScriptingClasses(), 0, key}, list, false);
        std::vector<std::string> names;
        // Callbacks have a null name, which std::string cannot be built from; the placeholder also
        // keeps their position among the fields visible.
        for (const SerializationCommand& command : list.commands)
            names.push_back(command.args.name != nullptr ? command.args.name : "<callback>");
        return names;
    }

    static dynamic_array<uint8_t> Write(MonoObject* object, MonoScriptCache* cache = nullptr)
    {
        dynamic_array<uint8_t> bytes;
        ByteArrayCacheWriter sink(bytes);
        StreamedBinaryWrite<0> writer;
        writer.Init(kNoTransferInstructionFlags, BuildTargetSelection::NoTarget()).InitWrite(sink);
        TransferScriptObjectByCommands(writer, object, scripting_object_get_class(object), cache);
        // The writer works through a cache, so it must be completed before the bytes are returned,
        // or the end of the data could be missing.
        writer.GetCachedWriter().CompleteWriting();
        return bytes;
    }
    // No tree is given here, so the bytes must have been written with the same field layout as the
    // object's class.
    static size_t Read(const dynamic_array<uint8_t>& bytes, MonoObject* object, MonoScriptCache* cache = nullptr)
    {
        ByteArrayCacheReader source(bytes);
        StreamedBinaryRead<0> reader;
        reader.GetCachedReader().InitRead(source, 0, bytes.size());
        TransferScriptObjectByCommands(reader, object, scripting_object_get_class(object), cache);
        return reader.GetCachedReader().End();
    }
    // The tree of the class, its root named "Base".
    static TypeTree Declare(MonoObject* object)
    {
        TypeTree tree;
        ProxyTransfer proxy(tree, kNoTransferInstructionFlags, nullptr, 0);
        // Opens the root node that the script's fields are declared under. SafeRead begins with
        // the same name and type, so change both together.
        proxy.BeginTransfer("Base", "MonoBehaviour", nullptr, kNoTransferFlags);
        TransferScriptObjectByCommands(proxy, object, scripting_object_get_class(object), nullptr);
        proxy.EndTransfer();
        return tree;
    }
    // Reads bytes laid out as the tree says, which need not be how the object's class is laid out
    // now.
    static void SafeRead(const TypeTree& tree, const dynamic_array<uint8_t>& bytes, MonoObject* object)
    {
        ByteArrayCacheReader source(bytes);
        SafeBinaryRead reader;
        reader.Init(tree.Root(), 0, bytes.size(), kNoTransferInstructionFlags, kMemDefault).InitRead(source, 0, bytes.size());
        reader.BeginTransfer("Base", "MonoBehaviour", nullptr, true);
        TransferScriptObjectByCommands(reader, object, scripting_object_get_class(object), nullptr);
        reader.EndTransfer();
    }

    // The object's class must declare every field named here, with these widths. Several values
    // expose a wrong width or sign: 200 read as a signed byte would be -56, and 54321 as a signed
    // 16-bit number -11215.
    static void FillAllFields(MonoObject* o)
    {
        Field<uint8_t>(o, "flag") = 1;
        Field<uint8_t>(o, "small") = 200;
        Field<int8_t>(o, "signedSmall") = -5;
        Field<uint16_t>(o, "letter") = u'Z';
        Field<int16_t>(o, "shortValue") = -1234;
        Field<uint16_t>(o, "unsignedShort") = 54321;
        Field<int32_t>(o, "number") = -123456;
        Field<uint32_t>(o, "unsignedNumber") = 3000000000u;
        Field<int64_t>(o, "big") = -0x0102030405060708;
        // The top bit is set and all eight bytes differ, so a signed reading, a lost half or
        // swapped bytes would show.
        Field<uint64_t>(o, "unsignedBig") = 0xF102030405060708ull;
        Field<float>(o, "real") = 1.5f;
        Field<double>(o, "precise") = -2.25;
        // The accented letter takes two bytes in UTF-8, so the text has five characters but six
        // bytes.
        SetString(o, "text", "h\xC3\xA9llo");
        Field<Vector3f>(o, "position") = Vector3f(1, 2, 3);
        Field<ColorRGBAf>(o, "tint") = ColorRGBAf(0.25f, 0.5f, 0.75f, 1);
        Field<ColorRGBA32>(o, "tint32") = ColorRGBA32(1, 2, 3, 4);
        Field<int32_t>(o, "mask") = 0x55;
        Field<uint8_t>(o, "byteEnum") = 7;
        Field<int32_t>(o, "intEnum") = 100000;
        Field<int32_t>(o, "shown") = 42;
        MonoObject* point = scripting_object_new(TestClass("SerializedPoint"));
        // Stored in the script before its own fields are set, so the point is already reachable
        // from it when SetString allocates the label.
        StoreManagedReference(&Field<MonoObject*>(o, "point"), point);
        Field<int32_t>(point, "x") = 9;
        SetString(point, "label", "nine");
    }
};

