/*
 * Turns an array of particles into view-space quads, four vertices a particle, and holds the
 * helpers that prepare such a draw. The writer reads the sheet rectangles and flat axes from its
 * settings and keeps the array's order, so a back-to-front draw needs the sort first. Billboards
 * take a templated path that settles the sheet and rotation choices outside the loop; stretched
 * and flat quads share a loop that picks a corner builder by mode. Both paths finish in the same
 * colour and texture-coordinate writer, which relies on a fixed corner order.
 */
#include "Runtime/ParticlesLegacy/LegacyParticleQuads.h"

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
const Vector3f kQuadNormal(0.0f, 0.0f, 1.0f);

// Corner i is paired with texture corner i in WriteAttributes: 0 is (uMin, vMax), 1 (uMax, vMax),
// 2 (uMax, vMin), 3 (uMin, vMin). A builder that changes the order mirrors or turns the image.
struct QuadCorners
{
    Vector3f q[4];
};

struct UVRange
{
    // The defaults cover the whole texture, which is what a draw without a sheet uses.
    float uMin = 0.0f, uMax = 1.0f, vMin = 0.0f, vMax = 1.0f;
};

// The sheet frame of a particle's age: the sheet runs totalFrames frames over its lifetime.
UVRange FrameOf(const Particle& particle, const LegacyQuadSettings& settings, double totalFrames)
{
    UVRange range;
    if (settings.uvFrames == nullptr || settings.uvFrameCount <= 0)
        return range;
    // The share of life left: with energy 3 of 4 and 16 total frames, t is 0.75 and the particle
    // is at frame 0.25 * 16 = 4.
    float t = particle.energy / particle.startEnergy;
    t = t >= 0.0f ? std::min(t, 1.0f) : 0.0f;      // NaN (no start energy) counts as spent
    // Negative cycles play the sheet backwards from its end: the frame wraps as an unsigned count.
    double played = double(1.0f - t) * totalFrames;
    // An infinite cycle count times zero gives NaN, and a value beyond the integer range has no
    // defined cast, so both are settled before the conversion.
    played = std::isnan(played) ? 0.0 : std::max(std::min(played, double(INT32_MAX)), double(INT32_MIN));
    // The cast drops the fraction and the remainder keeps the index inside the array: of 16
    // frames, 18 shows frame 2 and -1, which wraps to 4294967295, shows frame 15.
    const uint32_t frame = uint32_t(int64_t(played)) % uint32_t(settings.uvFrameCount);
    const Rectf& rect = settings.uvFrames[frame];
    range.uMin = rect.x;
    range.uMax = rect.x + rect.width;
    range.vMin = rect.y;
    range.vMax = rect.y + rect.height;
    return range;
}

// View z falls with distance, so a negative slope lets farther particles be larger: slope -0.5 and
// offset 0 at depth -10 cut a size of 8 to 5. Slope and offset both left at zero give a limit of
// 0, which shrinks quads to nothing.
float ClampedSize(float size, float depth, const LegacyQuadSettings& settings)
{
    return std::min(size, depth * settings.sizeSlope + settings.sizeOffset);
}

// A camera-facing quad whose corner offsets (dx, dy) are turned clockwise by the rotation.
void TurnedBillboard(const Vector3f& p, float h, float rotation, QuadCorners& c)
{
    // Clockwise from the top left. A quarter turn (sn 1, cs 0) takes the first corner from (-h, h)
    // to (h, h).
    const float dx[4] = {-h, h, h, -h};
    const float dy[4] = {h, h, -h, -h};
    const float sn = std::sin(rotation), cs = std::cos(rotation);
    for (int i = 0; i < 4; ++i)
        c.q[i] = Vector3f(p.x + dx[i] * cs + dy[i] * sn, p.y - dx[i] * sn + dy[i] * cs, p.z);
}

// The side vector of a stretched quad: (x, y) scaled to half the width; zero stays zero.
Vector3f SideVector(float x, float y, float halfWidth)
{
    const float length = std::sqrt(x * x + y * y);
    // Avoids dividing by zero; the quad then has no width and covers nothing.
    if (length == 0.0f)
        return Vector3f(0.0f, 0.0f, 0.0f);
    return Vector3f(x * halfWidth / length, y * halfWidth / length, 0.0f);
}

