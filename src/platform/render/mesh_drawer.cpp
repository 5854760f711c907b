#include "platform/render/mesh_drawer.hpp"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/media/lighting.hpp"
#include "platform/render/gl_program.hpp"
#include "platform/render/pass_fences.hpp"
#include "platform/render/shapes.hpp"

namespace kb::render {
namespace {

// Lit per vertex: on llvmpipe every fragment costs, and boxes are flat anyway.
const char* kVertexBody = R"(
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
uniform float uGlow;
out vec4 vColor;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    float fog = clamp((distance(world.xyz, uEye) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1.0), 0.0, 1.0);
    gl_Position = uViewProj * world;
    if (uGlow > 0.5) {
        // Light on the road: brightest at the centre, nothing at the rim, gone in the fog.
        float r = 2.0 * length(aPosition.xz);
        vColor = vec4(iEmission * clamp(1.0 - r * r, 0.0, 1.0) * (1.0 - fog), 1.0);
        return;
    }
    vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
    float sun = max(dot(n, uToLight), 0.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, 0.5 + 0.5 * n.y);
    vColor = vec4(mix(iColor.rgb * (ambient + uSun * sun) + iEmission, uFog, fog), iColor.a);
}
)";

const char* kFragmentBody = R"(
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// The sun's shadows laid on the street: a fine grid over the ground around the view, drawn over the
// lit scene and dimming it where the shadow map says the sun is hidden. The map is read at the grid's
// corners once each time it is drawn (kCornerFragment, into a small texture that stays in GL) and
// blended across each cell, which gives soft edges and keeps the per-pixel work that of a plain
// colour, what a software rasteriser draws fastest. Each cell's vertices look up its corners and a
// cell in full sun folds away before it is rasterised, so only the cells with some shadow cost fill.
// Nothing is read back: a browser answers a read back only once everything queued before it is drawn.
const char* kShadeVertex = R"(#version 300 es
uniform mat4 uViewProj;
uniform vec4 uSquare;  // centre x, z, side, height
uniform highp sampler2D uCorners;  // the light each corner of a cell keeps, one texel a cell
uniform ivec3 uRect;  // the first cell drawn, x and z, and the cells drawn a row
uniform float uCells;  // cells a side of the whole grid
out float vKeep;
void main() {
    // Four vertices a cell, its corners (0,0) (1,0) (0,1) (1,1).
    int cell = gl_VertexID / 4;
    int k = gl_VertexID - 4 * cell;
    ivec2 c = uRect.xy + ivec2(cell % uRect.z, cell / uRect.z);
    vec4 keep = texelFetch(uCorners, c, 0);
    if (min(min(keep.r, keep.g), min(keep.b, keep.a)) > 254.5 / 255.0) {
        // In full sun: every vertex of the cell lands on one point outside the view.
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
        vKeep = 1.0;
        return;
    }
    vKeep = k == 0 ? keep.r : k == 1 ? keep.g : k == 2 ? keep.b : keep.a;
    vec2 p = vec2(c + ivec2(k & 1, k >> 1)) / uCells - 0.5;
    vec3 world = vec3(uSquare.x + p.x * uSquare.z, uSquare.w, uSquare.y + p.y * uSquare.z);
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

const char* kShadeFragment = R"(#version 300 es
precision mediump float;
in float vKeep;
out vec4 fragColor;
void main() { fragColor = vec4(vKeep, vKeep, vKeep, 1.0); }
)";

// The share of light the four corners of each cell of the grid keep, one pixel a cell: a triangle over
// the whole target, each pixel reading the shadow map (filtered, so partly shaded corners give soft
// edges).
const char* kCornerVertex = R"(#version 300 es
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* kCornerFragment = R"(#version 300 es
precision highp float;
uniform mat4 uShadowMatrix;
uniform highp sampler2DShadow uShadowMap;
uniform vec4 uSquare;  // centre x, z, side, height
uniform float uDim;    // how much of the light a full shadow takes away
uniform float uCells;  // cells a side
out vec4 fragColor;
float keep(vec2 corner) {
    vec2 p = corner / uCells - 0.5;
    vec3 world = vec3(uSquare.x + p.x * uSquare.z, uSquare.w, uSquare.y + p.y * uSquare.z);
    float lit = texture(uShadowMap, (uShadowMatrix * vec4(world, 1.0)).xyz);
    // Fading out towards the grid's rim.
    float rim = smoothstep(0.4, 0.5, max(abs(p.x), abs(p.y)));
    return 1.0 - uDim * (1.0 - lit) * (1.0 - rim);
}
void main() {
    vec2 c = gl_FragCoord.xy - 0.5;
    fragColor = vec4(keep(c), keep(c + vec2(1.0, 0.0)), keep(c + vec2(0.0, 1.0)), keep(c + vec2(1.0, 1.0)));
}
)";

// Depth only, for the sun's shadow map.
const char* kDepthVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0)); }
)";

const char* kDepthFragment = R"(#version 300 es
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Toward the sun: high, from behind the left shoulder of a camera looking along +z.
const Vec3 kToLight = glm::normalize(Vec3{-0.35f, 0.85f, -0.40f});

// 16 model, 9 normal, 4 colour and 3 emission floats make 32, or 128 bytes per instance.
constexpr GLsizei kInstanceStride = static_cast<GLsizei>(32 * sizeof(float));

// A vertex of the baked scenery, in world space with its renderer's colours.
struct BakedVertex {
    Vec3 position;
    Vec3 normal;
    Vec4 color;
    Vec3 emission;
};

// Appends one instance (its 32 floats: model and normal matrices, colour, emission) of a mesh, baked.
void bakeInstance(const float* instance, const ShapeMesh& mesh, std::vector<BakedVertex>& vertices,
                  std::vector<std::uint32_t>& indices) {
    const Mat4 model = glm::make_mat4(instance);
    const glm::mat3 normal = glm::make_mat3(instance + 16);
    const Vec4 color = glm::make_vec4(instance + 25);
    const Vec3 emission = glm::make_vec3(instance + 29);
    const auto base = static_cast<std::uint32_t>(vertices.size());
    for (const MeshVertex& v : mesh.vertices)
        vertices.push_back({Vec3{model * Vec4{v.position, 1.0f}}, normal * v.normal, color, emission});
    for (const std::uint16_t k : mesh.indices) indices.push_back(base + k);
}

bool sameMesh(const ShapeMesh& a, const ShapeMesh& b) {
    return a.indices == b.indices && a.vertices.size() == b.vertices.size() &&
           std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(MeshVertex)) == 0;
}

