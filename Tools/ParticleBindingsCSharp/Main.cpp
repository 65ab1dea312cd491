// Prints the managed declarations of the particle system's internal calls, one per row of the
// engine's binding table, into the C# file named by the argument: each call in its managed class,
// declared with the types the native side takes.

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// The whole C# text is gathered here and written in one go at the end of main.
std::string gText;
// Owner of the latest row, empty before the first. Row compares against it to know when to close
// one type and open the next.
std::string gOwner;

// The managed classes each owner's calls are declared in, outermost first.
const char* OpenerOf(const std::string& owner)
{
    if (owner == "System")
        return "    public sealed partial class ParticleSystem\n    {\n";
    if (owner == "Renderer")
        return "    public sealed partial class ParticleSystemRenderer\n    {\n";
    if (owner == "CollisionEvent")
        return "    public partial struct ParticleCollisionEvent\n    {\n";
    if (owner == "Extensions")
        return "    internal static partial class ParticleSystemExtensionsImpl\n    {\n";
    // Null marks a module: a struct nested in ParticleSystem. Row and main also choose indentation
    // and the number of closing braces by it, so a new top-level class needs its own case above.
    return nullptr;
}

// Neighbouring rows of one owner share a block. An owner that comes back later gets a second
// block, which C# accepts because every type opened here is partial.
void Row(const char* owner, const std::string& declaration)
{
    if (gOwner != owner)
    {
        // This must run before gOwner changes, as the old owner decides the braces: one for a
        // class of its own, two for a struct inside ParticleSystem.
        if (!gOwner.empty())
            gText += OpenerOf(gOwner) != nullptr ? "    }\n\n" : "        }\n    }\n\n";
        gOwner = owner;
        if (const char* opener = OpenerOf(gOwner))
            gText += opener;
        else
            gText += "    public sealed partial class ParticleSystem\n    {\n        public partial struct " + gOwner + "\n        {\n";
    }
    const std::string indent = OpenerOf(gOwner) != nullptr ? "        " : "            ";
    gText += indent + declaration + "\n";
}

const std::string kCall = "[MethodImpl(MethodImplOptions.InternalCall)] ";
// The attribute sits on each accessor because MethodImpl applies to methods, not to properties.
const std::string kAccessors = " { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }";
const std::string kGetter = " { [MethodImpl(MethodImplOptions.InternalCall)] get; }";

// The managed type of each conversion of the table.
std::string ManagedType(const char* conversion)
{
    const std::string name = conversion;
    if (name == "Bool")
        return "bool";
    if (name == "Int" || name == "Truncated")
        return "int";
    if (name == "Float")
        return "float";
    if (name == "UInt32")
        return "uint";
    // Other names pass through unchanged, so a conversion whose name is not a C# type needs a case
    // above.
    return name;
}

// For example, name "N" with conversion "Truncated" gives SetN(ParticleSystem system, int value)
// and int GetN(ParticleSystem system).
void ModuleValue(const char* module, const char* name, const char* conversion)
{
    const std::string type = ManagedType(conversion);
    Row(module, kCall + "static extern void Set" + name + "(ParticleSystem system, " + type + " value);");
    Row(module, kCall + "static extern " + type + " Get" + name + "(ParticleSystem system);");
}

// The out argument is the getter's parameter keyword. With "ref" the managed caller must assign
// the value before the call; with "out" it need not.
void ModuleByAddress(const char* module, const std::string& setter, const std::string& getter, const char* type, const char* out)
{
    Row(module, kCall + "static extern void " + setter + "(ParticleSystem system, ref " + type + " value);");
    Row(module, kCall + "static extern void " + getter + "(ParticleSystem system, " + out + " " + type + " value);");
}

void Property(const char* owner, const char* name, const char* type, bool settable)
{
    Row(owner, std::string("public extern ") + type + " " + name + (settable ? kAccessors : kGetter));
}

// The value travels by address through a pair of methods instead of a property. Without an access
// modifier they are private to the class.
void ValueProperty(const char* owner, const char* name, const char* type)
{
    Row(owner, kCall + "extern void INTERNAL_get_" + name + "(out " + type + " value);");
    Row(owner, kCall + "extern void INTERNAL_set_" + name + "(ref " + type + " value);");
}
}

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <output .cs file>\n", argv[0]);
        return 2;
    }
    // The namespace brace opened here is closed by the last text added after the table.
    gText = "// Made at build time from the engine's particle binding table: the internal calls of the\n"
            "// particle classes. Not to be edited.\n\n"
            "using System.Runtime.CompilerServices;\n\nnamespace TolvaEngine\n{\n";

// The macros must be defined before the table is included, since its rows expand in place into
// statements of main. Arguments a macro does not use, such as the native getter and setter,
// vanish, so their names need no declarations here.
#define PARTICLE_MODULE_VALUE(Module, Name, access, Conversion, getter, setter) ModuleValue(#Module, #Name, #Conversion);
#define PARTICLE_MODULE_VECTOR(Module, Name, access, Conversion, getter, setter) \
    ModuleByAddress(#Module, "INTERNAL_CALL_Set" #Name, "INTERNAL_CALL_Get" #Name, #Conversion, "out");
#define PARTICLE_MODULE_CURVE(Module, Name, access, curve) ModuleByAddress(#Module, "Set" #Name, "Get" #Name, "MinMaxCurve", "ref");
#define PARTICLE_MODULE_GRADIENT(Module, Name, access, gradient) ModuleByAddress(#Module, "Set" #Name, "Get" #Name, "MinMaxGradient", "ref");
#define PARTICLE_MODULE_OBJECT(Module, Name, access, Type, getter, setter) ModuleValue(#Module, #Name, #Type);
#define PARTICLE_SYSTEM_PROPERTY(name, CsType, Conversion, getter, setter) Property("System", #name, #CsType, true);
#define PARTICLE_SYSTEM_READONLY(name, CsType, Conversion, getter) Property("System", #name, #CsType, false);
#define PARTICLE_SYSTEM_VALUE_PROPERTY(name, CsType, Type, getter, setter) ValueProperty("System", #name, #CsType);
#define PARTICLE_RENDERER_PROPERTY(name, CsType, Conversion, getter, setter) Property("Renderer", #name, #CsType, true);
#define PARTICLE_RENDERER_VALUE_PROPERTY(name, CsType, Type, getter, setter) ValueProperty("Renderer", #name, #CsType);
// CsDeclaration and CsParameters are not stringized, so the table has to supply them as strings.
// Starting with kCall makes the whole chain std::string concatenation.
#define PARTICLE_CALL(Owner, Name, Result, NativeParameters, CsDeclaration, CsParameters) \
    Row(#Owner, kCall + CsDeclaration + " " #Name + CsParameters + ";");
#include "Runtime/ParticleSystem/ParticleSystemBindingTable.h"

    // Closes the last row's type and then the namespace. It counts on the table having at least
    // one row, as gOwner picks the braces.
    gText += OpenerOf(gOwner) != nullptr ? "    }\n}\n" : "        }\n    }\n}\n";
    // Binary mode keeps the line ends as plain newlines on every platform.
    FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr)
    {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    const bool written = std::fwrite(gText.data(), 1, gText.size(), file) == gText.size();
    // fclose comes first so that the file is closed even after a short write. It also reports data
    // that fails to reach the disk when the buffer is flushed.
    return std::fclose(file) == 0 && written ? 0 : 1;
}