void Stretched(const Particle& particle, const LegacyQuadSettings& settings, bool alongVelocity, QuadCorners& c)
{
    const Matrix4x4f& m = settings.modelView;
    const Vector3f velocity = particle.velocity - settings.cameraVelocity * settings.cameraVelocityScale;
    const float speedSquared = SqrMagnitude(velocity);
    // Multiplied by the velocity, this gives a length of lengthScale * size plus velocityScale *
    // speed: size 1, scales 2 and 0.5 and speed 4 give f = 1, a quad 4 long. A particle nearly at
    // rest relative to the scaled camera velocity gets 0, which avoids the division and leaves the
    // quad without length.
    const float f = speedSquared <= 0.00001f ? 0.0f : settings.lengthScale * particle.size / std::sqrt(speedSquared) + settings.velocityScale;
    const Vector3f a = m.MultiplyPoint3(particle.position);
    Vector3f w;
    Vector3f b;
    if (!alongVelocity)
    {
        // the quad runs from the particle to where it heads on screen, its width across that
        b = m.MultiplyPoint3(particle.position + velocity * f);
        float dx = b.x - a.x, dy = b.y - a.y;
        // Motion straight along the view axis has no direction on screen, so the x axis stands in
        // and the width still has a defined side.
        if (dx * dx + dy * dy < 0.00001f)
        {
            dx = 1.0f;
            dy = 0.0f;
        }
        // The limit is taken at the far end of the stretch, b, and bounds only the width; the
        // length above uses the unclamped size.
        const float s = ClampedSize(particle.size, b.z, settings);
        w = SideVector(-dy, dx, s * 0.5f);
    }
    else
    {
        // the quad trails back along the velocity, its width across the view ray
        b = m.MultiplyPoint3(particle.position - velocity * f);
        const float s = ClampedSize(particle.size, b.z, settings);
        const Vector3f e = a - b;
        // The x and y of the cross product a x e. The eye is the view-space origin, so a is the
        // view ray; dropping z keeps the side parallel to the screen.
        w = SideVector(a.y * e.z - e.y * a.z, e.x * a.z - a.x * e.z, s * 0.5f);
    }
    c.q[0] = a + w;
    c.q[1] = b + w;
    c.q[2] = b - w;
    c.q[3] = a - w;
}

// Corners are laid out in particle space along the two axes and then transformed, so the quad
// keeps its orientation in that space instead of facing the camera.
void Flat(const Particle& particle, const LegacyQuadSettings& settings, bool rotated, QuadCorners& c)
{
    const Matrix4x4f& m = settings.modelView;
    const Vector3f& pos = particle.position;
    const Vector3f& axisA = settings.axisA;
    const Vector3f& axisB = settings.axisB;
    const float depth = m.MultiplyPoint3(pos).z;
    if (!rotated)
    {
        // The limit is read half a diagonal farther away than the centre: a size of 2 at depth -10
        // is measured at about -11.41.
        const float s = ClampedSize(particle.size, depth - particle.size * 0.7071067690849304f, settings);
        const Vector3f ha = axisA * (s * 0.5f), hb = axisB * (s * 0.5f);
        c.q[0] = m.MultiplyPoint3(pos - ha + hb);
        c.q[1] = m.MultiplyPoint3(pos + ha + hb);
        c.q[2] = m.MultiplyPoint3(pos + ha - hb);
        c.q[3] = m.MultiplyPoint3(pos - ha - hb);
        return;
    }
    const float h = ClampedSize(particle.size, depth, settings) * 0.5f;
    const float sn = std::sin(particle.rotation), cs = std::cos(particle.rotation);
    // The corners lie on the turned axes, h from the centre: size 2 at rotation 0 puts them at +A,
    // +B, -A and -B, while the branch above reaches 1 along both axes at once.
    const Vector3f u = (axisA * cs + axisB * sn) * h;
    const Vector3f v = (axisB * cs - axisA * sn) * h;
    c.q[0] = m.MultiplyPoint3(pos + u);
    c.q[1] = m.MultiplyPoint3(pos + v);
    c.q[2] = m.MultiplyPoint3(pos - u);
    c.q[3] = m.MultiplyPoint3(pos - v);
}

// Works on a copy, so the particle's own colour keeps its byte order.
ColorRGBA32 DeviceColor(ColorRGBA32 color, bool swapRedBlue)
{
    if (swapRedBlue)
        std::swap(color.r, color.b);
    return color;
}

void WriteAttributes(LegacyParticleVertex* v, ColorRGBA32 color, const UVRange& uv)
{
    v[0].uv = Vector2f(uv.uMin, uv.vMax);
    v[1].uv = Vector2f(uv.uMax, uv.vMax);
    v[2].uv = Vector2f(uv.uMax, uv.vMin);
    v[3].uv = Vector2f(uv.uMin, uv.vMin);
    for (int k = 0; k < 4; ++k)
    {
        v[k].normal = kQuadNormal;
        v[k].color = color;
    }
}

