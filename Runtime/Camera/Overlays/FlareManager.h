#pragma once

// Every lens-flare source of the process as a record, one visibility value per record and flare
// camera, and the drawing of the flares a camera sees after its scene. Sources fade in while the
// ray from the camera reaches them unblocked and out while it does not. Main thread only.

#include "Runtime/Geometry/Ray.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <functional>
#include <map>
#include <queue>
#include <vector>

class Camera;
class Flare;
struct FlareElement;
struct GUIVertex;
namespace Tolva { class Material; }

// The physics module's single-ray query that blocks flares: whether a collider on a layer of the
// mask lies within distance along the ray. Null (no physics module) leaves every flare on screen
// visible.
typedef bool (*FlareRaycastFunction)(const Ray& ray, float distance, uint32_t layerMask);
void SetFlareRaycast(FlareRaycastFunction raycast);
FlareRaycastFunction GetFlareRaycast();

// The next visibility from the current one towards the target: up by step (at most 1), down by
// half the step (at least 0).
float StepFlareVisibility(float current, float target, float step);

// The four vertices of an element for a source at view-space position with intensity and colour;
// halfTexel is half the flare texture's texel size.
void WriteFlareElementQuad(const FlareElement& element, int textureLayout, const Vector2f& halfTexel, const Vector3f& viewPosition,
                           float intensity, const ColorRGBAf& sourceColor, GUIVertex out[4]);

class FlareManager
{
public:
    struct Record
    {
        ColorRGBAf color;
        Vector3f   position;            // the forward direction of a directional source
        int        flareID;             // the asset's instance ID
        uint32_t   layerBit;
        uint32_t   ignoreLayers;
        float      brightness;
        float      fadeSpeed;
        bool       directional;
        bool       used;
    };

    // The first free record, else a new one; its visibility starts at 0 in every camera.
    int  AddFlare();
    void UpdateFlare(int handle, Flare* flare, const Vector3f& position, bool directional, float brightness, const ColorRGBAf& color,
                     float fadeSpeed, uint32_t layerBit, uint32_t ignoreLayers);   // unknown handles change nothing
    void DeleteFlare(int handle);               // the record is free for reuse
    void AddCamera(Camera& camera);             // visibility 0 for every record
    void RemoveCamera(Camera& camera);

    // Steps the camera's visibility values towards what it sees now; deltaTime is the frame's
    // (1 outside play mode). Nothing for a camera without values.
    void UpdateVisibility(Camera& camera, float deltaTime);
    // Visibility update, then the flares of the render manager's current camera, batched by
    // texture; nothing without the flare material.
    void RenderFlares();

    const std::vector<Record>& GetRecords() const { return m_Records; }
    // The camera's visibility values, in record order; null for a camera without them.
    const std::vector<float>* GetVisibility(const Camera& camera) const;
    // "Hidden/Internal-Flare", made on first need; null while the shader is missing.
    Tolva::Material* GetFlareMaterial();

private:
    std::vector<Record> m_Records;
    std::priority_queue<size_t, std::vector<size_t>, std::greater<size_t>> m_FreeRecords;  // holds every unused record's index
    std::map<const Camera*, std::vector<float>> m_Visibility;
    Tolva::Material* m_Material = nullptr;
};

// The process's flare manager, made on first use.
FlareManager& GetFlareManager();
