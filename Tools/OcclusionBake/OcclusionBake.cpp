/*
 * Converts a JSON description of cells, renderers and portals into visibility data, and prints
 * that data inside a scene settings object. Each renderer is assigned to a cell by its centre, and
 * each portal must join two cells by touch. Portals come from the description or, when it has no
 * such entry, are derived from the scene and brought into the same form, so one loop reads both.
 * Input is checked as it is read and the output is assembled last, so a failure leaves out
 * untouched.
 */
#include "Tools/OcclusionBake/OcclusionBake.h"

#include "External/Umbra/UmbraTome.h"

#include <rapidjson/document.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace OcclusionBake
{
namespace
{
// Accepts exactly three numbers. On failure out may already hold some of them, so callers must
// drop it.
bool ReadVector(const rapidjson::Value& object, const char* name, Vector3f& out)
{
    if (!object.IsObject() || !object.HasMember(name) || !object[name].IsArray() || object[name].Size() != 3)
        return false;
    for (rapidjson::SizeType i = 0; i < 3; ++i)
    {
        if (!object[name][i].IsNumber())
            return false;
        out[int(i)] = float(object[name][i].GetDouble());
    }
    return true;
}

// Equal bounds are allowed, so a flat box passes; a minimum above its maximum fails.
bool ReadBox(const rapidjson::Value& object, Vector3f& min, Vector3f& max)
{
    return ReadVector(object, "min", min) && ReadVector(object, "max", max) && min.x <= max.x && min.y <= max.y && min.z <= max.z;
}

// the file ID of object[name] ({"fileID": N}), 0 when absent
bool ReadReference(const rapidjson::Value& object, const char* name, int64_t& id)
{
    // An absent reference succeeds with 0, while a malformed one fails, so a caller that needs a
    // reference must also test for 0. The object must be known to be a JSON object; Bake ensures
    // this by calling ReadBox first.
    id = 0;
    if (!object.HasMember(name))
        return true;
    const rapidjson::Value& reference = object[name];
    if (!reference.IsObject() || !reference.HasMember("fileID") || !reference["fileID"].IsInt64())
        return false;
    id = reference["fileID"].GetInt64();
    return true;
}

// Bounds are inclusive, so sharing a face is enough: a portal from x = 4 to 5 touches a cell that
// ends at x = 4. A flat portal lying in the common face of two cells therefore touches both.
bool Touches(const Umbra::TomeCell& cell, const Vector3f& min, const Vector3f& max)
{
    return min.x <= cell.max.x && max.x >= cell.min.x && min.y <= cell.max.y && max.y >= cell.min.y && min.z <= cell.max.z && max.z >= cell.min.z;
}

// A point on a shared face is held by both cells; the caller settles it by taking the first.
bool Holds(const Umbra::TomeCell& cell, const Vector3f& p)
{
    return p.x >= cell.min.x && p.x <= cell.max.x && p.y >= cell.min.y && p.y <= cell.max.y && p.z >= cell.min.z && p.z <= cell.max.z;
}

// A member of the wrong type gives the same null as a missing one.
const rapidjson::Value* List(const rapidjson::Value& document, const char* name)
{
    return document.HasMember(name) && document[name].IsArray() ? &document[name] : nullptr;
}

// A stored vector {"x": .., "y": .., "z": ..} of a scene object, fallback where it is absent.
Vector3f SceneVector(const rapidjson::Value& object, const char* name, const Vector3f& fallback)
{
    // The fallback works per axis: {"x": 2} with a fallback of (1, 1, 1) gives (2, 1, 1).
    Vector3f v = fallback;
    if (!object.HasMember(name) || !object[name].IsObject())
        return v;
    const char* const axes[3] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i)
        if (object[name].HasMember(axes[i]) && object[name][axes[i]].IsNumber())
            v[i] = float(object[name][axes[i]].GetDouble());
    return v;
}

// Unlike ReadReference, a malformed reference is treated as absent and gives 0.
int64_t FileID(const rapidjson::Value& object, const char* name)
{
    int64_t id = 0;
    return object.IsObject() && ReadReference(object, name, id) ? id : 0;
}

// Appends every OcclusionPortal of the scene as a portal entry (its reference and its box) to
// portals; false with the reason.
bool PortalsOfScene(const std::string& text, rapidjson::Value& portals, rapidjson::Document::AllocatorType& allocator, std::string& error)
{
    rapidjson::Document scene;
    scene.Parse(text.c_str(), text.size());
    // A failed parse leaves the document null, so this check also catches text that is not JSON.
    const rapidjson::Value* objects = scene.IsObject() ? List(scene, "objects") : nullptr;
    // The comma operator sets error first and then returns false; the other failures in this file
    // use the same form.
    if (objects == nullptr)
        return error = "the scene is not a JSON object with an \"objects\" list", false;
    for (const rapidjson::Value& portal : objects->GetArray())
    {
        if (!portal.IsObject() || !portal.HasMember("class") || !portal["class"].IsString() || std::string(portal["class"].GetString()) != "OcclusionPortal")
            continue;
        const int64_t id = portal.HasMember("id") && portal["id"].IsInt64() ? portal["id"].GetInt64() : 0;
        const int64_t owner = FileID(portal, "m_GameObject");
        const rapidjson::Value* transform = nullptr;
        // Finds the transform that belongs to the same game object by scanning the full list. An
        // owner of 0 matches nothing, as otherwise any transform without an owner would pair with
        // it.
        for (const rapidjson::Value& object : objects->GetArray())
            if (object.IsObject() && object.HasMember("class") && object["class"].IsString() && std::string(object["class"].GetString()) == "Transform" &&
                owner != 0 && FileID(object, "m_GameObject") == owner)
                transform = &object;
        // The box is computed from the local position and scale alone, which place it in the scene
        // only when there is no parent.
        if (transform != nullptr && FileID(*transform, "m_Father") != 0)
            return error = "portal " + std::to_string(id) + " lies under a parent transform", false;
        // A portal without a transform is placed as if at the origin with scale 1.
        const Vector3f position = transform != nullptr ? SceneVector(*transform, "m_LocalPosition", Vector3f(0, 0, 0)) : Vector3f(0, 0, 0);
        const Vector3f scale = transform != nullptr ? SceneVector(*transform, "m_LocalScale", Vector3f(1, 1, 1)) : Vector3f(1, 1, 1);
        const Vector3f center = SceneVector(portal, "m_Center", Vector3f(0, 0, 0));
        const Vector3f size = SceneVector(portal, "m_Size", Vector3f(1, 1, 1));
        rapidjson::Value entry(rapidjson::kObjectType), reference(rapidjson::kObjectType), min(rapidjson::kArrayType), max(rapidjson::kArrayType);
        reference.AddMember("fileID", id, allocator);
        for (int i = 0; i < 3; ++i)
        {
            // The absolute value keeps min below max under a negative scale, as ReadBox requires.
            // Position 10, scale -2, center 1 and size 3 give c = 8 and half = 3, so the box runs
            // from 5 to 11.
            const float c = position[i] + scale[i] * center[i], half = std::fabs(scale[i] * size[i]) * 0.5f;
            min.PushBack(double(c - half), allocator);
            max.PushBack(double(c + half), allocator);
        }
        // AddMember and PushBack move their values, leaving the locals null afterwards. The memory
        // comes from the caller's allocator, so the entries outlive the scene document parsed
        // here.
        entry.AddMember("portal", reference, allocator);
        entry.AddMember("min", min, allocator);
        entry.AddMember("max", max, allocator);
        portals.PushBack(entry, allocator);
    }
    return true;
}
}

