#pragma once
#include <GL/gl.h>

enum PictureSlot { PICTURE_TEX = 0, PICTURE_BUNNY = 1 };
// Texture names of "TEX.tga" and "bunny.tga"; zero when never generated.
extern GLuint PictureTextures[2];

// Loads both pictures from the working directory into mipmapped textures.
void pictures_init();
// Back to the start state: no texture names, an empty scratch buffer. GL objects are left alone.
void pictures_reset();