// A vertex array of baked vertices from `vertices`, indexed by `indices`.
unsigned bakedVertexArray(unsigned vertices, unsigned indices) {
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vertices);
    const auto stride = static_cast<GLsizei>(sizeof(BakedVertex));
    const auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(BakedVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(BakedVertex, normal)));
    glEnableVertexAttribArray(9);
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(BakedVertex, color)));
    glEnableVertexAttribArray(10);
    glVertexAttribPointer(10, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(BakedVertex, emission)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return vao;
}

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

Mat4 viewProjection(const Camera& camera, float aspect, float farLimit) {
    const GameObject& o = camera.gameObject();
    // Position and rotation only: a scaled camera object must not skew the view.
    const Mat4 world = glm::translate(Mat4{1.0f}, o.position()) * glm::mat4_cast(o.rotation());
    const float nearClip = std::max(camera.nearClip, 0.01f);
    float farClip = camera.farClip;
    if (farLimit > 0.0f) farClip = std::min(farClip, farLimit);
    farClip = std::max(farClip, nearClip + 0.01f);
    const float fov = std::clamp(camera.fieldOfView, 1.0f, 179.0f);
    return glm::perspectiveLH_NO(glm::radians(fov), aspect > 0 ? aspect : 1.0f, nearClip, farClip) *
           glm::inverse(world);
}

MeshDrawer::~MeshDrawer() {
    if (mesh_.program) glDeleteProgram(mesh_.program);
    if (shadeProgram_) glDeleteProgram(shadeProgram_);
    if (cornerProgram_) glDeleteProgram(cornerProgram_);
    if (depthProgram_) glDeleteProgram(depthProgram_);
    GLuint buffers[] = {vertexBuffer_,   indexBuffer_,      staticBuffer_,   dynamicBuffer_,
                        particleBuffer_, bakedVertices_,    bakedIndices_,   streamVertices_,
                        streamIndices_,  particleVertices_, particleIndices_};
    glDeleteBuffers(11, buffers);
    GLuint vaos[] = {vao_, bakedVao_, streamVao_, particleVao_};
    glDeleteVertexArrays(4, vaos);
    GLuint framebuffers[] = {shadowFramebuffer_, cornerFramebuffer_};
    glDeleteFramebuffers(2, framebuffers);
    GLuint textures[] = {shadowTexture_, cornerTexture_};
    glDeleteTextures(2, textures);
    if (gridVao_) glDeleteVertexArrays(1, &gridVao_);
    glDeleteBuffers(1, &gridIndices_);
}

bool MeshDrawer::init() {
    const std::string head = "#version 300 es\n";
    MeshProgram& p = mesh_;
    p.program = buildProgram("mesh", (head + kVertexBody).c_str(), (head + kFragmentBody).c_str());
    if (!p.program) return false;
    p.viewProj = glGetUniformLocation(p.program, "uViewProj");
    p.light = glGetUniformLocation(p.program, "uToLight");
    p.sun = glGetUniformLocation(p.program, "uSun");
    p.ambientSky = glGetUniformLocation(p.program, "uAmbientSky");
    p.ambientGround = glGetUniformLocation(p.program, "uAmbientGround");
    p.fog = glGetUniformLocation(p.program, "uFog");
    p.eye = glGetUniformLocation(p.program, "uEye");
    p.fogRange = glGetUniformLocation(p.program, "uFogRange");
    p.glow = glGetUniformLocation(p.program, "uGlow");
    shadeProgram_ = buildProgram("shadow grid", kShadeVertex, kShadeFragment);
    if (!shadeProgram_) return false;
    shade_.viewProj = glGetUniformLocation(shadeProgram_, "uViewProj");
    shade_.square = glGetUniformLocation(shadeProgram_, "uSquare");
    shade_.corners = glGetUniformLocation(shadeProgram_, "uCorners");
    shade_.cells = glGetUniformLocation(shadeProgram_, "uCells");
    shade_.rect = glGetUniformLocation(shadeProgram_, "uRect");
    cornerProgram_ = buildProgram("shadow corners", kCornerVertex, kCornerFragment);
    if (!cornerProgram_) return false;
    corner_.shadowMatrix = glGetUniformLocation(cornerProgram_, "uShadowMatrix");
    corner_.square = glGetUniformLocation(cornerProgram_, "uSquare");
    corner_.shadowMap = glGetUniformLocation(cornerProgram_, "uShadowMap");
    corner_.dim = glGetUniformLocation(cornerProgram_, "uDim");
    corner_.cells = glGetUniformLocation(cornerProgram_, "uCells");
    depthProgram_ = buildProgram("shadow depth", kDepthVertex, kDepthFragment);
    if (!depthProgram_) return false;
    depthViewProj_ = glGetUniformLocation(depthProgram_, "uViewProj");

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glGenBuffers(1, &staticBuffer_);
    glGenBuffers(1, &dynamicBuffer_);
    glGenBuffers(1, &particleBuffer_);

    // The baked scenery: everything per vertex; the instance attributes left off read the constant
    // identity matrices draw() sets.
    glGenBuffers(1, &bakedVertices_);
    glGenBuffers(1, &bakedIndices_);
    bakedVao_ = bakedVertexArray(bakedVertices_, bakedIndices_);
    glGenBuffers(1, &streamVertices_);
    glGenBuffers(1, &streamIndices_);
    streamVao_ = bakedVertexArray(streamVertices_, streamIndices_);
    glGenBuffers(1, &particleVertices_);
    glGenBuffers(1, &particleIndices_);
    particleVao_ = bakedVertexArray(particleVertices_, particleIndices_);
    return true;
}

void MeshDrawer::setBakedScenery(bool on) {
    if (bake_ == on) return;
    bake_ = on;
    staticDirty_ = true;
}

