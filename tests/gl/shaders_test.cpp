/*
 * Checks how the renderer builds its two shader programs, both with its own sources and with
 * sources replaced to make one chosen step fail. Replacements, program names and recorded message
 * boxes are global, so each case begins with a reset, then replaces sources, then calls
 * shaders_init. The outcome is read from the StartFailure it fills in and from the link status of
 * the programs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gl_queries.h"
#include "recorded_message_box.h"
#include "render/gl_entry.h"
#include "render/shaders.h"

namespace {

class ShaderPrograms : public testing::Test {
 protected:
  void SetUp() override {
    shaders_reset();
    recorded_message_boxes_clear();
    // The first test expects no current program after the build, which would fail if an earlier
    // test had left one in use.
    gl.glUseProgram(0);  // whatever ran before in this process
    gl_errors_clear();
  }
  void TearDown() override { shaders_reset(); }

  static bool linked(GLuint program) {
    // The start value matters: for program 0 the query only raises a GL error and leaves status
    // untouched, so a program that was not created counts as not linked.
    GLint status = GL_FALSE;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &status);
    return status == GL_TRUE;
  }
};

TEST_F(ShaderPrograms, ShowSourcesCompileAndLinkWithTheirAttributes) {
  ASSERT_TRUE(shaders_init());
  EXPECT_TRUE(recorded_message_boxes().empty());
  ASSERT_NE(MainParticle, 0u);
  ASSERT_NE(Pic, 0u);
  EXPECT_NE(MainParticle, Pic);
  EXPECT_TRUE(linked(MainParticle));
  EXPECT_TRUE(linked(Pic));

  const struct {
    GLuint program;
    const char* attribute;
    GLint location;
  } bindings[] = {
      {MainParticle, "p", 0}, {MainParticle, "c", 1}, {Pic, "p", 0},
      {Pic, "c", 1},          {Pic, "texC", 2},
  };
  // A name that is not an active attribute gives -1, so a match also proves that the linked
  // program uses it.
  for (const auto& b : bindings) {
    EXPECT_EQ(gl_queries().glGetAttribLocation(b.program, b.attribute), b.location) << b.attribute;
  }
  EXPECT_GE(gl.glGetUniformLocation(MainParticle, "t"), 0);
  EXPECT_GE(gl.glGetUniformLocation(MainParticle, "r"), 0);
  EXPECT_GE(gl.glGetUniformLocation(Pic, "Texture0"), 0);

  // Building the programs makes none of them current.
  GLint current = -1;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(current, 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Each broken source has one fault that only its own stage's compile can report: an undeclared
// name here, then an unknown function, then a vec3 assigned to a vec4.
const char* const broken_vertex =
    "#version 330 core\nin vec4 p;void main(){gl_Position=p*undeclared;}";
const char* const broken_geometry =
    "#version 330 core\nlayout(points) in;layout(points, max_vertices=1) out;void main(){no_such_call();}";
const char* const broken_fragment = "#version 330 core\nout vec4 t;void main(){t=vec3(1.);}";

struct Replacement {
  ShaderSourceId which;
  const char* source;
};

// The compile results are checked in a fixed order, and the first failure decides the caption.
// With both the Pic vertex and the MainParticle fragment broken, the report names fMainParticle,
// so that check comes before the one for vPic.
TEST_F(ShaderPrograms, FirstFailingCompileInTestOrderReportsItsLog) {
  const struct {
    const char* name;
    std::vector<Replacement> replacements;
    const char* caption;
  } cases[] = {
      {"MainParticle vertex", {{SHADER_MAIN_VERTEX, broken_vertex}}, "vMainParticle shader error"},
      {"MainParticle geometry",
       {{SHADER_MAIN_GEOMETRY, broken_geometry}},
       "gMainParticle shader error"},
      {"MainParticle fragment",
       {{SHADER_MAIN_FRAGMENT, broken_fragment}},
       "fMainParticle shader error"},
      {"Pic fragment", {{SHADER_PIC_FRAGMENT, broken_fragment}}, "fPic shader error"},
      {"Pic vertex", {{SHADER_PIC_VERTEX, broken_vertex}}, "vPic shader error"},
      // Pic vertex compiles first but is tested last.
      {"Pic vertex and MainParticle fragment",
       {{SHADER_PIC_VERTEX, broken_vertex}, {SHADER_MAIN_FRAGMENT, broken_fragment}},
       "fMainParticle shader error"},
      {"both Pic shaders",
       {{SHADER_PIC_VERTEX, broken_vertex}, {SHADER_PIC_FRAGMENT, broken_fragment}},
       "fPic shader error"},
  };
  for (const auto& c : cases) {
    // SetUp runs once per test, not per case, so the replacements of the previous case have to be
    // dropped here.
    shaders_reset();
    recorded_message_boxes_clear();
    for (const Replacement& r : c.replacements) shaders_replace_source(r.which, r.source);

    StartFailure failure{};
    EXPECT_FALSE(shaders_init(&failure)) << c.name;
    // The renderer reports; the shell shows the box (show_init_test.cpp).
    EXPECT_TRUE(recorded_message_boxes().empty()) << c.name;
    // A caption still null from the zero initialisation means nothing was reported; stopping here
    // keeps the checks below off an unfilled failure.
    ASSERT_NE(failure.caption, nullptr) << c.name;
    EXPECT_STREQ(failure.caption, c.caption) << c.name;
    const std::string text = failure.text;
    // The wording of a compile log depends on the driver, so only the word "error" is expected.
    EXPECT_NE(text.find("error"), std::string::npos) << c.name << ": " << text;
    // Nothing after the failing test runs: neither program is linked.
    EXPECT_FALSE(linked(MainParticle)) << c.name;
    EXPECT_FALSE(linked(Pic)) << c.name;
  }
}

TEST_F(ShaderPrograms, LinkFailureNamesTheProgram) {
  // Compiles, but a program cannot link without an entry point.
  const char* const unlinkable_fragment =
      "#version 330 core\nout vec4 t;void helper(){t=vec4(1.);}";
  const struct {
    ShaderSourceId which;
    const char* caption;
    // MainParticle is linked first: if it fails, it stays unlinked, while a failure of Pic finds
    // it already linked.
    bool main_particle_linked;
  } cases[] = {
      {SHADER_MAIN_FRAGMENT, "Shader 0 error", false},
      {SHADER_PIC_FRAGMENT, "Shader 1 error", true},
  };
  for (const auto& c : cases) {
    shaders_reset();
    recorded_message_boxes_clear();
    shaders_replace_source(c.which, unlinkable_fragment);

    StartFailure failure{};
    EXPECT_FALSE(shaders_init(&failure)) << c.caption;
    EXPECT_TRUE(recorded_message_boxes().empty()) << c.caption;
    ASSERT_NE(failure.caption, nullptr) << c.caption;
    EXPECT_STREQ(failure.caption, c.caption);
    EXPECT_STREQ(failure.text, "Could not link program");
    EXPECT_EQ(linked(MainParticle), c.main_particle_linked) << c.caption;
  }
}

// The build can succeed only if the reset discards the broken source put in just before it.
TEST_F(ShaderPrograms, ResetRestoresTheShowSources) {
  shaders_replace_source(SHADER_MAIN_VERTEX, broken_vertex);
  shaders_reset();
  EXPECT_TRUE(shaders_init());
  EXPECT_TRUE(recorded_message_boxes().empty());
}

}  // namespace
