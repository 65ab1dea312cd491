// The scripting layer over a running runtime (the layer's own area cannot start one).

#include "Runtime/Scripting/ScriptingApi.h"

#include "Runtime/Mono/TestFixtures/MonoTestRuntime.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Utilities/UTF16String.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class ScriptingLayer : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartMonoTestRuntime()); }

    MonoClass* TestClass(const char* name)
    {
        MonoImage* image = GetMonoTestImage("TolvaTests.dll");
        return image != nullptr ? mono_class_from_name(image, "TolvaTests", name) : nullptr;
    }
};
}

TEST_F(ScriptingLayer, StringsConvertToUTF8ByCopyOrThroughTheRuntime)
{
    const std::string ascii256(256, 'a');
    const std::string ascii257(257, 'b');
    const char* texts[] = {"", "plain", ascii256.c_str(), ascii257.c_str(), "caf\xc3\xa9 \xe2\x82\xac", "\xf0\x9f\x99\x82"};
    for (const char* text : texts)
        EXPECT_EQ(text, scripting_cpp_string_for(scripting_string_new(text))) << text;
    EXPECT_EQ("", scripting_cpp_string_for(nullptr));
    EXPECT_EQ("abc", scripting_cpp_string_for(scripting_string_new("abcdef", 3)));
    EXPECT_EQ(u"caf\u00e9", scripting_cpp_wstring_for(scripting_string_new_utf16(u"caf\u00e9")));
    EXPECT_EQ(u"", scripting_cpp_wstring_for(nullptr));
}

TEST_F(ScriptingLayer, TheRunningRuntimeMakesAndLendsTheEnginesUTF16Strings)
{
    // "café €" and a character outside the basic plane, as UTF-8 bytes and as UTF-16 units.
    const UTF16String text("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x99\x82");
    const std::u16string units = u"caf\u00e9 \u20ac \U0001F642";
    MonoString* managed = text.ToScriptingString();
    ASSERT_NE(nullptr, managed);
    EXPECT_EQ(units, scripting_cpp_wstring_for(managed));

    UTF16String borrowed;
    borrowed.BorrowScriptingString(scripting_string_new("plain text"));
    EXPECT_EQ(std::u16string(u"plain text"), std::u16string(borrowed.GetText(), size_t(borrowed.GetLength())));
    EXPECT_EQ(nullptr, UTF16String().ToScriptingString());
}

TEST_F(ScriptingLayer, InvalidUTF8GivesTheEmptyStringNotNull)
{
    MonoString* string = scripting_string_new("\xff\xfe\xfd");
    ASSERT_NE(nullptr, string);
    EXPECT_EQ("", scripting_cpp_string_for(string));
}

TEST_F(ScriptingLayer, ArrayElementsLieWhereTheRuntimeSaysAndNullHasNoLength)
{
    MonoArray* array = scripting_array_new(mono_get_int32_class(), sizeof(int32_t), 3);
    ASSERT_NE(nullptr, array);
    EXPECT_EQ(3u, scripting_array_length(array));
    EXPECT_EQ(0u, scripting_array_length_safe(nullptr));
    EXPECT_EQ(0u, mono_array_length_safe_wrapper(nullptr));
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(static_cast<void*>(mono_array_addr_with_size(array, sizeof(int32_t), i)),
                  scripting_array_element_ptr(array, i, sizeof(int32_t)));
    }
    MonoArray* grid = scripting_array_new_2d(mono_get_int32_class(), sizeof(int32_t), 2, 3);
    ASSERT_NE(nullptr, grid);
    EXPECT_EQ(6u, scripting_array_length(grid));
    EXPECT_EQ(2, mono_class_get_rank(mono_object_get_class(reinterpret_cast<MonoObject*>(grid))));
}

