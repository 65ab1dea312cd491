#include "Runtime/ParticleSystem/ParticleVertexGeneration.h"

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"

#include <cmath>

namespace
{
// The vertex's base uv in the corner order, and the same in the tangent slot.
const float kCornerUV[4][2] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
// pi / 4 rounded down to single precision: with rotation 0 the oriented corners sit on the diagonals
const float kQuarterTurn = 0.78539812564849854f;

// A 3x3 linear map by its columns.
struct Basis
{
    Vector3f x, y, z;

    Vector3f operator*(const Vector3f& v) const { return x * v.x + y * v.y + z * v.z; }
    Basis operator*(const Basis& b) const       { return {*this * b.x, *this * b.y, *this * b.z}; }
};

Basis BasisOf(const Matrix4x4f& m)
{
    return {m.GetAxisX(), m.GetAxisY(), m.GetAxisZ()};
}

Basis BasisOf(const Matrix3x3f& m)
{
    return {m.GetColumn(0), m.GetColumn(1), m.GetColumn(2)};
}

// The alignment frame with its rows scaled by the emitter scale: world x by its x, world y by its
// z and world z by its y.
Basis ScaledAlignment(const Matrix4x4f& alignment, const Vector3f& e)
{
    const Vector3f rows(e.x, e.z, e.y);
    const Basis a = BasisOf(alignment);
    return {Scale(a.x, rows), Scale(a.y, rows), Scale(a.z, rows)};
}

// v over its length; the zero vector for a zero one.
Vector3f VertexUnitOrZero(const Vector3f& v)
{
    const float sq = SqrMagnitude(v);
    return sq != 0.0f ? v * (1.0f / std::sqrt(sq)) : Vector3f(0.0f, 0.0f, 0.0f);
}

// The depth of a simulation-space point in front of the camera (negative in front).
float ViewDepth(const Matrix4x4f& simulationToCamera, const Vector3f& p)
{
    const float* m = simulationToCamera.m_Data;
    return m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
}

// Half the drawn size: the size within the limits at view depth z. A negative lower limit (behind
// a perspective camera with a minimum size) collapses the quad; a negative upper one sets no limit.
float HalfSize(const ParticleGeometryParams& params, float size, float z)
{
    const float lo = params.minSizeScale * z + params.minSizeOffset;
    const float hi = params.maxSizeScale * z + params.maxSizeOffset;
    float h = 0.0f;
    if (lo >= 0.0f)
        h = 0.5f * (lo > size ? lo : size);
    if (hi >= 0.0f && 0.5f * hi < h)
        h = 0.5f * hi;
    return h;
}

// Everything of the four corners but positions and normals.
void WriteCornerAttributes(ParticleBillboardVertex* v, const ColorRGBA32& color)
{
    for (int k = 0; k < 4; ++k)
    {
        v[k].color = color;
        v[k].uv[0] = kCornerUV[k][0];
        v[k].uv[1] = kCornerUV[k][1];
        v[k].nextFrame[0] = kCornerUV[k][0];
        v[k].nextFrame[1] = kCornerUV[k][1];
        v[k].nextFrame[2] = 0.0f;
        v[k].nextFrame[3] = 0.0f;
    }
}

// The shared normal rule: the facing direction bent towards the first two corners' directions,
// mirrored for the last two.
void WriteNormals(ParticleBillboardVertex* v, const ParticleGeometryParams& params, const Vector3f& d0, const Vector3f& d1)
{
    const Vector3f b0 = VertexUnitOrZero(d0) * params.normalBend;
    const Vector3f b1 = VertexUnitOrZero(d1) * params.normalBend;
    v[0].normal = params.normalFacing + b0;
    v[1].normal = params.normalFacing + b1;
    v[2].normal = params.normalFacing - b0;
    v[3].normal = params.normalFacing - b1;
}

// One particle's quad: its corners, colour, base uv and the normals bent along d0 and d1.
void WriteQuad(ParticleBillboardVertex* v, const ParticleGeometryParams& params, const ColorRGBA32& color, const Vector3f (&corners)[4],
               const Vector3f& d0, const Vector3f& d1)
{
    WriteCornerAttributes(v, color);
    for (int k = 0; k < 4; ++k)
        v[k].position = corners[k];
    WriteNormals(v, params, d0, d1);
}

// The turn of one-axis rotation: the Euler matrix of (0, 0, angle).
Basis ZRotation(float angle)
{
    const float s = std::sin(angle), c = std::cos(angle);
    return {Vector3f(c, s, 0.0f), Vector3f(-s, c, 0.0f), Vector3f(0.0f, 0.0f, 1.0f)};
}

template<bool kThreeAxes>
Basis ParticleRotation(const ParticleArrays& particles, size_t i)
{
    if (!kThreeAxes)
        return ZRotation(particles.rotation[i]);
    Matrix3x3f m;
    EulerToMatrix(Vector3f(particles.rotationX[i], particles.rotationY[i], particles.rotation[i]), m);
    return BasisOf(m);
}

const Matrix4x4f& BillboardAlignment(const ParticleGeometryParams& params, int alignment)
{
    if (alignment == kRenderAlignmentWorld)
        return Matrix4x4f::identity;
    if (alignment == kRenderAlignmentLocal)
        return params.emitterRotation;
    return params.cameraToWorld;
}

template<bool kPivot, bool kThreeAxes, bool kUniform>
void GenerateBillboards(ParticleBillboardVertex* out, const ParticleGeometryParams& params, const ParticleRendererParams& renderer,
                        const ParticleArrays& particles, const ParticleRenderArrays& arrays, size_t begin, size_t end)
{
    const Basis aligned = ScaledAlignment(BillboardAlignment(params, renderer.renderAlignment), params.emitterScale);
    const Basis uniform = kUniform && begin < end ? aligned * ParticleRotation<kThreeAxes>(particles, begin) : aligned;
    for (size_t i = begin; i < end; ++i, out += 4)
    {
        const Vector3f& p = particles.position[i];
        const Vector3f w = params.simulationToWorld.MultiplyPoint3(p);
        const float s = arrays.sizes[i];
        const float h = HalfSize(params, s, ViewDepth(params.simulationToCamera, p));
        const Basis m = kUniform ? uniform : aligned * ParticleRotation<kThreeAxes>(particles, i);
        Vector3f d[4];
        if (kPivot)
        {
            const Vector3f pivot(renderer.pivot.x * s, -renderer.pivot.y * s, renderer.pivot.z * s);
            d[0] = m * (pivot + Vector3f(-h, h, 0.0f));
            d[1] = m * (pivot + Vector3f(h, h, 0.0f));
            d[2] = m * (pivot + Vector3f(h, -h, 0.0f));
            d[3] = m * (pivot + Vector3f(-h, -h, 0.0f));
        }
        else
        {
            d[0] = m * Vector3f(-h, h, 0.0f);
            d[1] = m * Vector3f(h, h, 0.0f);
            d[2] = -d[0];
            d[3] = -d[1];
        }
        const Vector3f corners[4] = {w + d[0], w + d[1], w + d[2], w + d[3]};
        WriteQuad(out, params, arrays.colors[i], corners, d[0], d[1]);
    }
}

// (x, y, 0) over the length of (x, y); the zero vector for a zero one.
Vector3f UnitInViewPlane(float x, float y)
{
    const float length = std::sqrt(x * x + y * y);
    return length > 0.0f ? Vector3f(x / length, y / length, 0.0f) : Vector3f(0.0f, 0.0f, 0.0f);
}

template<bool kPivot>
void GenerateStretched(ParticleBillboardVertex* out, const ParticleGeometryParams& params, const ParticleRendererParams& renderer,
                       const ParticleArrays& particles, const ParticleRenderArrays& arrays, size_t begin, size_t end)
{
    Matrix4x4f toCamera;
    if (!Matrix4x4f::Invert_General3D(params.cameraToWorld, toCamera))
        toCamera = Matrix4x4f();        // all zeros
    const Basis aligned = ScaledAlignment(params.cameraToWorld, params.emitterScale);
    const Vector3f cameraMotion = params.cameraVelocity * renderer.cameraVelocityScale;
    for (size_t i = begin; i < end; ++i, out += 4)
    {
        const Vector3f& position = particles.position[i];
        const Vector3f w = params.simulationToWorld.MultiplyPoint3(position);
        const float s = arrays.sizes[i];
        const float h = HalfSize(params, s, ViewDepth(params.simulationToCamera, position));
        const Vector3f vc = params.simulationToCamera.MultiplyVector3(particles.velocity[i] + particles.animatedVelocity[i]) - cameraMotion;
        const float sq = SqrMagnitude(vc);
        const float inv = double(sq) > double(Vector3f::epsilon) ? 1.0f / std::sqrt(sq) : 0.0f;
        const float k = s * renderer.lengthScale * inv + renderer.velocityScale;
        const Vector3f head = toCamera.MultiplyPoint3(w);
        const Vector3f tail = head - vc * k;
        const Vector3f tailWorld = params.cameraToWorld.MultiplyPoint3(tail);
        const Vector3f across = UnitInViewPlane(tail.y * head.z - tail.z * head.y, tail.z * head.x - tail.x * head.z);
        const Vector3f side = aligned * (across * h);
        Vector3f shift(0.0f, 0.0f, 0.0f);
        if (kPivot)
        {
            const Vector3f along = UnitInViewPlane(vc.x, vc.y);
            shift = aligned * (across * (renderer.pivot.x * s) + along * (renderer.pivot.y * s) + Vector3f(0.0f, 0.0f, renderer.pivot.z * s));
        }
        const Vector3f corners[4] = {w + side + shift, tailWorld + side + shift, tailWorld - side + shift, w - side + shift};
        WriteQuad(out, params, arrays.colors[i], corners, side, side);
    }
}

// Horizontal and vertical billboards: squares of half-diagonal h in the plane of the two axes,
// turned by the particle's z angle from the x axis towards the y axis. A pivot moves the quad in
// its turned frame: x along the turned x axis, y (negated, as for view-facing quads) along the
// turned y axis, z along the plane's normal.
template<bool kPivot>
void GenerateOriented(ParticleBillboardVertex* out, const ParticleGeometryParams& params, const ParticleRendererParams& renderer,
                      const ParticleArrays& particles, const ParticleRenderArrays& arrays, size_t begin, size_t end)
{
    const Basis aligned = ScaledAlignment(params.cameraToWorld, params.emitterScale);
    const Vector3f& axisX = params.orientAxisX;
    const Vector3f& axisY = params.orientAxisY;
    const Vector3f& normal = params.orientNormal;
    for (size_t i = begin; i < end; ++i, out += 4)
    {
        const Vector3f& position = particles.position[i];
        const Vector3f w = params.simulationToWorld.MultiplyPoint3(position);
        const float s = arrays.sizes[i];
        const float h = HalfSize(params, s, ViewDepth(params.simulationToCamera, position));
        const float phi = particles.rotation[i] + kQuarterTurn;
        const float a = h * std::sin(phi);
        const float b = h * std::cos(phi);
        const Vector3f d0 = aligned * (axisX * b + axisY * a);
        const Vector3f d1 = aligned * (axisY * b - axisX * a);
        Vector3f shift(0.0f, 0.0f, 0.0f);
        if (kPivot)
        {
            const float angle = particles.rotation[i];
            const float c = std::cos(angle), sn = std::sin(angle);
            const Vector3f turnedX = axisX * c + axisY * sn;
            const Vector3f turnedY = axisY * c - axisX * sn;
            shift = aligned * (turnedX * (renderer.pivot.x * s) - turnedY * (renderer.pivot.y * s) + normal * (renderer.pivot.z * s));
        }
        const Vector3f corners[4] = {w + d0 + shift, w + d1 + shift, w - d0 + shift, w - d1 + shift};
        WriteQuad(out, params, arrays.colors[i], corners, d0, d1);
    }
}

// A pivot of |pivot|^2 at or below 0.00001 is ignored.
bool UsesPivot(const Vector3f& pivot)
{
    return double(SqrMagnitude(pivot)) > double(Vector3f::epsilon);
}

// The texture-sheet rectangles of every particle's current and next frame over its base uv: rows
// run from the top of the texture down, and the frame after the last lies below it.
void WriteSheetFrames(ParticleBillboardVertex* out, const ParticleGeometryParams& params, const ParticleRenderArrays& arrays,
                      size_t begin, size_t end)
{
    const int tilesX = params.numTilesX;
    const float tileCount = float(params.numTilesX * params.numTilesY);
    const float tileWidth = 1.0f / float(params.numTilesX);
    const float tileHeight = 1.0f / float(params.numTilesY);
    for (size_t i = begin; i < end; ++i, out += 4)
    {
        const float f = arrays.frames[i] * tileCount;
        const int k = int(f);
        const float blend = f - float(k);
        float u[2], bottom[2];
        for (int n = 0; n < 2; ++n)
        {
            const int frame = k + n;
            u[n] = float(frame % tilesX) * tileWidth;
            bottom[n] = (1.0f - tileHeight) - float(frame / tilesX) * tileHeight;
        }
        const float cornerU[4] = {0.0f, tileWidth, tileWidth, 0.0f};
        const float cornerV[4] = {tileHeight, tileHeight, 0.0f, 0.0f};
        for (int c = 0; c < 4; ++c)
        {
            out[c].uv[0] = u[0] + cornerU[c];
            out[c].uv[1] = bottom[0] + cornerV[c];
            out[c].nextFrame[0] = u[1] + cornerU[c];
            out[c].nextFrame[1] = bottom[1] + cornerV[c];
            out[c].nextFrame[2] = blend;
            out[c].nextFrame[3] = 0.0f;
        }
    }
}

typedef void (*QuadGenerator)(ParticleBillboardVertex*, const ParticleGeometryParams&, const ParticleRendererParams&,
                              const ParticleArrays&, const ParticleRenderArrays&, size_t, size_t);

// By pivot, three axes and uniform rotation.
const QuadGenerator kBillboardGenerators[2][2][2] = {
    {{GenerateBillboards<false, false, false>, GenerateBillboards<false, false, true>},
     {GenerateBillboards<false, true, false>, GenerateBillboards<false, true, true>}},
    {{GenerateBillboards<true, false, false>, GenerateBillboards<true, false, true>},
     {GenerateBillboards<true, true, false>, GenerateBillboards<true, true, true>}},
};
}

void GenerateParticleQuads(ParticleBillboardVertex* out, const ParticleGeometryParams& params, const ParticleRendererParams& renderer,
                           const ParticleArrays& particles, const ParticleRenderArrays& renderArrays, size_t begin, size_t end)
{
    const bool pivot = UsesPivot(renderer.pivot);
    switch (renderer.renderMode)
    {
        case kRenderModeBillboard:
            kBillboardGenerators[pivot][particles.uses3DRotation][params.uniformRotation](out, params, renderer, particles, renderArrays,
                                                                                        begin, end);
            break;
        case kRenderModeStretched:
            (pivot ? GenerateStretched<true> : GenerateStretched<false>)(out, params, renderer, particles, renderArrays, begin, end);
            break;
        case kRenderModeHorizontalBillboard:
        case kRenderModeVerticalBillboard:
            (pivot ? GenerateOriented<true> : GenerateOriented<false>)(out, params, renderer, particles, renderArrays, begin, end);
            break;
        default:
            return;
    }
    if (renderArrays.frames != nullptr)
        WriteSheetFrames(out, params, renderArrays, begin, end);
}