bool MeshDrawer::ensureShadowMap() {
    if (shadowFramebuffer_) return shadowReady_;
    glGenTextures(1, &shadowTexture_);
    glGenFramebuffers(1, &shadowFramebuffer_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    PassFences::endPass();
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    shadowReady_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindTexture(GL_TEXTURE_2D, 0);

    // One pixel a cell of the grid, worked out after each map and read by the grid's vertices.
    glGenTextures(1, &cornerTexture_);
    glBindTexture(GL_TEXTURE_2D, cornerTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kShadeGrid, kShadeGrid, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &cornerFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, cornerFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, cornerTexture_, 0);
    shadowReady_ = shadowReady_ && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The corner pass and the grid make their vertices from their numbers alone; the grid's indices
    // join each cell's four into two triangles, (0,0) (0,1) (1,0) and (1,0) (0,1) (1,1).
    std::vector<std::uint16_t> indices;
    indices.reserve(6 * kShadeGrid * kShadeGrid);
    for (int cell = 0; cell < kShadeGrid * kShadeGrid; ++cell)
        for (int k : {0, 2, 1, 1, 2, 3}) indices.push_back(static_cast<std::uint16_t>(4 * cell + k));
    glGenVertexArrays(1, &gridVao_);
    glGenBuffers(1, &gridIndices_);
    glBindVertexArray(gridVao_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gridIndices_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                 indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    return shadowReady_;
}

std::vector<ShapeMesh> MeshDrawer::buildShapes() {
    std::vector<ShapeMesh> shapes;
    for (int s = 0; s < kShapeCount; ++s)
        for (int d = 0; d < kDetailLevels; ++d) shapes.push_back(buildShape(static_cast<MeshShape>(s), d));
    return shapes;
}

void MeshDrawer::uploadShapes(const std::vector<ShapeMesh>& shapes) {
    if (shapes.size() != static_cast<std::size_t>(kShapeCount * kDetailLevels)) return;
    shapeMeshes_ = shapes;
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;
    for (std::size_t s = 0; s < shapes.size(); ++s) {
        const ShapeMesh& mesh = shapes[s];
        const auto base = static_cast<std::uint16_t>(vertices.size());
        shapes_[s / kDetailLevels][s % kDetailLevels] = {static_cast<int>(indices.size()),
                                                         static_cast<int>(mesh.indices.size())};
        vertices.insert(vertices.end(), mesh.vertices.begin(), mesh.vertices.end());
        for (std::uint16_t i : mesh.indices) indices.push_back(static_cast<std::uint16_t>(base + i));
    }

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
    for (GLuint a = 2; a <= 10; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    shapesReady_ = true;
}

namespace {

constexpr unsigned kMapOnly = 1;
constexpr unsigned kAdditive = 2;
constexpr unsigned kCastsShadow = 4;

// Works out a renderer's matrices and colours into its cache; says whether it draws at all.
void refresh(const MeshRenderer& r, MeshDrawCache& c, const Material* material, unsigned flags) {
    const Color color = material ? material->color() : colors::white;
    const Color emission = material ? material->getColor("_EmissionColor") : colors::black;
    const Mat4 model = r.gameObject().localToWorld() * glm::scale(Mat4{1.0f}, r.size);
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3{model}));
    std::memcpy(c.instance, glm::value_ptr(model), 16 * sizeof(float));
    std::memcpy(c.instance + 16, glm::value_ptr(normal), 9 * sizeof(float));
    std::memcpy(c.instance + 25, glm::value_ptr(color), 4 * sizeof(float));
    std::memcpy(c.instance + 29, glm::value_ptr(emission), 3 * sizeof(float));
    c.centre = Vec3{model[3]};
    c.top = c.centre.y + 0.5f * (std::abs(model[0].y) + std::abs(model[1].y) + std::abs(model[2].y));
    const float ax = glm::length(Vec3{model[0]}), ay = glm::length(Vec3{model[1]}),
                az = glm::length(Vec3{model[2]});
    c.radius = 0.5f * std::sqrt(ax * ax + ay * ay + az * az);
    // Round shapes turn about their y axis; a sphere is round every way; a rounded box is round at its
    // corners, a fifth of its section.
    switch (r.shape) {
        case MeshShape::Sphere:
        case MeshShape::Dome:
            c.round = 0.5f * std::max({ax, ay, az});
            break;
        case MeshShape::Capsule:
        case MeshShape::Cylinder:
        case MeshShape::Disc:
            c.round = 0.5f * std::max(ax, az);
            break;
        case MeshShape::RoundedBox:
            c.round = 0.2f * std::max(ax, ay);
            break;
        default:
            c.round = 0.0f;
    }
    c.poseAt = GameObject::transformSerial();
    c.material = material;
    c.materialSerial = material ? material->serial() : 0;
    c.shape = r.shape;
    c.size = r.size;
    c.flags = flags;
    c.hidden = color.a <= 0.0f && emission.r + emission.g + emission.b <= 0.0f;
}

bool sphereVisible(const std::array<Plane, 6>& planes, Vec3 centre, float radius) {
    for (const Plane& p : planes)
        if (glm::dot(p.n, centre) + p.d < -radius) return false;
    return true;
}

bool boxVisible(const std::array<Plane, 6>& planes, Vec3 low, Vec3 high) {
    for (const Plane& p : planes) {
        const Vec3 far{p.n.x >= 0 ? high.x : low.x, p.n.y >= 0 ? high.y : low.y, p.n.z >= 0 ? high.z : low.z};
        if (glm::dot(p.n, far) + p.d < 0.0f) return false;
    }
    return true;
}

float distanceToBox(Vec3 p, Vec3 low, Vec3 high) {
    return glm::length(glm::max(glm::max(low - p, p - high), Vec3{0.0f}));
}

}  // namespace

// Brings a renderer's cache up to date; says whether anything changed.
bool MeshDrawer::update(const MeshRenderer& r) {
    MeshDrawCache& c = r.drawCache;
    const Material* material = r.materials.empty() ? nullptr : r.materials.front().get();
    const unsigned flags =
        (r.mapOnly ? kMapOnly : 0u) | (r.additive ? kAdditive : 0u) | (r.castsShadow ? kCastsShadow : 0u);
    if (c.poseAt != 0 && c.material == material && (!material || c.materialSerial == material->serial()) &&
        c.shape == r.shape && c.size == r.size && c.flags == flags &&
        r.gameObject().poseUnchangedSince(c.poseAt))
        return false;
    refresh(r, c, material, flags);
    c.changedFrame = frame_;
    return true;
}

MeshDrawer::Item MeshDrawer::itemOf(const MeshRenderer& r) const {
    const MeshDrawCache& c = r.drawCache;
    return {&c,
            r.enlistOrder(),
            shapeIndex(c.shape),
            glm::determinant(glm::mat3{glm::make_mat4(c.instance)}) < 0.0f,
            c.instance[28] < 0.999f,
            (c.flags & kAdditive) != 0,
            (c.flags & kMapOnly) != 0,
            (c.flags & kCastsShadow) != 0 && c.top > kLowestCaster};
}

bool MeshDrawer::settled(const Item& item) const {
    return !item.transparent && !item.additive && !item.mapOnly &&
           frame_ - item.cache->changedFrame >= kSettleFrames;
}

// Notes where a camera stands as it draws; one that stood far from where it last drew (a view switch,
// a restart) or that is new has jumped.
void MeshDrawer::noteEye(const Camera& camera, Vec3 eye, float reach) {
    for (EyeView& e : eyes_)
        if (e.camera == &camera) {
            if (glm::distance(e.eye, eye) > kJump) jumped_ = true;
            e = {&camera, eye, reach, frame_};
            return;
        }
    eyes_.push_back({&camera, eye, reach, frame_});
    jumped_ = true;
}

// Whether a camera jumped since the last frame; forgets the cameras that stopped drawing.
bool MeshDrawer::camerasJumped() {
    std::erase_if(eyes_, [&](const EyeView& e) { return e.frame + kEyeFrames < frame_; });
    const bool jumped = jumped_;
    jumped_ = false;
    return jumped;
}

void MeshDrawer::gather(const Engine& engine) {
    ++frame_;
    look_ = sceneLighting(engine);
    gatherParticles(engine);

    bool rescan = staticDirty_ || engine_ != &engine || enlistSerial_ != MeshRenderer::enlistSerial();
    if (!rescan) {
        // The usual frame: the moving and the hidden renderers, and of the still scenery the cells seen
        // lately plus a slice of the rest (what stands off screen is looked at every few frames).
        // Far beyond every camera's reach, what stood still for a while is looked at even less often;
        // after a camera jumps, everything is looked at again.
        const bool jumped = camerasJumped();

        auto beyondReach = [&](Vec3 low, Vec3 high) {
            for (const EyeView& e : eyes_)
                if (distanceToBox(e.eye, low, high) < e.reach + kFarMargin) return false;
            return !eyes_.empty();
        };
        dynamic_.clear();
        for (std::size_t k = 0; k < dynamicRenderers_.size(); ++k) {
            const MeshRenderer* r = dynamicRenderers_[k];
            MeshDrawCache& c = r->drawCache;
            if (c.dormant && !jumped && k % kFarSlices != frame_ % kFarSlices) continue;
            update(*r);
            const Item item = itemOf(*r);
            if (!c.hidden && settled(item)) rescan = true;
            // Out of every camera's reach it draws nothing: left out until it changes or comes near.
            c.dormant = frame_ - c.changedFrame >= kSettleFrames &&
                        beyondReach(c.centre - Vec3{c.radius}, c.centre + Vec3{c.radius});
            if (!c.hidden && !c.dormant) dynamic_.push_back(item);
        }
        for (std::size_t k = 0; k < cells_.size() && !rescan; ++k) {
            const Cell& cell = cells_[k];
            if (cell.seen + 2 < frame_ && !jumped &&
                (k % kSlices != frame_ % kSlices ||
                 (k % kFarSlices != frame_ % kFarSlices && beyondReach(cell.low, cell.high))))
                continue;
            for (int i = cell.first; i < cell.first + cell.count; ++i)
                if (update(*staticRenderers_[static_cast<std::size_t>(i)])) rescan = true;
        }
    }
    if (!rescan) return;

    engine_ = &engine;
    enlistSerial_ = MeshRenderer::enlistSerial();
    dynamic_.clear();
    dynamicRenderers_.clear();
    std::vector<std::pair<Item, const MeshRenderer*>> still;
    still.reserve(staticRenderers_.size() + 16);
    bool changed = staticDirty_;
    for (const MeshRenderer* r : MeshRenderer::enlisted()) {
        if (&r->gameObject().engine() != &engine) continue;
        update(*r);
        MeshDrawCache& c = r->drawCache;
        bool keep = false;
        if (!c.hidden) {
            const Item item = itemOf(*r);
            keep = settled(item);
            if (keep)
                still.push_back({item, r});
            else
                dynamic_.push_back(item);
        }
        if (!keep) dynamicRenderers_.push_back(r);
        if (keep != c.inStatic) {
            c.inStatic = keep;
            changed = true;
        }
    }
    if (still.size() != staticRenderers_.size()) changed = true;
    if (changed) rebuildStatic(still);
}

void MeshDrawer::gatherParticles(const Engine& engine) {
    particleRuns_.clear();
    particleStaging_.clear();
    for (const ParticleRenderer* r : ParticleRenderer::enlisted()) {
        if (&r->gameObject().engine() != &engine || r->particles.empty()) continue;
        const Mat4 frame = r->gameObject().localToWorld();
        ParticleRun run{Vec3{1e30f},
                        Vec3{-1e30f},
                        shapeIndex(r->shape),
                        glm::determinant(glm::mat3{frame}) < 0.0f,
                        particleStaging_.size() / kFloats,
                        r->particles.size()};
        for (const ParticleRenderer::Particle& p : r->particles) {
            const Mat4 model = frame * glm::translate(Mat4{1.0f}, p.position) * glm::mat4_cast(p.rotation) *
                               glm::scale(Mat4{1.0f}, p.size);
            const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3{model}));
            float instance[kFloats] = {};
            std::memcpy(instance, glm::value_ptr(model), 16 * sizeof(float));
            std::memcpy(instance + 16, glm::value_ptr(normal), 9 * sizeof(float));
            std::memcpy(instance + 25, glm::value_ptr(p.color), 4 * sizeof(float));
            std::memcpy(instance + 29, glm::value_ptr(p.glow), 3 * sizeof(float));
            particleStaging_.insert(particleStaging_.end(), instance, instance + kFloats);
            const Vec3 at{model[3]};
            const float reach = 0.5f * (glm::length(Vec3{model[0]}) + glm::length(Vec3{model[1]}) +
                                        glm::length(Vec3{model[2]}));
            run.low = glm::min(run.low, at - Vec3{reach});
            run.high = glm::max(run.high, at + Vec3{reach});
        }
        particleRuns_.push_back(run);
    }
    if (particleStaging_.empty()) return;
    if (bake_ && !shapeMeshes_.empty()) {
        std::vector<BakedVertex> vertices;
        std::vector<std::uint32_t> indices;
        for (ParticleRun& run : particleRuns_) {
            run.bakedFirst = indices.size();
            const ShapeMesh& mesh = shapeMeshes_[static_cast<std::size_t>(run.shape) * kDetailLevels];
            for (std::size_t i = run.first; i < run.first + run.count; ++i)
                bakeInstance(particleStaging_.data() + i * kFloats, mesh, vertices, indices);
            run.bakedCount = indices.size() - run.bakedFirst;
        }
        glBindBuffer(GL_ARRAY_BUFFER, particleVertices_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(BakedVertex)),
                     vertices.data(), GL_STREAM_DRAW);
        GLint previous = 0;
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previous);
        glBindVertexArray(particleVao_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STREAM_DRAW);
        glBindVertexArray(static_cast<GLuint>(previous));
        stats_.dynamicUploadBytes += static_cast<long long>(vertices.size() * sizeof(BakedVertex) +
                                                            indices.size() * sizeof(std::uint32_t));
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    const std::size_t bytes = particleStaging_.size() * sizeof(float);
    if (bytes > particleCapacity_) particleCapacity_ = std::max(bytes, particleCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleCapacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), particleStaging_.data());
    stats_.dynamicUploadBytes += static_cast<long long>(bytes);
}