bool Bake(const std::string& description, const std::string& sceneText, std::string& out, std::string& error)
{
    rapidjson::Document document;
    document.Parse(description.c_str(), description.size());
    if (document.HasParseError() || !document.IsObject())
        return error = "the description is not a JSON object", false;
    if (!document.HasMember("id") || !document["id"].IsInt64())
        return error = "the description has no \"id\" for the scene settings", false;
    const rapidjson::Value* cells = List(document, "cells");
    const rapidjson::Value* renderers = List(document, "renderers");
    rapidjson::Value scenePortals(rapidjson::kArrayType);
    // Any "portals" member, even an empty list, keeps the scene from being read. The new entries
    // share the allocator of document, which lives until the end of this function.
    if (!document.HasMember("portals") && !sceneText.empty() && !PortalsOfScene(sceneText, scenePortals, document.GetAllocator(), error))
        return false;
    // Null here, from a "portals" member that is not a list, means no portals and is not an error.
    const rapidjson::Value* portals = document.HasMember("portals") ? List(document, "portals") : &scenePortals;
    if (cells == nullptr || renderers == nullptr)
        return error = "the description needs the lists \"cells\" and \"renderers\"", false;

    Umbra::TomeDescription tome;
    for (rapidjson::SizeType i = 0; i < cells->Size(); ++i)
    {
        Umbra::TomeCell cell;
        if (!ReadBox((*cells)[i], cell.min, cell.max))
            return error = "cell " + std::to_string(i) + " has no valid \"min\" and \"max\"", false;
        tome.cells.push_back(cell);
    }
    std::vector<int64_t> rendererIDs, portalIDs;
    for (rapidjson::SizeType i = 0; i < renderers->Size(); ++i)
    {
        // The renderer's place in the list is its number in the data; -1 stands for no cell until
        // one is found.
        Umbra::TomeObject object = {uint32_t(i), -1, Vector3f(), Vector3f()};
        int64_t id = 0;
        // A renderer must name its object, so a reference of 0 is refused; a portal may have 0.
        if (!ReadBox((*renderers)[i], object.min, object.max) || !ReadReference((*renderers)[i], "renderer", id) || id == 0)
            return error = "renderer " + std::to_string(i) + " needs a \"renderer\" reference, \"min\" and \"max\"", false;
        const Vector3f center = (object.min + object.max) * 0.5f;
        // The first cell that holds the centre wins, so cell order matters where cells meet or
        // overlap. A centre outside every cell leaves -1 and is accepted.
        for (size_t c = 0; c < tome.cells.size() && object.cell < 0; ++c)
            if (Holds(tome.cells[c], center))
                object.cell = int32_t(c);
        tome.objects.push_back(object);
        rendererIDs.push_back(id);
    }
    for (rapidjson::SizeType i = 0; portals != nullptr && i < portals->Size(); ++i)
    {
        // Portals are numbered on from the renderers: with three renderers the first portal is 3.
        Umbra::TomeGate gate = {uint32_t(renderers->Size() + i), {0, 0}, Vector3f(), Vector3f()};
        int64_t id = 0;
        if (!ReadBox((*portals)[i], gate.min, gate.max) || !ReadReference((*portals)[i], "portal", id))
            return error = "portal " + std::to_string(i) + " has no valid \"min\" and \"max\"", false;
        std::vector<uint32_t> touched;
        for (size_t c = 0; c < tome.cells.size(); ++c)
            if (Touches(tome.cells[c], gate.min, gate.max))
                touched.push_back(uint32_t(c));
        // A gate joins one pair of cells. A box that reaches a third cell, even by a face or
        // corner, is refused, as is one that touches fewer than two.
        if (touched.size() != 2)
            return error = "portal " + std::to_string(i) + " touches " + std::to_string(touched.size()) + " cells, not two", false;
        gate.cells[0] = touched[0];
        gate.cells[1] = touched[1];
        tome.gates.push_back(gate);
        portalIDs.push_back(id);
    }

    const std::vector<uint8_t> bytes = Umbra::Tome::Write(tome);
    // The bytes are written as decimal numbers, so the result stays plain JSON text.
    out = "{\"class\": \"SceneSettings\", \"id\": " + std::to_string(document["id"].GetInt64()) + ", \"m_PVSData\": [";
    for (size_t i = 0; i < bytes.size(); ++i)
        out += (i == 0 ? "" : ", ") + std::to_string(bytes[i]);
    out += "], \"m_PVSObjectsArray\": [";
    // The order must stay that of the renderers in the data, because entry i here is the object
    // numbered i there.
    for (size_t i = 0; i < rendererIDs.size(); ++i)
        out += (i == 0 ? "{\"fileID\": " : ", {\"fileID\": ") + std::to_string(rendererIDs[i]) + "}";
    out += "], \"m_PVSPortalsArray\": [";
    // Entry i belongs to the gate numbered renderer count plus i; an ID of 0 is still written, so
    // that later entries keep their places.
    for (size_t i = 0; i < portalIDs.size(); ++i)
        out += (i == 0 ? "{\"fileID\": " : ", {\"fileID\": ") + std::to_string(portalIDs[i]) + "}";
    out += "]}";
    return true;
}
}