// The model-view's rows kept in registers: the billboards' per-particle transform.
struct AffineRows
{
    // The matrix is stored by columns, so a row is every fourth element. The fourth row is not
    // read: the model-view must be affine, without a projection.
    explicit AffineRows(const Matrix4x4f& m)
        : m00(m[0]), m01(m[4]), m02(m[8]), m03(m[12]), m10(m[1]), m11(m[5]), m12(m[9]), m13(m[13]), m20(m[2]), m21(m[6]),
          m22(m[10]), m23(m[14])
    {
    }
    Vector3f Apply(const Vector3f& p) const
    {
        return Vector3f(m00 * p.x + m01 * p.y + m02 * p.z + m03, m10 * p.x + m11 * p.y + m12 * p.z + m13,
                        m20 * p.x + m21 * p.y + m22 * p.z + m23);
    }
    float m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23;
};

// Camera-facing quads of the particles from begin to end, unturned or turned; the most common
// draw, so it runs without the other modes' dispatch.
template<bool kSheet, bool kTurned>
void WriteBillboards(const Particle* particles, size_t begin, size_t end, const LegacyQuadSettings& settings, double totalFrames,
                     LegacyParticleVertex* out)
{
    const AffineRows m(settings.modelView);
    const float slope = settings.sizeSlope, offset = settings.sizeOffset;
    const bool swap = settings.swapRedBlue;
    for (size_t i = begin; i < end; ++i)
    {
        const Particle& particle = particles[i];
        const Vector3f p = m.Apply(particle.position);
        const float h = std::min(particle.size, p.z * slope + offset) * 0.5f;
        // Indexed from the start of the whole draw, not from begin, so successive ranges can share
        // one out pointer.
        LegacyParticleVertex* v = out + i * 4;
        if (kTurned)
        {
            QuadCorners corners;
            TurnedBillboard(p, h, particle.rotation, corners);
            for (int k = 0; k < 4; ++k)
                v[k].position = corners.q[k];
        }
        else
        {
            // The corners TurnedBillboard gives for rotation 0, without the sine and cosine.
            v[0].position = Vector3f(p.x - h, p.y + h, p.z);
            v[1].position = Vector3f(p.x + h, p.y + h, p.z);
            v[2].position = Vector3f(p.x + h, p.y - h, p.z);
            v[3].position = Vector3f(p.x - h, p.y - h, p.z);
        }
        WriteAttributes(v, DeviceColor(particle.color, swap), kSheet ? FrameOf(particle, settings, totalFrames) : UVRange());
    }
}

template<bool kSheet>
void WriteAllBillboards(const Particle* particles, size_t count, const LegacyQuadSettings& settings, double totalFrames,
                        LegacyParticleVertex* out)
{
    // Once one particle turns, the rest of the draw takes the turning corners too.
    size_t firstTurned = 0;
    // Rotations 0, 0, 0.5, 0 split after two: the last particle goes through the turning code but
    // gets the same corners. Without a turned particle the second range is empty.
    while (firstTurned < count && particles[firstTurned].rotation == 0.0f)
        ++firstTurned;
    WriteBillboards<kSheet, false>(particles, 0, firstTurned, settings, totalFrames, out);
    WriteBillboards<kSheet, true>(particles, firstTurned, count, settings, totalFrames, out);
}
}

void BuildLegacyUVFrames(int columns, int rows, dynamic_array<Rectf>& frames)
{
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    // Widened before multiplying, since large tile counts would overflow an int and slip past the
    // limit below.
    const int64_t count = int64_t(columns) * int64_t(rows);
    // Cleared ahead of the early returns, so frames of an earlier sheet never survive them.
    frames.clear();
    if (count == 1)
        return;
    if (count > kMaxLegacyUVFrames)
    {
        ErrorString(Format("A texture sheet of %d x %d tiles has more frames than the %d a particle renderer plays; the particles "
                           "are drawn without one.",
                           columns, rows, kMaxLegacyUVFrames)
                        .c_str());
        return;
    }
    frames.resize_uninitialized(size_t(count));
    const float width = 1.0f / float(columns), height = 1.0f / float(rows);
    for (int64_t i = 0; i < count; ++i)
    {
        const int column = int(i % columns), row = int(i / columns);
        // Texture v grows upwards, so row 0 gets the highest y. In a 4 x 2 sheet frame 1 starts at
        // (0.25, 0.5) and frame 5, column 1 of row 1, at (0.25, 0).
        frames[size_t(i)] = Rectf(float(column) / float(columns), (1.0f - height) - float(row) / float(rows), width, height);
    }
}

