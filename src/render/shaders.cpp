/*
 * Builds the two GL programs from five GLSL sources and leaves their names in MainParticle and Pic
 * for the drawing code. shaders_init runs in phases: create the objects, compile the five sources,
 * check them, bind attribute locations, link, check the links. It calls GL through the gl table,
 * so a context must be current and the table filled first. A source set with
 * shaders_replace_source must be in place before that call. Failures travel back as a StartFailure
 * whose text may point into the shared log buffer.
 */
#include "render/shaders.h"

#include "render/gl_entry.h"

GLuint MainParticle;
GLuint Pic;

// The five sources, handed to the driver as they stand.
const char* const ShaderSourcesQuoted[SHADER_SOURCE_COUNT] = {
    // MainParticle vertex
    "#version 330 core\nin vec4 p;in vec4 c;uniform mat4 t;out vec4 o;void main(void){vec4 b=t[3];b.a=c.a;mat4 m=t;m[3].xyz=vec3(0.);vec3 f=(vec4(p.xyz, 1.0) * m).xyz;gl_Position=vec4(f,f.z+.0001);o=mix(c,b,0.6);}",
    // MainParticle geometry
    "#version 330 core\nlayout(points) in;layout(triangle_strip, max_vertices=4) out;in vec4 o[];out vec4 w;out vec2 n;uniform mat4 r;void main(){vec4 p=gl_in[0].gl_Position;float s=.001+abs(p.z-.5)*.08;float l=.001/s;s=min(s,.2*p.w);float b=(.15+.5*smoothstep(.003,.0,abs(sin(r[0][0]*.02)-sin(o[0].r*100.))))*pow(l,2.);float c=pow(l,1.5);b*=smoothstep(c,.5*c,o[0].a)/c;if (o[0].a<=c&&b>.02){gl_Position=p+vec4(-.56*s,s,.0,.0);n=vec2(-1.,1.);w=b*o[0];EmitVertex();gl_Position=p+vec4(.56*s,s,.0,.0);n=vec2(1.,1.);w=b*o[0];EmitVertex();gl_Position=p+vec4(-.56*s,-s,.0,.0);n=vec2(-1.,-1.);w=b*o[0];EmitVertex();gl_Position=p+vec4(.56*s,-s,.0,.0);n=vec2(1.,-1.);w=b*o[0];EmitVertex();}EndPrimitive();}",
    // MainParticle fragment
    "#version 330 core\nin vec2 n;in vec4 w;out vec4 t;void main(void){t=vec4(vec3(smoothstep(1.,.7,length(n)))*w.xyz,1.);}",
    // Pic vertex
    "#version 330 core\nin vec4 p;\nin vec4 c;\nin vec2 texC;out vec4 o;\nout vec2 texCoord;\tvoid main(void)\n\t{\tgl_Position = vec4(p.xyz, 1.0);\n\to = c;\ntexCoord = texC;\t}",
    // Pic fragment
    "#version 330 core\n\tin vec4 o;\tin vec2 texCoord;\tout vec4 t;\tuniform sampler2D Texture0;\n\t\tvoid main(void)\t{\t\tvec4 col = texture(Texture0, texCoord);\n\t\tt = col * o;\n}",
};

// Static storage keeps a compile log readable after shaders_init has returned, since StartFailure
// holds only a pointer into info_log. The next failing shader or shaders_reset overwrites that
// text.
struct ShaderState {
  const char* replaced[SHADER_SOURCE_COUNT];  // a source that stands in for the quoted one, or null
  char info_log[4096];                        // the compile log of a failing shader
};
static ShaderState shader_state;

void shaders_reset() {
  for (int i = 0; i < SHADER_SOURCE_COUNT; ++i) shader_state.replaced[i] = nullptr;
  shader_state.info_log[0] = '\0';
  // Only the names are forgotten: no GL object is deleted, so this needs no context.
  MainParticle = 0;
  Pic = 0;
}

// Keeps the pointer, not a copy, so the text must outlive the next shaders_init. A null source
// brings the quoted one back.
void shaders_replace_source(ShaderSourceId which, const char* source) {
  shader_state.replaced[which] = source;
}

static void shader_compile(GLuint shader, ShaderSourceId which) {
  const char* source = shader_state.replaced[which] != nullptr ? shader_state.replaced[which]
                                                               : ShaderSourcesQuoted[which];
  // The null length array tells GL that the source ends at its zero byte.
  gl.glShaderSource(shader, 1, &source, nullptr);
  gl.glCompileShader(shader);
}

