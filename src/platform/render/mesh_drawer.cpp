/*
 * Turns the scene's mesh renderers into instanced GL draws. gather() copies matrices, colours,
 * bounding spheres and the scene's lighting into items_ and look_ once a frame; draw() then runs
 * for each camera, culling and sorting those items, uploading the survivors to one shared instance
 * buffer and drawing them in runs. init() must have succeeded first, with its GL context current.
 * Shape buffers are filled by uploadShapes() ahead of time or by the first draw(). The instance
 * layout is repeated in Instance, the stride, the attribute offsets and the vertex shader, so
 * these must change together.
 */
#include "platform/render/mesh_drawer.hpp"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/engine.hpp"
#include "platform/media/lighting.hpp"
#include "platform/render/gl_program.hpp"
#include "platform/render/shapes.hpp"

namespace kb::render {
namespace {

// Lit per vertex: on llvmpipe every fragment costs, and boxes are flat anyway.
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec3 iNormal0;
layout(location = 7) in vec3 iNormal1;
layout(location = 8) in vec3 iNormal2;
layout(location = 9) in vec4 iColor;
layout(location = 10) in vec3 iEmission;
uniform mat4 uViewProj;
uniform vec3 uToLight;
uniform vec3 uSun;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uFog;
uniform vec3 uEye;
uniform vec2 uFogRange;
out vec4 vColor;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
    float sun = max(dot(n, uToLight), 0.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, 0.5 + 0.5 * n.y);
    vec3 light = ambient + uSun * sun;
    vec4 world = model * vec4(aPosition, 1.0);
    float fog = clamp((distance(world.xyz, uEye) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1.0), 0.0, 1.0);
    vColor = vec4(mix(iColor.rgb * light + iEmission, uFog, fog), iColor.a);
    gl_Position = uViewProj * world;
}
)";

const char* kFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Toward the sun: high, from behind the left shoulder of a camera looking along +z.
const Vec3 kToLight = glm::normalize(Vec3{-0.35f, 0.85f, -0.40f});

// 16 model, 9 normal, 4 colour and 3 emission floats make 32, or 128 bytes per instance.
constexpr GLsizei kInstanceStride = static_cast<GLsizei>(32 * sizeof(float));

// A point p is on the inner side when dot(n, p) + d is not negative.
struct Plane {
    Vec3 n;
    float d;
};

// A point is in view when each of its clip x, y and z lies between -w and w, so the last row of
// the matrix plus or minus another row is a plane in world space. glm stores columns, hence the
// transpose. Dividing by the normal's length makes d a true distance, which draw() can compare
// with a sphere's radius.
std::array<Plane, 6> frustumPlanes(const Mat4& m) {
    const glm::mat4 t = glm::transpose(m);
    const Vec4 rows[6] = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    std::array<Plane, 6> out{};
    for (int i = 0; i < 6; ++i) {
        const float len = glm::length(Vec3{rows[i]});
        out[static_cast<std::size_t>(i)] = {Vec3{rows[i]} / len, rows[i].w / len};
    }
    return out;
}

}  // namespace

Mat4 viewProjection(const Camera& camera, float aspect) {
    const GameObject& o = camera.gameObject();
    // Position and rotation only: a scaled camera object must not skew the view.
    const Mat4 world = glm::translate(Mat4{1.0f}, o.position()) * glm::mat4_cast(o.rotation());
    // The clamps keep the projection finite: near stays above zero, far beyond near, and the angle
    // short of 0 and 180 degrees.
    const float nearClip = std::max(camera.nearClip, 0.01f);
    const float farClip = std::max(camera.farClip, nearClip + 0.01f);
    const float fov = std::clamp(camera.fieldOfView, 1.0f, 179.0f);
    return glm::perspectiveLH_NO(glm::radians(fov), aspect > 0 ? aspect : 1.0f, nearClip, farClip) *
           glm::inverse(world);
}