void GetLegacyFlatAxes(int renderMode, const Vector3f& cameraForward, Vector3f& axisA, Vector3f& axisB)
{
    if (renderMode == kLegacyVertical)
    {
        axisB = Vector3f(0.0f, 1.0f, 0.0f);
        // Up crossed with forward: a camera facing (0, 0, 1) gives (1, 0, 0). Its length shrinks
        // to 0 as the view turns straight up or down, where the zero axis below leaves the quads
        // without area.
        const Vector3f across(cameraForward.z, 0.0f, -cameraForward.x);
        const float length = Magnitude(across);
        axisA = length > 0.00001f ? across / length : Vector3f(0.0f, 0.0f, 0.0f);
        return;
    }
    axisA = Vector3f(1.0f, 0.0f, 0.0f);
    axisB = Vector3f(0.0f, 0.0f, 1.0f);
}

size_t WriteLegacyParticleQuads(const Particle* particles, size_t count, const LegacyQuadSettings& settings, LegacyParticleVertex* out)
{
    int mode = settings.renderMode;
    // Sorting changes only the array's order and vertical differs from horizontal only in the axes
    // held by the settings, so each pair shares its geometry.
    if (mode == kLegacySortedBillboard)
        mode = kLegacyBillboard;
    else if (mode == kLegacyVertical)
        mode = kLegacyHorizontal;
    if (mode < kLegacyBillboard || mode > kLegacyHorizontal)
        return 0;
    // Whole frames over a lifetime: 16 frames at 1.5 cycles make 24, at 0.3 cycles 4.
    const double totalFrames = std::trunc(double(settings.uvCycles) * double(settings.uvFrameCount));
    if (mode == kLegacyBillboard)
    {
        if (settings.uvFrames != nullptr && settings.uvFrameCount > 0)
            WriteAllBillboards<true>(particles, count, settings, totalFrames, out);
        else
            WriteAllBillboards<false>(particles, count, settings, totalFrames, out);
        return count;
    }
    // Once one particle turns, the rest of the draw takes the turning corners too.
    bool rotated = false;
    for (size_t i = 0; i < count; ++i)
    {
        const Particle& particle = particles[i];
        // Only the flat builder reads this flag. Particles ahead of the first turned one keep the
        // unturned corners, so the result depends on array order.
        rotated = rotated || particle.rotation != 0.0f;
        QuadCorners corners;
        switch (mode)
        {
            case kLegacyStretched:
                Stretched(particle, settings, false, corners);
                break;
            case kLegacyVelocityStretched:
                Stretched(particle, settings, true, corners);
                break;
            default:
                Flat(particle, settings, rotated, corners);
                break;
        }
        LegacyParticleVertex* v = out + i * 4;
        for (int k = 0; k < 4; ++k)
            v[k].position = corners.q[k];
        WriteAttributes(v, DeviceColor(particle.color, settings.swapRedBlue), FrameOf(particle, settings, totalFrames));
    }
    return count;
}

void SortLegacyParticlesBackToFront(ParticleArray& particles, const Matrix4x4f& modelView)
{
    const size_t count = particles.size();
    if (count < 2)
        return;
    // Sorting these small records moves each full particle only twice, into the sorted copy and
    // back.
    struct Keyed
    {
        float depth;
        uint32_t index;
    };
    dynamic_array<Keyed> keys(count, kMemTempAlloc);
    for (size_t i = 0; i < count; ++i)
    {
        const Vector3f& p = particles[i].position;
        // The translation would add the same amount to every depth, so leaving it out does not
        // change the order.
        const float depth = modelView[2] * p.x + modelView[6] * p.y + modelView[10] * p.z;
        // A NaN compares false with everything, which breaks the ordering std::stable_sort
        // requires.
        keys[i].depth = std::isnan(depth) ? -INFINITY : depth;     // a lost particle goes first, the order stays total
        keys[i].index = uint32_t(i);
    }
    std::stable_sort(keys.begin(), keys.end(), [](const Keyed& a, const Keyed& b) { return a.depth < b.depth; });
    // A separate buffer is needed because writing in place would overwrite particles still to be
    // read.
    ParticleArray sorted(kMemTempAlloc);
    sorted.resize_uninitialized(count);
    for (size_t i = 0; i < count; ++i)
        sorted[i] = particles[keys[i].index];
    std::copy(sorted.begin(), sorted.end(), particles.begin());
}
