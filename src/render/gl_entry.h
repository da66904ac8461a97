#pragma once
// The GL entry points beyond OpenGL 1.1, fetched by name once a context exists.
// OpenGL 1.1 functions and GLU are linked directly.
#include <GL/gl.h>
#include <GL/glext.h>

constexpr int GL_ENTRY_COUNT = 22;

struct GlEntryTable {
  void* create_context_attribs;  // entry 0: the platform's context-creation entry point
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
};

extern GlEntryTable gl;

// Names of entries 1 to 21 in table order (entry 0's name comes from the platform).
extern const char* const GlEntryNames[GL_ENTRY_COUNT];

using GlProcLookup = void* (*)(const char* name);

// Fetches all 22 entries in table order; entry 0 is looked up under context_entry_name.
// Returns false when any entry comes back null (the table is still filled as far as it got).
bool gl_entry_table_fill(GlEntryTable& table, GlProcLookup lookup, const char* context_entry_name);