void MeshDrawer::rebuildStatic(std::vector<std::pair<Item, const MeshRenderer*>>& items) {
    auto cellOf = [](const Item& i) {
        return std::pair<int, int>{static_cast<int>(std::floor(i.cache->centre.x / kCellSize)),
                                   static_cast<int>(std::floor(i.cache->centre.z / kCellSize))};
    };
    std::sort(items.begin(), items.end(), [&](const auto& pa, const auto& pb) {
        const Item& a = pa.first;
        const Item& b = pb.first;
        if (a.shape != b.shape) return a.shape < b.shape;
        if (a.mirrored != b.mirrored) return a.mirrored < b.mirrored;
        if (a.castsShadow != b.castsShadow) return a.castsShadow > b.castsShadow;
        const auto ca = cellOf(a), cb = cellOf(b);
        if (ca != cb) return ca < cb;
        return a.order < b.order;
    });
    cells_.clear();
    staging_.clear();
    staging_.reserve(items.size() * kFloats);
    staticRenderers_.clear();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i].first;
        staticRenderers_.push_back(items[i].second);
        const MeshDrawCache& c = *item.cache;
        staging_.insert(staging_.end(), c.instance, c.instance + kFloats);
        const Vec3 low = c.centre - Vec3{c.radius}, high = c.centre + Vec3{c.radius};
        const Item* previous = i > 0 ? &items[i - 1].first : nullptr;
        if (previous && previous->shape == item.shape && previous->mirrored == item.mirrored &&
            previous->castsShadow == item.castsShadow && cellOf(*previous) == cellOf(item)) {
            Cell& cell = cells_.back();
            cell.low = glm::min(cell.low, low);
            cell.high = glm::max(cell.high, high);
            cell.round = std::max(cell.round, c.round);
            ++cell.count;
        } else {
            cells_.push_back({low, high, c.round, item.shape, item.mirrored, item.castsShadow,
                              static_cast<int>(i), 1, frame_});
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, staticBuffer_);
    const auto bytes = static_cast<GLsizeiptr>(staging_.size() * sizeof(float));
    glBufferData(GL_ARRAY_BUFFER, bytes, staging_.empty() ? nullptr : staging_.data(), GL_STATIC_DRAW);
    stats_.staticUploadBytes += bytes;
    staticDirty_ = false;
    bakePending_ = bake_;
    if (bake_) {
        stillInstances_ = staging_;
        bakeAfter_ = frame_ + kBakeQuietFrames;
    }
}

