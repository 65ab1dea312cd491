/*
 * Builds an avatar from a JSON description by making its hierarchy as real scene objects and
 * running AvatarBuilder on them. BuildAvatarAsset first has MakeHierarchy create and fill the
 * objects and find the root, then has DescriptionOf read the bones, skeleton and body settings
 * through an AvatarFields, and passes both results to the builder. A failure in the hierarchy
 * stops the work at once, whereas AvatarFields keeps its first error and goes on, so its Error has
 * to be checked before the values are used.
 */
#include "Tools/PlayerDataFolder/Builder/AvatarDescription.h"

#include "Runtime/Animation/Avatars/Avatar.h"
#include "Runtime/Animation/Avatars/AvatarBuilder.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Tools/PlayerDataFolder/Builder/SceneObjectForms.h"
#include "Tools/PlayerDataFolder/Builder/SceneObjects.h"

namespace GameBuilder
{
namespace
{
// Reads the description's values, remembering the first that is of the wrong kind.
class AvatarFields
{
public:
    explicit AvatarFields(const DescriptionFile& file) : m_File(file) {}

    // A missing key gives the fallback silently; a value of the wrong kind gives it too, but is
    // recorded as an error.
    float Float(const JSONValue& value, const char* key, float fallback)
    {
        const JSONValue* found = value.Find(key);
        if (found == nullptr)
            return fallback;
        if (found->kind != JSONValue::kNumber)
            return Wrong(*found, std::string("\"") + key + "\" is a number"), fallback;
        return float(found->number);
    }
    // A missing key counts as false. For a value of another kind the error is recorded and the
    // result is not to be used.
    bool Bool(const JSONValue& value, const char* key)
    {
        const JSONValue* found = value.Find(key);
        if (found != nullptr && found->kind != JSONValue::kBool)
            Wrong(*found, std::string("\"") + key + "\" is true or false");
        return found != nullptr && found->boolean;
    }
    // A missing key gives an empty string without an error.
    TolvaStr Text(const JSONValue& value, const char* key)
    {
        const JSONValue* found = value.Find(key);
        if (found != nullptr && found->kind != JSONValue::kString)
            Wrong(*found, std::string("\"") + key + "\" is a string");
        return found != nullptr ? TolvaStr(found->text.c_str()) : TolvaStr();
    }
    // Each component falls back by itself, so a scale of {"x": 2} with the fallback (1, 1, 1)
    // becomes (2, 1, 1).
    Vector3f Vector(const JSONValue& value, const char* key, const Vector3f& fallback)
    {
        const JSONValue* found = value.Find(key);
        if (found == nullptr)
            return fallback;
        return Vector3f(Float(*found, "x", fallback.x), Float(*found, "y", fallback.y), Float(*found, "z", fallback.z));
    }
    // The components are taken as written, with no normalising here: {"y": 1, "w": 0} is a half
    // turn about y. Since w defaults to 1, an empty object is the identity.
    Quaternionf Rotation(const JSONValue& value, const char* key)
    {
        const JSONValue* found = value.Find(key);
        if (found == nullptr)
            return Quaternionf::identity();
        return Quaternionf(Float(*found, "x", 0.0f), Float(*found, "y", 0.0f), Float(*found, "z", 0.0f), Float(*found, "w", 1.0f));
    }
    // Null stands for both a missing key and a wrong kind, so callers just skip the list; only the
    // wrong kind is recorded.
    const JSONValue* Array(const JSONValue& value, const char* key)
    {
        const JSONValue* found = value.Find(key);
        if (found != nullptr && found->kind != JSONValue::kArray)
            return Wrong(*found, std::string("\"") + key + "\" is an array"), nullptr;
        return found;
    }
    void Wrong(const JSONValue& at, const std::string& message)
    {
        if (m_Error.empty())
            m_Error = ErrorAt(m_File, at.offset, message);
    }
    const std::string& Error() const                        { return m_Error; }

private:
    // Held by reference for placing error messages, so the description must outlive the reader.
    const DescriptionFile& m_File;
    std::string m_Error;
};

HumanDescription DescriptionOf(const JSONValue& root, AvatarFields& fields)
{
    HumanDescription description;
    if (const JSONValue* human = fields.Array(root, "human"))
        for (const JSONValue& entry : human->elements)
        {
            ::HumanBone bone;
            bone.m_HumanBoneName = fields.Text(entry, "humanName");
            bone.m_TransformName = fields.Text(entry, "boneName");
            // The mere presence of "limit" marks it as custom, even an empty one, whose min and
            // max are then zero.
            if (const JSONValue* limit = entry.Find("limit"))
            {
                bone.m_Limit.m_Min = fields.Vector(*limit, "min", Vector3f::zero);
                bone.m_Limit.m_Max = fields.Vector(*limit, "max", Vector3f::zero);
                bone.m_Limit.m_Custom = true;
            }
            description.m_Human.push_back(bone);
        }
    if (const JSONValue* skeleton = fields.Array(root, "skeleton"))
        for (const JSONValue& entry : skeleton->elements)
        {
            SkeletonBone bone;
            bone.m_Name = fields.Text(entry, "name");
            bone.m_Position = fields.Vector(entry, "position", Vector3f::zero);
            bone.m_Rotation = fields.Rotation(entry, "rotation");
            bone.m_Scale = fields.Vector(entry, "scale", Vector3f::one);
            // Set for each listed bone, including one whose position, rotation and scale were left
            // to their defaults.
            bone.m_PoseGiven = true;
            description.m_Skeleton.push_back(bone);
        }
    // Passing the current member as the fallback keeps HumanDescription's own default for a key
    // left out.
    description.m_ArmTwist = fields.Float(root, "armTwist", description.m_ArmTwist);
    description.m_ForeArmTwist = fields.Float(root, "foreArmTwist", description.m_ForeArmTwist);
    description.m_UpperLegTwist = fields.Float(root, "upperLegTwist", description.m_UpperLegTwist);
    description.m_LegTwist = fields.Float(root, "legTwist", description.m_LegTwist);
    description.m_ArmStretch = fields.Float(root, "armStretch", description.m_ArmStretch);
    description.m_LegStretch = fields.Float(root, "legStretch", description.m_LegStretch);
    description.m_FeetSpacing = fields.Float(root, "feetSpacing", description.m_FeetSpacing);
    // Unlike the numbers above, a missing flag or name here replaces the member with false or an
    // empty string.
    description.m_HasTranslationDoF = fields.Bool(root, "hasTranslationDoF");
    description.m_RootMotionBoneName = fields.Text(root, "rootMotionBone");
    return description;
}

// The hierarchy's objects, produced and filled as a scene's are; null with the error.
Tolva::GameObject* MakeHierarchy(const DescriptionFile& file, SceneObjects& objects, std::string& error)
{
    const JSONValue& root = file.root;
    const JSONValue* described = root.Find("objects");
    const JSONValue* rootID = root.Find("root");
    // The comma expression sets the error and then yields null, so each failure is a single
    // return.
    if (described == nullptr || described->kind != JSONValue::kArray)
        return error = ErrorAt(file, root.offset, "an avatar needs \"objects\": its hierarchy in the scene form"), nullptr;
    if (rootID == nullptr || !rootID->isInteger)
        return error = ErrorAt(file, root.offset, "an avatar needs \"root\": the id of the game object it is built on"), nullptr;
    BuiltFile& built = objects.AddFile("avatar hierarchy", "", false);
    // Collected from the whole array before the loop, so that a game object can name components
    // listed after it.
    const std::unordered_map<int64_t, int> classIDs = ClassIDsByID(*described);
    for (const JSONValue& object : described->elements)
    {
        const JSONValue* className = object.Find("class");
        const JSONValue* id = object.Find("id");
        if (className == nullptr || className->kind != JSONValue::kString || id == nullptr || !id->isInteger || id->integer <= 0)
            return error = ErrorAt(file, object.offset, "an object needs \"class\" and \"id\", a positive integer"), nullptr;
        // The class and id are passed to AddObject separately, so they are kept out of the fields.
        JSONValue fields = DescribedFields(object, {"class", "id"});
        AddSceneDefaults(className->text, fields);
        if (className->text == "GameObject")
            NameComponentClasses(classIDs, fields);
        if (objects.AddObject(built, className->text, id->integer, std::move(fields), &file, object.offset, error) == nullptr)
            return nullptr;
    }
    // Only the filled objects are wanted here; the layouts are dropped on return.
    std::vector<SerializedFileWriter::File> layouts;
    if (!objects.Build(layouts, error))
        return nullptr;
    // An id can belong to a component as well, so the match must also be a GameObject. If "root"
    // is 5 and object 5 is a Transform, the cast gives null and the error below is returned.
    for (const BuiltObject& object : built.objects)
        if (object.localIdentifier == rootID->integer)
            if (Tolva::GameObject* gameObject = dynamic_cast<Tolva::GameObject*>(object.object))
                return gameObject;
    return error = ErrorAt(file, rootID->offset, "\"root\" names no game object of \"objects\""), nullptr;
}
} // namespace

bool BuildAvatarAsset(const DescriptionFile& description, Avatar& avatar, std::string& error)
{
    if (description.root.kind != JSONValue::kObject)
        return error = ErrorAt(description, description.root.offset, "an avatar is described by a JSON object"), false;
    // Declared here so that it outlives the BuildAvatar call, which works on the root object made
    // in it.
    SceneObjects hierarchy;
    Tolva::GameObject* root = MakeHierarchy(description, hierarchy, error);
    if (root == nullptr)
        return false;
    AvatarFields fields(description);
    const HumanDescription human = DescriptionOf(description.root, fields);
    const bool humanoid = fields.Bool(description.root, "humanoid");
    // One check covers all the reads above. It must stay ahead of BuildAvatar, or an avatar could
    // be built from fallbacks that stand in for bad values.
    if (!fields.Error().empty())
        return error = fields.Error(), false;
    AvatarBuilderOptions options;
    // A generic avatar is built with this option false.
    options.describedTransformsOnly = humanoid;
    const TolvaStr problem =
        AvatarBuilder::BuildAvatar(avatar, *root, human, humanoid ? AvatarBuilder::kHumanoid : AvatarBuilder::kGeneric, options);
    // An empty string means success. The builder's message has no place in the JSON to point at,
    // so just the description's path goes before it.
    if (!problem.empty())
        return error = description.path + ": " + problem.c_str(), false;
    return true;
}
}