// These are GL calls, so the context must still be current when the drawer is destroyed. Deleting
// a buffer named 0 is ignored by GL.
MeshDrawer::~MeshDrawer() {
    if (program_) glDeleteProgram(program_);
    GLuint buffers[] = {vertexBuffer_, indexBuffer_, instanceBuffer_};
    glDeleteBuffers(3, buffers);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool MeshDrawer::init() {
    program_ = buildProgram("mesh", kVertex, kFragment);
    if (!program_) return false;
    viewProjLocation_ = glGetUniformLocation(program_, "uViewProj");
    lightLocation_ = glGetUniformLocation(program_, "uToLight");
    sunLocation_ = glGetUniformLocation(program_, "uSun");
    ambientSkyLocation_ = glGetUniformLocation(program_, "uAmbientSky");
    ambientGroundLocation_ = glGetUniformLocation(program_, "uAmbientGround");
    fogLocation_ = glGetUniformLocation(program_, "uFog");
    eyeLocation_ = glGetUniformLocation(program_, "uEye");
    fogRangeLocation_ = glGetUniformLocation(program_, "uFogRange");

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glGenBuffers(1, &instanceBuffer_);
    return true;
}

// Touches no GL and no members. A shape's position in the result is its MeshShape value, which
// uploadShapes() keeps as the index into shapes_.
std::vector<ShapeMesh> MeshDrawer::buildShapes() {
    std::vector<ShapeMesh> shapes;
    for (int s = 0; s < kShapeCount; ++s) shapes.push_back(buildShape(static_cast<MeshShape>(s)));
    return shapes;
}

void MeshDrawer::uploadShapes(const std::vector<ShapeMesh>& shapes) {
    // A list of the wrong size is dropped and shapesReady_ stays false, so the next draw() builds
    // the shapes itself.
    if (shapes.size() != static_cast<std::size_t>(kShapeCount)) return;
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;
    for (std::size_t s = 0; s < shapes.size(); ++s) {
        const ShapeMesh& mesh = shapes[s];
        // All shapes share one vertex buffer, so each shape's indices move up by the vertices
        // before it: after a shape of 24 vertices, index 0 becomes 24. The indices are 16 bits
        // wide, so all the shapes together must stay within 65536 vertices.
        const auto base = static_cast<std::uint16_t>(vertices.size());
        shapes_[s] = {static_cast<int>(indices.size()), static_cast<int>(mesh.indices.size())};
        vertices.insert(vertices.end(), mesh.vertices.begin(), mesh.vertices.end());
        for (std::uint16_t i : mesh.indices) indices.push_back(static_cast<std::uint16_t>(base + i));
    }

    // The vertex array records the attribute setup and the index buffer binding, so it has to be
    // bound before either is set.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                 indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // A divisor of 1 steps these attributes once per instance instead of once per vertex. Their
    // pointers are left to drawRuns(), as they change with each run.
    for (GLuint a = 2; a <= 10; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    shapesReady_ = true;
}

void MeshDrawer::gather(const Engine& engine) {
    items_.clear();
    const SceneLighting* lighting = engine.findObjectOfType<SceneLighting>();
    // A scene without lighting falls back to the defaults of Lighting, not to the previous scene's
    // look.
    look_ = lighting ? lighting->lighting : Lighting{};
    for (const MeshRenderer* r : engine.findObjectsOfType<MeshRenderer>()) {
        if (!r->enabled()) continue;
        const MaterialRef material = r->material();
        const Color color = material ? material->color() : colors::white;
        const Color emission = material ? material->getColor("_EmissionColor") : colors::black;
        if (color.a <= 0.0f && emission.r + emission.g + emission.b <= 0.0f) continue;

        Item item{};
        const Mat4 model = r->gameObject().localToWorld() * glm::scale(Mat4{1.0f}, r->size);
        // The inverse transpose keeps normals at right angles to their surface under uneven scale:
        // stretching x by 2 multiplies a normal's x by 0.5. The shader normalizes the result.
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3{model}));
        std::memcpy(item.data.model, glm::value_ptr(model), sizeof(item.data.model));
        std::memcpy(item.data.normal, glm::value_ptr(normal), sizeof(item.data.normal));
        std::memcpy(item.data.color, glm::value_ptr(color), sizeof(item.data.color));
        std::memcpy(item.data.emission, glm::value_ptr(emission), sizeof(item.data.emission));
        item.centre = Vec3{model[3]};
        // Half the diagonal of the scaled unit cube, which bounds a shape that stays within that
        // cube. An object of size 2 × 3 × 6 has a diagonal of 7 and so a radius of 3.5.
        item.radius = 0.5f * std::sqrt(glm::dot(Vec3{model[0]}, Vec3{model[0]}) +
                                       glm::dot(Vec3{model[1]}, Vec3{model[1]}) +
                                       glm::dot(Vec3{model[2]}, Vec3{model[2]}));
        item.shape = shapeIndex(r->shape);
        item.mirrored = glm::determinant(glm::mat3{model}) < 0.0f;
        // The margin below 1 keeps a colour that is opaque but for rounding in the cheaper opaque
        // pass.
        item.transparent = color.a < 0.999f;
        item.mapOnly = r->mapOnly;
        items_.push_back(item);
    }
}

