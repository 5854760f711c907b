#pragma once
// GLSL ES 3.00 programs: compile, link, and say why when a driver refuses. Internal to the renderer.

namespace kb::render {

// Compiles and links into a GLuint program (headers of the renderer keep GL out of sight); 0 and a log
// line with the driver's message when that fails.
unsigned buildProgram(const char* name, const char* vertexSource, const char* fragmentSource);

}  // namespace kb::render
