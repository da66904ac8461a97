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