// Instances are written in the order of the list, so an item's position there is also its slot in
// the buffer; drawRuns() relies on that. The instance buffer must stay bound afterwards, because
// glVertexAttribPointer takes its source from the current binding.
void MeshDrawer::upload(const std::vector<const Item*>& items) {
    staging_.clear();
    for (const Item* i : items) staging_.push_back(i->data);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const std::size_t bytes = staging_.size() * sizeof(Instance);
    if (bytes > instanceCapacity_) {
        // Growing at least twofold avoids a reallocation for each added object: with room for 100
        // instances, needing 101 makes room for 200. The buffer never shrinks.
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), staging_.data());
}

// Draws consecutive items of one shape together; the instance attributes point at the run's start
// because ES 3.0 has no base instance.
void MeshDrawer::drawRuns(const std::vector<const Item*>& items, std::size_t first, std::size_t last) {
    std::size_t start = first;
    while (start < last) {
        // A run ends where the shape or the mirroring changes, since one call has one index range
        // and one front-face setting. Items of shapes 0, 0, 1 take two calls.
        std::size_t end = start + 1;
        while (end < last && items[end]->shape == items[start]->shape &&
               items[end]->mirrored == items[start]->mirrored)
            ++end;
        glFrontFace(items[start]->mirrored ? GL_CW : GL_CCW);
        // A run starting at item 3 begins at byte 384, so its first colour, 25 floats in, is at
        // byte 484.
        const auto base = static_cast<std::uintptr_t>(start * sizeof(Instance));
        auto at = [&](std::size_t floats) {
            return reinterpret_cast<const void*>(base + floats * sizeof(float));
        };
        // A matrix attribute takes one location per column: 2 to 5 for the model, 6 to 8 for the
        // normals.
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, kInstanceStride, at(4 * c));
        for (GLuint c = 0; c < 3; ++c)
            glVertexAttribPointer(6 + c, 3, GL_FLOAT, GL_FALSE, kInstanceStride, at(16 + 3 * c));
        glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, kInstanceStride, at(25));
        glVertexAttribPointer(10, 3, GL_FLOAT, GL_FALSE, kInstanceStride, at(29));
        const Range& r = shapes_[static_cast<std::size_t>(items[start]->shape)];
        // The index offset is given in bytes, hence the 2 for each 16-bit index.
        glDrawElementsInstanced(GL_TRIANGLES, r.indexCount, GL_UNSIGNED_SHORT,
                                reinterpret_cast<const void*>(static_cast<std::uintptr_t>(r.firstIndex) * 2),
                                static_cast<GLsizei>(end - start));
        ++stats_.drawCalls;
        start = end;
    }
}