// Each detail's cells one after another, so neighbouring cells of a shape draw as one range.
void MeshDrawer::bakeStatic() {
    bakePending_ = false;
    std::vector<BakedVertex> vertices;
    std::vector<std::uint32_t> indices;
    for (int d = 0; d < kDetailLevels; ++d) {
        const auto detail = static_cast<std::size_t>(d);
        for (Cell& cell : cells_) {
            cell.bakedFirst[detail] = 0;
            cell.bakedCount[detail] = 0;
            const auto shape = static_cast<std::size_t>(cell.shape);
            const Range& range = shapes_[shape][detail];
            if (range.indexCount > 3 * kBakeTriangles || shapeMeshes_.empty()) continue;
            // A detail no coarser than the one before draws that one's mesh.
            if (d > 0 &&
                sameMesh(shapeMeshes_[shape * kDetailLevels + detail],
                         shapeMeshes_[shape * kDetailLevels + detail - 1]) &&
                cell.bakedCount[detail - 1] > 0) {
                cell.bakedFirst[detail] = cell.bakedFirst[detail - 1];
                cell.bakedCount[detail] = cell.bakedCount[detail - 1];
                continue;
            }
            const ShapeMesh& mesh = shapeMeshes_[shape * kDetailLevels + detail];
            cell.bakedFirst[detail] = static_cast<int>(indices.size());
            for (int i = cell.first; i < cell.first + cell.count; ++i)
                bakeInstance(stillInstances_.data() + static_cast<std::size_t>(i) * kFloats, mesh, vertices,
                             indices);
            cell.bakedCount[detail] = static_cast<int>(indices.size()) - cell.bakedFirst[detail];
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, bakedVertices_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(BakedVertex)),
                 vertices.empty() ? nullptr : vertices.data(), GL_STATIC_DRAW);
    // The index buffer is the vertex array's own binding.
    GLint previous = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previous);
    glBindVertexArray(bakedVao_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.empty() ? nullptr : indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(static_cast<GLuint>(previous));
    stats_.staticUploadBytes += static_cast<long long>(vertices.size() * sizeof(BakedVertex) +
                                                       indices.size() * sizeof(std::uint32_t));
}

void MeshDrawer::drawBaked(bool mirrored, std::size_t first, std::size_t count) {
    glBindVertexArray(bakedVao_);
    glFrontFace(mirrored ? GL_CW : GL_CCW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(first * sizeof(std::uint32_t)));
    glBindVertexArray(vao_);
    ++stats_.drawCalls;
}

void MeshDrawer::uploadDynamic(const std::vector<const Item*>& items) {
    staging_.clear();
    for (const Item* i : items)
        staging_.insert(staging_.end(), i->cache->instance, i->cache->instance + kFloats);
    glBindBuffer(GL_ARRAY_BUFFER, dynamicBuffer_);
    const std::size_t bytes = staging_.size() * sizeof(float);
    if (bytes > dynamicCapacity_) dynamicCapacity_ = std::max(bytes, dynamicCapacity_ * 2);
    // A fresh store each time, so the driver need not wait for the frame still drawing from the last.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dynamicCapacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), staging_.data());
    stats_.dynamicUploadBytes += static_cast<long long>(bytes);
}

// One instanced draw of `count` instances from `first` on; the instance attributes point there because
// ES 3.0 has no base instance.
void MeshDrawer::drawRange(unsigned buffer, int shape, int detail, bool mirrored, std::size_t first,
                           std::size_t count) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glFrontFace(mirrored ? GL_CW : GL_CCW);
    const auto base = static_cast<std::uintptr_t>(first * kFloats * sizeof(float));
    auto at = [&](std::size_t floats) {
        return reinterpret_cast<const void*>(base + floats * sizeof(float));
    };
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, kInstanceStride, at(4 * c));
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttribPointer(6 + c, 3, GL_FLOAT, GL_FALSE, kInstanceStride, at(16 + 3 * c));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, kInstanceStride, at(25));
    glVertexAttribPointer(10, 3, GL_FLOAT, GL_FALSE, kInstanceStride, at(29));
    const Range& r = shapes_[static_cast<std::size_t>(shape)][static_cast<std::size_t>(detail)];
    glDrawElementsInstanced(GL_TRIANGLES, r.indexCount, GL_UNSIGNED_SHORT,
                            reinterpret_cast<const void*>(static_cast<std::uintptr_t>(r.firstIndex) * 2),
                            static_cast<GLsizei>(count));
    ++stats_.drawCalls;
}

