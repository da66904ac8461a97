#pragma once
// The GL entry points beyond OpenGL 1.1, fetched by name once a context exists, through
// the lookup of whoever made the context. OpenGL 1.1 functions and GLU are linked directly.
#include <GL/gl.h>
#include <GL/glext.h>

constexpr int GL_ENTRY_COUNT = 22;

struct GlEntryTable {
  PFNGLCREATESHADERPROC glCreateShader;
  PFNGLCREATEPROGRAMPROC glCreateProgram;
  PFNGLSHADERSOURCEPROC glShaderSource;
  PFNGLCOMPILESHADERPROC glCompileShader;
  PFNGLATTACHSHADERPROC glAttachShader;
  PFNGLLINKPROGRAMPROC glLinkProgram;
  PFNGLUSEPROGRAMPROC glUseProgram;
  PFNGLGENVERTEXARRAYSPROC glGenVertexArrays;
  PFNGLBINDVERTEXARRAYPROC glBindVertexArray;
  PFNGLGENBUFFERSPROC glGenBuffers;
  PFNGLBINDBUFFERPROC glBindBuffer;
  PFNGLBUFFERDATAPROC glBufferData;
  PFNGLVERTEXATTRIBPOINTERPROC glVertexAttribPointer;
  PFNGLENABLEVERTEXATTRIBARRAYPROC glEnableVertexAttribArray;
  PFNGLBUFFERSUBDATAPROC glBufferSubData;
  PFNGLUNIFORMMATRIX4FVPROC glUniformMatrix4fv;
  PFNGLGETUNIFORMLOCATIONPROC glGetUniformLocation;
  PFNGLBINDATTRIBLOCATIONPROC glBindAttribLocation;
  PFNGLGETSHADERIVPROC glGetShaderiv;
  PFNGLGETSHADERINFOLOGPROC glGetShaderInfoLog;
  PFNGLGETPROGRAMIVPROC glGetProgramiv;
  PFNGLMULTIDRAWARRAYSPROC glMultiDrawArrays;
};

extern GlEntryTable gl;

// The entries' names in table order.
extern const char* const GlEntryNames[GL_ENTRY_COUNT];

// The context's own lookup by name, handed in by whoever made the context.
using GlProcLookup = void* (*)(const char* name);

// Fetches all 22 entries in table order. Returns false when any entry comes back null
// (the table is still filled as far as it got).
bool gl_entry_table_fill(GlEntryTable& table, GlProcLookup lookup);
