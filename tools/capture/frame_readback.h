#pragma once
// Reading drawn frames back through a ring of pixel-pack buffers: a frame's copy is
// started into its slot right after the drawing and collected a frame later, so the GL
// thread need not wait for each copy before drawing on.
#include <string>

#include "image_ops.h"

// Makes `slots` buffers of one width x height RGB frame each in the current context
// (GL 3.0 buffer mapping; the entry points are looked up here). False with error set.
bool frame_readback_open(int width, int height, int slots, std::string& error);
// Starts copying the picture just drawn into the slot's buffer.
void frame_readback_start(int slot);
// Waits for the slot's copy and puts it in out, top row first (GL's first row is the
// bottom one). False with error set when the buffer cannot be read.
bool frame_readback_finish(int slot, RgbImage out, std::string& error);
// Frees the buffers; safe when open failed or was never called.
void frame_readback_close();