TEST_F(ScriptingLayer, MethodSearchWalksBasesHonoursCountsAndFiltersAndSkipsGenericDefinitions)
{
    MonoClass* derived = TestClass("SearchDerived");
    ASSERT_NE(nullptr, derived);

    EXPECT_FALSE(scripting_method_is_empty(scripting_class_get_method_from_name(derived, "OnlyInBase", -1)));
    EXPECT_TRUE(scripting_method_is_empty(scripting_class_find_method(derived, "OnlyInBase", -1, kScriptingMethodThisClassOnly)));

    const ScriptingMethodMono twoParameters = scripting_class_get_method_from_name(derived, "Overload", 2);
    ASSERT_FALSE(scripting_method_is_empty(twoParameters));
    EXPECT_EQ(2, scripting_method_get_argument_count(twoParameters));
    EXPECT_TRUE(scripting_method_is_instance(twoParameters));

    const ScriptingMethodMono staticOne = scripting_class_find_method(derived, "StaticOverload", 2, kScriptingMethodStaticOnly);
    ASSERT_FALSE(scripting_method_is_empty(staticOne));
    EXPECT_FALSE(scripting_method_is_instance(staticOne));
    EXPECT_TRUE(scripting_method_is_empty(scripting_class_find_method(derived, "StaticOverload", 2, kScriptingMethodInstanceOnly)));
    EXPECT_TRUE(scripting_method_is_empty(scripting_class_find_method(derived, "Overload", -1, kScriptingMethodNoParameters)));

    // Pick<T>(T) comes first in the class but is a generic definition: Pick(int) is the answer.
    const ScriptingMethodMono pick = scripting_class_get_method_from_name(derived, "Pick", 1);
    ASSERT_FALSE(scripting_method_is_empty(pick));
    EXPECT_EQ(MONO_TYPE_I4, scripting_type_get_type(scripting_method_get_nth_argumenttype(pick, 0)));

    EXPECT_TRUE(scripting_method_is_empty(scripting_class_find_method_below("OnlyInBase", derived, TestClass("SearchBase"))));
    EXPECT_FALSE(scripting_method_is_empty(scripting_class_find_method_below("Overload", derived, TestClass("SearchBase"))));
}

// The runtime answers whether a class or method is generic through a boxed one-byte result. After
// a collection that result is allocated where freed values lay, here eight bytes of all ones:
// only its own byte may be read, or every class and method looks generic and method searches
// find nothing.
TEST_F(ScriptingLayer, ClassAndMethodTestsHoldWhereTheCollectorReusesFreedValues)
{
    MonoClass* derived = TestClass("SearchDerived");
    MonoClass* generic = TestClass("GenericHolder`1");
    ASSERT_NE(nullptr, derived);
    ASSERT_NE(nullptr, generic);
    for (int round = 0; round < 8; ++round)
    {
        SCOPED_TRACE(round);
        int64_t allOnes = -1;
        for (int i = 0; i < 4096; ++i)
            mono_value_box(mono_domain_get(), mono_get_int64_class(), &allOnes);
        CollectManagedGarbage(mono_gc_max_generation());

        EXPECT_FALSE(scripting_class_is_generic(derived));
        EXPECT_TRUE(scripting_class_is_generic(generic));
        EXPECT_FALSE(scripting_method_is_empty(scripting_class_get_method_from_name(derived, "Overload", 2)));
        const ScriptingMethodMono pick = scripting_class_get_method_from_name(derived, "Pick", 1);
        ASSERT_FALSE(scripting_method_is_empty(pick));
        EXPECT_EQ(MONO_TYPE_I4, scripting_type_get_type(scripting_method_get_nth_argumenttype(pick, 0)));
    }
}

TEST_F(ScriptingLayer, VirtualMethodsResolveToTheObjectsOverride)
{
    MonoClass* derived = TestClass("SearchDerived");
    MonoClass* base = TestClass("SearchBase");
    ASSERT_NE(nullptr, derived);
    MonoObject* object = scripting_object_new(derived);
    const ScriptingMethodMono baseDescribe = scripting_class_get_method_from_name(base, "Describe", 0);
    const ScriptingMethodMono resolved = scripting_object_get_virtual_method(object, baseDescribe);
    ScriptingExceptionPtr exception = nullptr;
    MonoObject* result = scripting_method_invoke(resolved, object, nullptr, &exception);
    ASSERT_EQ(nullptr, exception);
    EXPECT_EQ(2, *static_cast<int*>(mono_object_unbox(result)));
}