// Draws consecutive items of one shape, winding and detail together.
void MeshDrawer::drawDynamic(const std::vector<const Item*>& items, std::size_t first, std::size_t last,
                             Vec3 eye, float focal, bool bake) {
    auto detailOf = [&](const Item* i) {
        if (focal <= 0.0f) return kDetailLevels - 1;
        const float distance = std::max(glm::distance(i->cache->centre, eye) - i->cache->radius, 0.05f);
        return detailFor(i->cache->shape, i->cache->round * focal / distance);
    };
    if (bake && bake_ && !shapeMeshes_.empty() && first < last) {
        // In their order (the see-through ones far to near), one draw for each run of one winding.
        std::vector<BakedVertex> vertices;
        std::vector<std::uint32_t> indices;
        std::vector<std::pair<std::size_t, bool>> runs;  // where each run starts, and its winding
        for (std::size_t k = first; k < last; ++k) {
            const Item& item = *items[k];
            if (runs.empty() || runs.back().second != item.mirrored)
                runs.push_back({indices.size(), item.mirrored});
            const auto mesh = static_cast<std::size_t>(item.shape) * kDetailLevels +
                              static_cast<std::size_t>(detailOf(&item));
            bakeInstance(item.cache->instance, shapeMeshes_[mesh], vertices, indices);
        }
        glBindBuffer(GL_ARRAY_BUFFER, streamVertices_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(BakedVertex)),
                     vertices.data(), GL_STREAM_DRAW);
        glBindVertexArray(streamVao_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STREAM_DRAW);
        stats_.dynamicUploadBytes += static_cast<long long>(vertices.size() * sizeof(BakedVertex) +
                                                            indices.size() * sizeof(std::uint32_t));
        for (std::size_t r = 0; r < runs.size(); ++r) {
            const std::size_t end = r + 1 < runs.size() ? runs[r + 1].first : indices.size();
            glFrontFace(runs[r].second ? GL_CW : GL_CCW);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(end - runs[r].first), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(runs[r].first * sizeof(std::uint32_t)));
            ++stats_.drawCalls;
        }
        glBindVertexArray(vao_);
        return;
    }
    std::size_t start = first;
    while (start < last) {
        const int detail = detailOf(items[start]);
        std::size_t end = start + 1;
        while (end < last && items[end]->shape == items[start]->shape &&
               items[end]->mirrored == items[start]->mirrored && detailOf(items[end]) == detail)
            ++end;
        drawRange(dynamicBuffer_, items[start]->shape, detail, items[start]->mirrored, start, end - start);
        start = end;
    }
}

// The sun's view of what casts shadows near the camera, drawn into the shadow map; returns the matrix
// from world to the map's texture coordinates and depth. The map covers a sphere around the nearest
// part of the view, so it keeps its size as the camera turns, and it moves in whole texels, so the
// shadows' edges do not crawl as the camera moves.
MeshDrawer::ShadowView MeshDrawer::drawShadowMap(const Camera& camera, float aspect) {
    const float reach = std::clamp(look_.shadowDistance, 5.0f, 300.0f);
    const GameObject& o = camera.gameObject();
    const Vec3 eye = o.position();
    const Vec3 forward = o.rotation() * kForward;
    const float fov = glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f));
    // The sphere around the view from the camera out to `reach`.
    const float halfHeight = std::tan(0.5f * fov) * reach;
    const float halfWidth = halfHeight * (aspect > 0.0f ? aspect : 1.0f);
    const float mid = 0.5f * reach;
    const Vec3 centre = eye + forward * mid;
    const float radius = std::sqrt(mid * mid + halfHeight * halfHeight + halfWidth * halfWidth);
    const Vec3 toSun = glm::length(look_.toSun) > 1e-4f ? glm::normalize(look_.toSun) : kToLight;
    const Vec3 up = std::abs(toSun.y) > 0.99f ? kForward : kUp;
    // What stands between the sun and the sphere casts too: the map reaches further towards the sun.
    const float back = 120.0f;
    Mat4 view = glm::lookAtLH(Vec3{0.0f}, -toSun, up);
    // Whole texels: the centre as seen from the sun, rounded.
    const float texel = 2.0f * radius / static_cast<float>(kShadowSize);
    Vec3 c = Vec3{view * Vec4{centre, 1.0f}};
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    const Mat4 projection = glm::orthoLH_NO(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                            c.z - radius - back, c.z + radius);
    const Mat4 lightViewProj = projection * view;
    const auto planes = frustumPlanes(lightViewProj);

    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    PassFences::endPass();
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glViewport(0, 0, kShadowSize, kShadowSize);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // The far sides go in the map, pushed a little further: lit faces never shade themselves.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(depthProgram_);
    glUniformMatrix4fv(depthViewProj_, 1, GL_FALSE, glm::value_ptr(lightViewProj));
    glBindVertexArray(vao_);

    std::vector<const Item*> casters;
    for (const Item& item : dynamic_)
        if (item.castsShadow && !item.transparent && !item.additive && !item.mapOnly &&
            sphereVisible(planes, item.cache->centre, item.cache->radius))
            casters.push_back(&item);
    std::stable_sort(casters.begin(), casters.end(), [](const Item* a, const Item* b) {
        return a->shape != b->shape ? a->shape < b->shape : a->mirrored < b->mirrored;
    });
    if (!casters.empty()) uploadDynamic(casters);
    // Round things are small in the map, whose texels are coarser than the screen's pixels: the coarse
    // meshes do.
    drawDynamic(casters, 0, casters.size(), eye, 0.0f);
    int first = 0, count = 0, shape = -1;
    bool mirrored = false;
    auto flush = [&] {
        if (count > 0)
            drawRange(staticBuffer_, shape, kDetailLevels - 1, mirrored, static_cast<std::size_t>(first),
                      static_cast<std::size_t>(count));
        count = 0;
    };
    for (Cell& cell : cells_) {
        if (!cell.castsShadow || !boxVisible(planes, cell.low, cell.high)) continue;
        // Its shadow may show: looked at for changes as what a camera sees.
        cell.seen = frame_;
        if (count > 0 && shape == cell.shape && mirrored == cell.mirrored && first + count == cell.first) {
            count += cell.count;
            continue;
        }
        flush();
        first = cell.first;
        count = cell.count;
        shape = cell.shape;
        mirrored = cell.mirrored;
    }
    flush();

    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    // From clip space (-1..1) to the map's texture coordinates and depth (0..1).
    const Mat4 bias = glm::translate(Mat4{1.0f}, Vec3{0.5f}) * glm::scale(Mat4{1.0f}, Vec3{0.5f});
    const ShadowView shadow{bias * lightViewProj, centre, radius, eye, forward};
    drawCorners(shadow);
    glBindVertexArray(0);
    PassFences::endPass();
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return shadow;
}

