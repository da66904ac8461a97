#include "render/gl_entry.h"

#include <cstring>

GlEntryTable gl;

// One name a line, in the table's order.
// clang-format off
const char* const GlEntryNames[GL_ENTRY_COUNT] = {
    "glCreateShader",
    "glCreateProgram",
    "glShaderSource",
    "glCompileShader",
    "glAttachShader",
    "glLinkProgram",
    "glUseProgram",
    "glGenVertexArrays",
    "glBindVertexArray",
    "glGenBuffers",
    "glBindBuffer",
    "glBufferData",
    "glVertexAttribPointer",
    "glEnableVertexAttribArray",
    "glBufferSubData",
    "glUniformMatrix4fv",
    "glGetUniformLocation",
    "glBindAttribLocation",
    "glGetShaderiv",
    "glGetShaderInfoLog",
    "glGetProgramiv",
    "glMultiDrawArrays",
};
// clang-format on

static_assert(sizeof(GlEntryTable) == GL_ENTRY_COUNT * sizeof(void*),
              "the table is 22 pointers in name order");

bool gl_entry_table_fill(GlEntryTable& table, GlProcLookup lookup) {
  // The table is a plain run of 22 pointers, filled in name order.
  unsigned char* slots = reinterpret_cast<unsigned char*>(&table);
  bool complete = true;
  for (int i = 0; i < GL_ENTRY_COUNT; ++i) {
    void* address = lookup(GlEntryNames[i]);
    std::memcpy(slots + i * sizeof(void*), &address, sizeof address);
    if (address == nullptr) complete = false;
  }
  return complete;
}