// True when the shader compiled; otherwise its log under the caption is the failure.
static bool shader_compiled(GLuint shader, const char* caption, StartFailure& failure) {
  // Starts as failed, so a query that writes nothing counts as an error.
  GLint status = GL_FALSE;
  gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
  if (status != GL_FALSE) return true;
  GLsizei length = 0;
  gl.glGetShaderInfoLog(shader, sizeof shader_state.info_log, &length, shader_state.info_log);
  // The log is cut to the buffer and always ends with a zero byte.
  if (length < 0) length = 0;
  // With 4096 bytes the last index is 4095, so a length of 4096 or more becomes 4095 and the zero
  // byte below stays inside the buffer.
  if (length > static_cast<GLsizei>(sizeof shader_state.info_log) - 1)
    length = sizeof shader_state.info_log - 1;
  shader_state.info_log[length] = '\0';
  failure = StartFailure{caption, shader_state.info_log};
  return false;
}

// Unlike a shader failure, this one reports a fixed text and leaves info_log alone.
static bool program_linked(GLuint program, const char* caption, StartFailure& failure) {
  GLint status = GL_FALSE;
  gl.glGetProgramiv(program, GL_LINK_STATUS, &status);
  if (status != GL_FALSE) return true;
  failure = StartFailure{caption, "Could not link program"};
  return false;
}

bool shaders_init(StartFailure* failure_out) {
  StartFailure unread;
  // Gives the checks a place to write even when the caller passed null.
  StartFailure& failure = failure_out != nullptr ? *failure_out : unread;
  const GLuint main_vertex = gl.glCreateShader(GL_VERTEX_SHADER);
  const GLuint main_geometry = gl.glCreateShader(GL_GEOMETRY_SHADER);
  const GLuint main_fragment = gl.glCreateShader(GL_FRAGMENT_SHADER);
  const GLuint pic_vertex = gl.glCreateShader(GL_VERTEX_SHADER);
  const GLuint pic_fragment = gl.glCreateShader(GL_FRAGMENT_SHADER);
  MainParticle = gl.glCreateProgram();
  Pic = gl.glCreateProgram();

  // All five are compiled before any status is read. If both vertex shaders are broken, the main
  // one is reported, because the checks below start with it.
  shader_compile(pic_vertex, SHADER_PIC_VERTEX);
  shader_compile(main_vertex, SHADER_MAIN_VERTEX);
  shader_compile(pic_fragment, SHADER_PIC_FRAGMENT);
  shader_compile(main_geometry, SHADER_MAIN_GEOMETRY);
  shader_compile(main_fragment, SHADER_MAIN_FRAGMENT);

  // The tests run in their own order; the first failure ends the set-up.
  if (!shader_compiled(main_vertex, "vMainParticle shader error", failure)) return false;
  if (!shader_compiled(main_geometry, "gMainParticle shader error", failure)) return false;
  if (!shader_compiled(main_fragment, "fMainParticle shader error", failure)) return false;
  if (!shader_compiled(pic_fragment, "fPic shader error", failure)) return false;
  if (!shader_compiled(pic_vertex, "vPic shader error", failure)) return false;

  // Locations that match the vertex buffers: p 0, c 1, texC 2.
  gl.glBindAttribLocation(MainParticle, 0, "p");
  // A binding takes effect at the next link, so these calls must stay ahead of glLinkProgram.
  gl.glBindAttribLocation(MainParticle, 1, "c");
  gl.glBindAttribLocation(Pic, 0, "p");
  gl.glBindAttribLocation(Pic, 1, "c");
  gl.glBindAttribLocation(Pic, 2, "texC");

  gl.glAttachShader(MainParticle, main_vertex);
  gl.glAttachShader(MainParticle, main_geometry);
  gl.glAttachShader(MainParticle, main_fragment);
  gl.glLinkProgram(MainParticle);
  gl.glAttachShader(Pic, pic_vertex);
  gl.glAttachShader(Pic, pic_fragment);
  gl.glLinkProgram(Pic);

  // After a false return both program names can still be nonzero; the result, not the names, tells
  // whether they are usable.
  if (!program_linked(MainParticle, "Shader 0 error", failure)) return false;
  if (!program_linked(Pic, "Shader 1 error", failure)) return false;
  return true;
}
