#pragma once
#include <GL/gl.h>

// The two programs: soft additive particle sprites, and the textured picture quad.
extern GLuint MainParticle;
extern GLuint Pic;

// Compiles and links both programs; on failure shows its message box and returns false.
bool shaders_init();