TEST_F(ScriptingLayer, TheDefaultConstructorRunsAndItsExceptionIsHandedBack)
{
    MonoClass* withConstructor = TestClass("WithConstructor");
    ASSERT_NE(nullptr, withConstructor);
    MonoObject* object = scripting_object_new(withConstructor);
    MonoClassField* value = scripting_class_get_field_from_name(withConstructor, "value");
    int32_t* field = reinterpret_cast<int32_t*>(reinterpret_cast<char*>(object) + scripting_field_get_offset(value));
    EXPECT_EQ(0, *field);
    ScriptingExceptionPtr exception = nullptr;
    scripting_object_invoke_default_constructor(object, &exception);
    EXPECT_EQ(nullptr, exception);
    EXPECT_EQ(7, *field);

    MonoObject* throwing = scripting_object_new(TestClass("ThrowingConstructor"));
    scripting_object_invoke_default_constructor(throwing, &exception);
    ASSERT_NE(nullptr, exception);
    EXPECT_STREQ("InvalidOperationException", mono_class_get_name(mono_object_get_class(reinterpret_cast<MonoObject*>(exception))));
}

TEST_F(ScriptingLayer, ClassTestsAndClassIDWords)
{
    MonoClass* generic = TestClass("GenericHolder`1");
    ASSERT_NE(nullptr, generic);
    EXPECT_TRUE(scripting_class_is_generic(generic));
    EXPECT_FALSE(scripting_class_is_inflated(generic));
    EXPECT_FALSE(scripting_class_is_generic(TestClass("SearchBase")));

    MonoClass* list = mono_class_from_name(mono_get_corlib(), "System.Collections", "IList");
    EXPECT_TRUE(scripting_class_is_interface(list));
    EXPECT_TRUE(scripting_class_is_abstract(list));
    EXPECT_FALSE(scripting_class_is_interface(TestClass("SearchBase")));

    MonoClass* base = TestClass("SearchBase");
    EXPECT_EQ(-1, scripting_class_get_class_id(base));
    scripting_class_set_class_id(base, 114, false);
    bool exactOnly = true;
    EXPECT_EQ(114, scripting_class_get_class_id(base, &exactOnly));
    EXPECT_FALSE(exactOnly);
    scripting_class_set_class_id(base, 1, true);
    EXPECT_EQ(1, scripting_class_get_class_id(base, &exactOnly));
    EXPECT_TRUE(exactOnly);

    EXPECT_TRUE(scripting_class_is_subclass_of(TestClass("SearchDerived"), base));
    EXPECT_TRUE(scripting_class_is_subclass_of(mono_get_int32_class(), mono_class_from_name(mono_get_corlib(), "System", "IComparable")));
    EXPECT_FALSE(scripting_class_has_parent(mono_get_int32_class(), mono_class_from_name(mono_get_corlib(), "System", "IComparable")));

    MonoObject* type = scripting_class_get_object(base);
    ASSERT_NE(nullptr, type);
    EXPECT_EQ(base, scripting_class_from_systemtypeinstance(type));
    EXPECT_EQ(nullptr, scripting_class_from_systemtypeinstance(nullptr));
}

TEST_F(ScriptingLayer, HandlesKeepObjectsAndACollectionRunsFromNativeCode)
{
    MonoObject* object = scripting_object_new(TestClass("WithConstructor"));
    const ScriptingGCHandle strong = scripting_gchandle_new(object);
    CollectManagedGarbage(scripting_gc_max_generation());
    EXPECT_EQ(object, scripting_gchandle_get_target(strong));
    scripting_gchandle_free(strong);
    EXPECT_GT(scripting_gc_get_heap_size(), 0);
}