// The share of light each corner of the grid keeps, worked out once a map into the corner texture:
// all the street's shading draws from it until the next map.
void MeshDrawer::drawCorners(const ShadowView& shadow) {
    PassFences::endPass();
    glBindFramebuffer(GL_FRAMEBUFFER, cornerFramebuffer_);
    glViewport(0, 0, kShadeGrid, kShadeGrid);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glUseProgram(cornerProgram_);
    glUniformMatrix4fv(corner_.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadow.matrix));
    glUniform4f(corner_.square, shadow.centre.x, shadow.centre.z, 2.0f * shadow.radius, look_.shadowHeight);
    glUniform1f(corner_.dim, shadeDim());
    glUniform1f(corner_.cells, static_cast<float>(kShadeGrid));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glUniform1i(corner_.shadowMap, 0);
    glBindVertexArray(gridVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glBindTexture(GL_TEXTURE_2D, 0);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glBindVertexArray(vao_);
}

// The share of the ground's light that comes from the sun, times the scene's strength: what a full
// shadow takes away.
float MeshDrawer::shadeDim() const {
    const auto luminance = [](Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; };
    const Vec3 toSun = glm::length(look_.toSun) > 1e-4f ? glm::normalize(look_.toSun) : kToLight;
    const float sun = look_.sunStrength * luminance(look_.sun) * std::max(toSun.y, 0.0f);
    const float ambient = luminance(look_.ambientSky);
    return std::clamp(look_.shadowStrength, 0.0f, 1.0f) * sun / std::max(sun + ambient, 1e-4f);
}

// A map drawn the frame before still serves while the camera has moved less than a small share of
// the map's reach and turned less than a few degrees; the street barely changes in one frame.
bool MeshDrawer::shadowStillFits(const Camera& camera) const {
    if (!lastShadow_ || frame_ < lastShadowFrame_ || frame_ - lastShadowFrame_ >= kShadowEvery) return false;
    const GameObject& o = camera.gameObject();
    const Vec3 moved = o.position() - lastShadow_->eye;
    const float step = 0.05f * lastShadow_->radius;
    return glm::dot(moved, moved) < step * step &&
           glm::dot(o.rotation() * kForward, lastShadow_->forward) > 0.995f;
}

// The cells of the grid the view can see at the street's height: the bounding square of where the view's
// frustum meets that level, in cells, as first x, first z, cells a row and rows; none when it misses.
std::array<int, 4> MeshDrawer::shadeRect(const Mat4& viewProj, const ShadowView& shadow) const {
    const Mat4 toWorld = glm::inverse(viewProj);
    std::array<Vec3, 8> corners;
    for (int i = 0; i < 8; ++i) {
        const Vec4 w = toWorld * Vec4{i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f, 1.0f};
        corners[static_cast<std::size_t>(i)] = Vec3{w} / w.w;
    }
    const float h = look_.shadowHeight;
    float lowX = 1e30f, highX = -1e30f, lowZ = 1e30f, highZ = -1e30f;
    // The twelve edges: corners that differ in one of the three signs.
    for (int a = 0; a < 8; ++a)
        for (int bit : {1, 2, 4}) {
            if (a & bit) continue;
            const Vec3 p = corners[static_cast<std::size_t>(a)],
                       q = corners[static_cast<std::size_t>(a | bit)];
            if ((p.y - h) * (q.y - h) > 0.0f) continue;
            const float t = std::abs(q.y - p.y) > 1e-6f ? (h - p.y) / (q.y - p.y) : 0.0f;
            const Vec3 at = p + (q - p) * std::clamp(t, 0.0f, 1.0f);
            lowX = std::min(lowX, at.x), highX = std::max(highX, at.x);
            lowZ = std::min(lowZ, at.z), highZ = std::max(highZ, at.z);
        }
    const float cells = static_cast<float>(kShadeGrid), side = 2.0f * shadow.radius;
    const auto cellOf = [&](float v, float centre) {
        return static_cast<int>(std::floor(std::clamp((v - centre) / side + 0.5f, -0.01f, 1.01f) * cells));
    };
    const int x0 = std::max(cellOf(lowX, shadow.centre.x), 0),
              x1 = std::min(cellOf(highX, shadow.centre.x), kShadeGrid - 1);
    const int z0 = std::max(cellOf(lowZ, shadow.centre.z), 0),
              z1 = std::min(cellOf(highZ, shadow.centre.z), kShadeGrid - 1);
    if (lowX > highX || x0 > x1 || z0 > z1) return {0, 0, 0, 0};
    return {x0, z0, x1 - x0 + 1, z1 - z0 + 1};
}

void MeshDrawer::drawShade(const Mat4& viewProj, const ShadowView& shadow) {
    const auto [x0, z0, across, rows] = shadeRect(viewProj, shadow);
    if (across == 0 || rows == 0) return;
    glUseProgram(shadeProgram_);
    glUniformMatrix4fv(shade_.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform4f(shade_.square, shadow.centre.x, shadow.centre.z, 2.0f * shadow.radius, look_.shadowHeight);
    glUniform1f(shade_.cells, static_cast<float>(kShadeGrid));
    glUniform3i(shade_.rect, x0, z0, across);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, cornerTexture_);
    glUniform1i(shade_.corners, 0);
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Multiplies what is drawn; the alpha channel stays as it is.
    glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ZERO, GL_ONE);
    glBindVertexArray(gridVao_);
    glDrawElements(GL_TRIANGLES, 6 * across * rows, GL_UNSIGNED_SHORT, nullptr);
    ++stats_.drawCalls;
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(vao_);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glUseProgram(mesh_.program);
}

