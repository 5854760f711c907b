/*
 * Fills the pixels the scene left empty with a gradient from horizon to zenith and a glow towards
 * the sun. init() builds the shader and a fixed grid in clip space once; draw() supplies the
 * matrix that turns each grid corner into a view direction, and the vertex shader colours it.
 * clearColor() is the other half: rows of the grid that lie wholly below the horizon are skipped
 * because the view was already cleared to that colour. Both methods test for the program and the
 * gradient, so they switch to the plain sky together.
 */
#include "platform/render/sky_drawer.hpp"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/media/render_model.hpp"
#include "platform/render/gl_program.hpp"
#include "platform/render/mesh_drawer.hpp"

namespace kb::render {
namespace {

// The exponent 0.6 brings the zenith colour in early: at dir.y 0.5 the mix is already about 0.66.
// The power of 24 keeps the glow narrow: about 0.69 of its peak 10 degrees from the sun, about
// 0.03 at 30 degrees. Position z and w are both 1, which puts every vertex exactly on the far
// plane.
const char* kSkyVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;  // the view's corners -1..1
uniform mat4 uInverseView;  // from the view's clip space to directions around the eye
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec3 uToSun;
uniform vec3 uSun;
out vec3 vColor;
void main() {
    vec4 far = uInverseView * vec4(aCorner, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w);
    float up = pow(clamp(dir.y, 0.0, 1.0), 0.6);
    float glow = pow(max(dot(dir, uToSun), 0.0), 24.0);
    vColor = mix(uHorizon, uZenith, up) + uSun * glow;
    gl_Position = vec4(aCorner, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 300 es
precision mediump float;
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

}  // namespace

// Needs the GL context still current. Buffer names still 0 after a failed init() are ignored by
// glDeleteBuffers.
SkyDrawer::~SkyDrawer() {
    if (program_) glDeleteProgram(program_);
    GLuint buffers[] = {vertices_, indices_};
    glDeleteBuffers(2, buffers);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool SkyDrawer::init() {
    program_ = buildProgram("sky", kSkyVertex, kSkyFragment);
    if (!program_) return false;
    inverseView_ = glGetUniformLocation(program_, "uInverseView");
    horizon_ = glGetUniformLocation(program_, "uHorizon");
    zenith_ = glGetUniformLocation(program_, "uZenith");
    toSun_ = glGetUniformLocation(program_, "uToSun");
    sun_ = glGetUniformLocation(program_, "uSun");
    std::vector<float> corners;
    std::vector<std::uint16_t> cells;
    for (int r = 0; r <= kRows; ++r)
        for (int c = 0; c <= kColumns; ++c)
            corners.insert(corners.end(), {2.0f * static_cast<float>(c) / kColumns - 1.0f,
                                           2.0f * static_cast<float>(r) / kRows - 1.0f});
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            // Index of the cell's lower left corner; a row holds kColumns + 1 = 7 vertices. Row 1,
            // column 2 gives 9, and the triangles 9, 10, 16 and 10, 17, 16.
            const int i = r * (kColumns + 1) + c;
            for (int k : {i, i + 1, i + kColumns + 1, i + 1, i + kColumns + 2, i + kColumns + 1})
                cells.push_back(static_cast<std::uint16_t>(k));
        }
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vertices_);
    glGenBuffers(1, &indices_);
    // The vertex array records the attribute layout and the index buffer binding, so it must be
    // bound before both are set; draw() then binds only this.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(float)), corners.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(cells.size() * sizeof(std::uint16_t)),
                 cells.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    return true;
}

// Without a program draw() paints nothing, so a gradient scene falls back to the plain sky colour
// too.
Color SkyDrawer::clearColor(const Lighting& lighting) const {
    return program_ && lighting.skyGradient ? lighting.skyHorizon : lighting.sky;
}

void SkyDrawer::draw(const Camera& camera, const Viewport& viewport, float aspect, const Lighting& lighting) {
    if (!program_ || !lighting.skyGradient) return;
    // The camera's turn only: the sky is as far as the horizon wherever the eye stands.
    const float fov = glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f));
    const Mat4 turn = glm::mat4_cast(camera.gameObject().rotation());
    // With no translation in the matrix, the unprojected far points are directions from the eye,
    // and the 0.1 and 10 planes do not affect them.
    const Mat4 inverse = glm::inverse(glm::perspectiveLH_NO(fov, aspect > 0.0f ? aspect : 1.0f, 0.1f, 10.0f) *
                                      glm::inverse(turn));
    // Only the rows that reach above the horizon: below it the sky is the horizon's colour, which the
    // view was cleared to. A row's top edge is looked at across the view.
    int firstRow = kRows;
    // Goes from the top row down and stops at the first one not above the horizon. With a level
    // camera row 11's top edge is at y = 0, on the horizon, so rows 12 to 23 are drawn.
    for (int r = kRows - 1; r >= 0; --r) {
        const float y = 2.0f * static_cast<float>(r + 1) / kRows - 1.0f;
        bool above = false;
        // Checks every column because a rolled camera tilts the horizon; one point above it keeps
        // the row.
        for (int c = 0; c <= kColumns && !above; ++c) {
            const Vec4 far = inverse * Vec4{2.0f * static_cast<float>(c) / kColumns - 1.0f, y, 1.0f, 1.0f};
            above = far.w != 0.0f && far.y / far.w > 0.0f;
        }
        if (!above) break;
        firstRow = r;
    }
    rowsDrawn_ = kRows - firstRow;
    if (rowsDrawn_ == 0) return;
    // Normalising a zero vector would give NaN colours, so a missing direction counts as straight
    // up.
    const Vec3 toSun = glm::length(lighting.toSun) > 1e-4f ? glm::normalize(lighting.toSun) : kUp;
    const Vec3 sun = Vec3{lighting.sun.r, lighting.sun.g, lighting.sun.b} * (0.45f * lighting.sunStrength);
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    glUseProgram(program_);
    glUniformMatrix4fv(inverseView_, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3f(horizon_, lighting.skyHorizon.r, lighting.skyHorizon.g, lighting.skyHorizon.b);
    glUniform3f(zenith_, lighting.skyZenith.r, lighting.skyZenith.g, lighting.skyZenith.b);
    glUniform3fv(toSun_, 1, glm::value_ptr(toSun));
    glUniform3fv(sun_, 1, glm::value_ptr(sun));
    // Only where the depth is still the cleared far one: what the scene left empty.
    glEnable(GL_DEPTH_TEST);
    // The sky's depth equals the cleared value, so GL_LESS would reject all of it.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(vao_);
    const int perRow = kColumns * 6;
    // Rows are stored bottom first, so the wanted ones end the index buffer. The offset is in
    // bytes, 2 per index: from row 12 it is 12 * 36 * 2 = 864.
    glDrawElements(GL_TRIANGLES, rowsDrawn_ * perRow, GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(static_cast<std::uintptr_t>(firstRow * perRow) * 2));
    glBindVertexArray(0);
    // Puts back depth writes, GL_LESS and culling for later drawing; blending stays off.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
}

}  // namespace kb::render
