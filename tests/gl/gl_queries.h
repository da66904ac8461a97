#pragma once
// GL entry points that only the tests use, fetched through the platform by name, and a
// few small helpers around them.
#include <GL/gl.h>
#include <GL/glext.h>

#include "platform/platform.h"

struct GlQueries {
  PFNGLGETATTRIBLOCATIONPROC glGetAttribLocation;
  PFNGLGETUNIFORMFVPROC glGetUniformfv;
  PFNGLGETBUFFERPARAMETERIVPROC glGetBufferParameteriv;
  PFNGLGETVERTEXATTRIBIVPROC glGetVertexAttribiv;
};

// An offscreen colour target of its own size, for frames larger than the window.
struct GlOffscreen {
  PFNGLGENFRAMEBUFFERSPROC glGenFramebuffers;
  PFNGLBINDFRAMEBUFFERPROC glBindFramebuffer;
  PFNGLDELETEFRAMEBUFFERSPROC glDeleteFramebuffers;
  PFNGLGENRENDERBUFFERSPROC glGenRenderbuffers;
  PFNGLBINDRENDERBUFFERPROC glBindRenderbuffer;
  PFNGLDELETERENDERBUFFERSPROC glDeleteRenderbuffers;
  PFNGLRENDERBUFFERSTORAGEPROC glRenderbufferStorage;
  PFNGLFRAMEBUFFERRENDERBUFFERPROC glFramebufferRenderbuffer;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC glCheckFramebufferStatus;
};

inline const GlOffscreen& gl_offscreen() {
#define QUENVARRA_GL_PROC(type, name) reinterpret_cast<type>(window_gl_proc_address(name))
  static const GlOffscreen entries = {
      QUENVARRA_GL_PROC(PFNGLGENFRAMEBUFFERSPROC, "glGenFramebuffers"),
      QUENVARRA_GL_PROC(PFNGLBINDFRAMEBUFFERPROC, "glBindFramebuffer"),
      QUENVARRA_GL_PROC(PFNGLDELETEFRAMEBUFFERSPROC, "glDeleteFramebuffers"),
      QUENVARRA_GL_PROC(PFNGLGENRENDERBUFFERSPROC, "glGenRenderbuffers"),
      QUENVARRA_GL_PROC(PFNGLBINDRENDERBUFFERPROC, "glBindRenderbuffer"),
      QUENVARRA_GL_PROC(PFNGLDELETERENDERBUFFERSPROC, "glDeleteRenderbuffers"),
      QUENVARRA_GL_PROC(PFNGLRENDERBUFFERSTORAGEPROC, "glRenderbufferStorage"),
      QUENVARRA_GL_PROC(PFNGLFRAMEBUFFERRENDERBUFFERPROC, "glFramebufferRenderbuffer"),
      QUENVARRA_GL_PROC(PFNGLCHECKFRAMEBUFFERSTATUSPROC, "glCheckFramebufferStatus"),
  };
#undef QUENVARRA_GL_PROC
  return entries;
}

inline const GlQueries& gl_queries() {
  static const GlQueries queries = {
      reinterpret_cast<PFNGLGETATTRIBLOCATIONPROC>(window_gl_proc_address("glGetAttribLocation")),
      reinterpret_cast<PFNGLGETUNIFORMFVPROC>(window_gl_proc_address("glGetUniformfv")),
      reinterpret_cast<PFNGLGETBUFFERPARAMETERIVPROC>(
          window_gl_proc_address("glGetBufferParameteriv")),
      reinterpret_cast<PFNGLGETVERTEXATTRIBIVPROC>(window_gl_proc_address("glGetVertexAttribiv")),
  };
  return queries;
}

// Takes every pending GL error, so that a test starts from none.
inline void gl_errors_clear() {
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
  }
}