void MeshDrawer::draw(const Camera& camera, Viewport viewport, float aspect, bool fog, bool onCanvas) {
    if (!shapesReady_) uploadShapes(buildShapes());
    if (bakePending_ && frame_ >= bakeAfter_) bakeStatic();
    // Beyond the fog's end nothing shows but fog: the far plane stops there.
    const Mat4 vp = viewProjection(camera, aspect, fog ? look_.fogEnd : 0.0f);
    const auto planes = frustumPlanes(vp);
    const Vec3 eye = camera.gameObject().position();
    noteEye(camera, eye, fog ? look_.fogEnd : camera.farClip);
    // Pixels a metre spans at a metre's distance, for the level of detail.
    const float focal = static_cast<float>(viewport.height) /
                        (2.0f * std::tan(0.5f * glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f))));

    std::vector<const Item*> visible;
    visible.reserve(dynamic_.size());
    for (const Item& item : dynamic_) {
        if (item.mapOnly && !onCanvas) continue;
        if (sphereVisible(planes, item.cache->centre, item.cache->radius))
            visible.push_back(&item);
        else
            ++stats_.culled;
    }
    stats_.drawn += static_cast<int>(visible.size());
    // Opaque by shape; see-through from far to near so each blends over what is behind it; glows last.
    auto split = std::stable_partition(visible.begin(), visible.end(),
                                       [](const Item* i) { return !i->transparent && !i->additive; });
    auto glows = std::stable_partition(split, visible.end(), [](const Item* i) { return !i->additive; });
    std::stable_sort(visible.begin(), split, [](const Item* a, const Item* b) {
        return a->shape != b->shape ? a->shape < b->shape : a->mirrored < b->mirrored;
    });
    std::sort(split, glows, [&](const Item* a, const Item* b) {
        const Vec3 da = a->cache->centre - eye, db = b->cache->centre - eye;
        return glm::dot(da, da) > glm::dot(db, db);
    });

    // The sun's shadows, for the scene's own view only (not the map), when the scene has them.
    const bool shadows =
        fog && !onCanvas && look_.shadows && look_.shadowStrength > 0.0f && ensureShadowMap();
    ShadowView shadow;
    if (shadows) {
        if (!shadowStillFits(camera)) {
            lastShadow_ = drawShadowMap(camera, aspect);
            lastShadowFrame_ = frame_;
        }
        shadow = *lastShadow_;
    }

    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    const MeshProgram& prog = mesh_;
    glUseProgram(prog.program);
    glUniformMatrix4fv(prog.viewProj, 1, GL_FALSE, glm::value_ptr(vp));
    const Vec3 toLight = glm::length(look_.toSun) > 1e-4f ? glm::normalize(look_.toSun) : kToLight;
    glUniform3fv(prog.light, 1, glm::value_ptr(toLight));
    const auto rgb = [](Color c) { return Vec3{c.r, c.g, c.b}; };
    const Vec3 sunLight = rgb(look_.sun) * look_.sunStrength;
    const Vec3 ambientSky = rgb(look_.ambientSky);
    const Vec3 ambientGround = rgb(look_.ambientGround);
    const Vec3 fogColor = rgb(look_.fog);
    glUniform3fv(prog.sun, 1, glm::value_ptr(sunLight));
    glUniform3fv(prog.ambientSky, 1, glm::value_ptr(ambientSky));
    glUniform3fv(prog.ambientGround, 1, glm::value_ptr(ambientGround));
    glUniform3fv(prog.fog, 1, glm::value_ptr(fogColor));
    glUniform3fv(prog.eye, 1, glm::value_ptr(eye));
    // The map inset looks down from high above: no fog there.
    glUniform2f(prog.fogRange, fog ? look_.fogStart : 1e6f, fog ? look_.fogEnd : 2e6f);
    glUniform1f(prog.glow, 0.0f);
    glBindVertexArray(vao_);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);

    // The moving objects first: they stand nearest (the vehicle), so the scenery behind them is hidden
    // before it is shaded.
    if (bake_) {
        // What the baked vertices leave off: their model and normal matrices are the identity.
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttrib4f(2 + c, c == 0 ? 1.0f : 0.0f, c == 1 ? 1.0f : 0.0f, c == 2 ? 1.0f : 0.0f,
                             c == 3 ? 1.0f : 0.0f);
        for (GLuint c = 0; c < 3; ++c)
            glVertexAttrib3f(6 + c, c == 0 ? 1.0f : 0.0f, c == 1 ? 1.0f : 0.0f, c == 2 ? 1.0f : 0.0f);
    }
    if (!visible.empty()) uploadDynamic(visible);
    const auto opaqueCount = static_cast<std::size_t>(split - visible.begin());
    drawDynamic(visible, 0, opaqueCount, eye, focal, true);
    // Falling snow and leaves: each particle renderer in one draw.
    for (const ParticleRun& run : particleRuns_) {
        if (!boxVisible(planes, run.low, run.high)) {
            ++stats_.culled;
            continue;
        }
        ++stats_.drawn;
        if (run.bakedCount > 0) {
            glBindVertexArray(particleVao_);
            glFrontFace(run.mirrored ? GL_CW : GL_CCW);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.bakedCount), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(run.bakedFirst * sizeof(std::uint32_t)));
            glBindVertexArray(vao_);
            ++stats_.drawCalls;
            continue;
        }
        drawRange(particleBuffer_, run.shape, 0, run.mirrored, run.first, run.count);
    }

    // The still scenery, cell by cell; neighbouring visible cells of a shape draw as one.
    struct Pending {
        int shape = -1;
        int detail = 0;
        bool mirrored = false;
        bool baked = false;  // then first and count are of the baked indices
        int first = 0;
        int count = 0;
    } run;
    auto flush = [&] {
        if (run.count > 0 && run.baked)
            drawBaked(run.mirrored, static_cast<std::size_t>(run.first), static_cast<std::size_t>(run.count));
        else if (run.count > 0)
            drawRange(staticBuffer_, run.shape, run.detail, run.mirrored, static_cast<std::size_t>(run.first),
                      static_cast<std::size_t>(run.count));
        run.count = 0;
    };
    for (Cell& cell : cells_) {
        if (!boxVisible(planes, cell.low, cell.high)) {
            stats_.culled += cell.count;
            continue;
        }
        cell.seen = frame_;
        stats_.drawn += cell.count;
        const int detail =
            detailFor(static_cast<MeshShape>(cell.shape),
                      cell.round * focal / std::max(distanceToBox(eye, cell.low, cell.high), 0.05f));
        const auto d = static_cast<std::size_t>(detail);
        const bool baked = cell.bakedCount[d] > 0;
        const int first = baked ? cell.bakedFirst[d] : cell.first;
        const int count = baked ? cell.bakedCount[d] : cell.count;
        if (run.count > 0 && run.baked == baked && (baked || run.shape == cell.shape) &&
            run.mirrored == cell.mirrored && (baked || run.detail == detail) &&
            run.first + run.count == first) {
            run.count += count;
            continue;
        }
        flush();
        run = {cell.shape, detail, cell.mirrored, baked, first, count};
    }
    flush();
    if (shadows) drawShade(vp, shadow);

    const auto glowStart = static_cast<std::size_t>(glows - visible.begin());
    if (opaqueCount < glowStart) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        drawDynamic(visible, opaqueCount, glowStart, eye, focal, true);
    }
    if (glowStart < visible.size()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        glDepthMask(GL_FALSE);
        glUniform1f(prog.glow, 1.0f);
        drawDynamic(visible, glowStart, visible.size(), eye, focal);
        glUniform1f(prog.glow, 0.0f);
    }
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CCW);
}

}  // namespace kb::render
