#pragma once
#include <GL/gl.h>

#include "render/start_failure.h"

// The two programs: soft additive particle sprites, and the textured picture quad.
extern GLuint MainParticle;
extern GLuint Pic;

// Compiles and links both programs. On the first failure returns false and, when asked,
// says what failed: the shader's caption with its compile log, or the program's caption
// with "Could not link program".
bool shaders_init(StartFailure* failure = nullptr);

enum ShaderSourceId {
  SHADER_MAIN_VERTEX,
  SHADER_MAIN_GEOMETRY,
  SHADER_MAIN_FRAGMENT,
  SHADER_PIC_VERTEX,
  SHADER_PIC_FRAGMENT,
  SHADER_SOURCE_COUNT,
};
// The sources the show compiles.
extern const char* const ShaderSourcesQuoted[SHADER_SOURCE_COUNT];

// Replaces one source for the next shaders_init: lets a test or tool try another source
// (a broken one, say) without touching the show's own. shaders_reset undoes it.
void shaders_replace_source(ShaderSourceId which, const char* source);
// Back to the start state: the show's own sources, no programs.
void shaders_reset();