// Uses what the last gather() stored, and can run several times on it with different cameras. The
// visible list points into items_, so items_ must not change until the draw is done.
void MeshDrawer::draw(const Camera& camera, Viewport viewport, float aspect, bool fog, bool onCanvas) {
    if (!shapesReady_) uploadShapes(buildShapes());
    const Mat4 vp = viewProjection(camera, aspect);
    const auto planes = frustumPlanes(vp);
    const Vec3 eye = camera.gameObject().position();

    std::vector<const Item*> visible;
    visible.reserve(items_.size());
    for (const Item& item : items_) {
        // Map-only meshes skipped here are not counted as culled.
        if (item.mapOnly && !onCanvas) continue;
        bool inside = true;
        // An item is dropped only when its whole sphere lies behind one plane. Some just outside a
        // corner of the view pass the test, which costs a little drawing but loses nothing
        // visible.
        for (const Plane& p : planes)
            if (glm::dot(p.n, item.centre) + p.d < -item.radius) {
                inside = false;
                break;
            }
        if (inside)
            visible.push_back(&item);
        else
            ++stats_.culled;
    }
    stats_.drawn += static_cast<int>(visible.size());
    // Opaque by shape; see-through from far to near so each blends over what is behind it.
    auto split =
        std::stable_partition(visible.begin(), visible.end(), [](const Item* i) { return !i->transparent; });
    // Grouping by shape and then by mirroring gives drawRuns() the longest runs, at most two per
    // shape for the opaque items.
    std::stable_sort(visible.begin(), split, [](const Item* a, const Item* b) {
        return a->shape != b->shape ? a->shape < b->shape : a->mirrored < b->mirrored;
    });
    // Squared distances sort the same way as distances and save the roots. Order matters more than
    // batching here, so alternating shapes each take a call of their own.
    std::sort(split, visible.end(), [&](const Item* a, const Item* b) {
        return glm::dot(a->centre - eye, a->centre - eye) > glm::dot(b->centre - eye, b->centre - eye);
    });

    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    // State is set afresh for each camera, as other drawing in the frame may have changed it.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glUseProgram(program_);
    glUniformMatrix4fv(viewProjLocation_, 1, GL_FALSE, glm::value_ptr(vp));
    // Normalizing a zero vector would give NaN and spoil the lighting, so a missing direction
    // falls back to the built-in one.
    const Vec3 toLight = glm::length(look_.toSun) > 1e-4f ? glm::normalize(look_.toSun) : kToLight;
    glUniform3fv(lightLocation_, 1, glm::value_ptr(toLight));
    const auto rgb = [](Color c) { return Vec3{c.r, c.g, c.b}; };
    const Vec3 sunLight = rgb(look_.sun) * look_.sunStrength;
    const Vec3 ambientSky = rgb(look_.ambientSky);
    const Vec3 ambientGround = rgb(look_.ambientGround);
    const Vec3 fogColor = rgb(look_.fog);
    glUniform3fv(sunLocation_, 1, glm::value_ptr(sunLight));
    glUniform3fv(ambientSkyLocation_, 1, glm::value_ptr(ambientSky));
    glUniform3fv(ambientGroundLocation_, 1, glm::value_ptr(ambientGround));
    glUniform3fv(fogLocation_, 1, glm::value_ptr(fogColor));
    glUniform3fv(eyeLocation_, 1, glm::value_ptr(eye));
    // The map inset looks down from high above: no fog there.
    glUniform2f(fogRangeLocation_, fog ? look_.fogStart : 1e6f, fog ? look_.fogEnd : 2e6f);
    glBindVertexArray(vao_);

    if (!visible.empty()) {
        // One upload serves both passes, with the opaque items in front and the see-through ones
        // from opaqueCount on.
        upload(visible);
        const auto opaqueCount = static_cast<std::size_t>(split - visible.begin());
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        drawRuns(visible, 0, opaqueCount);
        if (opaqueCount < visible.size()) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            // See-through items are still tested against the opaque depth but do not write their
            // own, so they cannot hide one another.
            glDepthMask(GL_FALSE);
            drawRuns(visible, opaqueCount, visible.size());
            glDisable(GL_BLEND);
        }
    }
    // Unbinding keeps later index buffer bindings out of this vertex array. The depth mask goes
    // back on because a depth clear does nothing while it is off.
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CCW);
}

}  // namespace kb::render
