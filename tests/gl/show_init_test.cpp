// The shell's half of the start-up report: a failing step of the renderer ends the set-up
// with one message box owned by the show window, carrying that step's caption and text.
#include <gtest/gtest.h>

#include <GL/glu.h>

#include <functional>
#include <string>

#include "gl_queries.h"
#include "recorded_message_box.h"
#include "render/buffers.h"
#include "render/gl_entry.h"
#include "render/shaders.h"
#include "shell/show.h"

namespace {

class ShowInit : public testing::Test {
 protected:
  void SetUp() override {
    shaders_reset();
    buffers_reset();
    recorded_message_boxes_clear();
    gl_errors_clear();
  }
  void TearDown() override {
    shaders_reset();
    buffers_reset();
    gl_errors_clear();
  }
};

TEST_F(ShowInit, FailingStepShowsOneOwnedBoxAndEndsTheSetUp) {
  const char* const broken_fragment = "#version 330 core\nout vec4 t;void main(){t=vec3(1.);}";
  const char* const unlinkable_fragment =
      "#version 330 core\nout vec4 t;void helper(){t=vec4(1.);}";
  const struct {
    const char* name;
    std::function<void()> arrange;
    const char* caption;
    std::string text;  // empty: any text naming an error
    bool buffers_made;
  } cases[] = {
      {"shader compile", [=] { shaders_replace_source(SHADER_PIC_FRAGMENT, broken_fragment); },
       "fPic shader error", "", false},
      {"program link", [=] { shaders_replace_source(SHADER_MAIN_FRAGMENT, unlinkable_fragment); },
       "Shader 0 error", "Could not link program", false},
      {"pending GL error", [] { glLineWidth(-1.0f); }, "Init error",
       reinterpret_cast<const char*>(gluErrorString(GL_INVALID_VALUE)), true},
  };
  for (const auto& c : cases) {
    shaders_reset();
    buffers_reset();
    recorded_message_boxes_clear();
    gl_errors_clear();
    c.arrange();

    show_init();
    ASSERT_EQ(recorded_message_boxes().size(), 1u) << c.name;
    const RecordedMessageBox& box = recorded_message_boxes()[0];
    EXPECT_EQ(box.caption, c.caption) << c.name;
    if (c.text.empty())
      EXPECT_NE(box.text.find("error"), std::string::npos) << c.name << ": " << box.text;
    else
      EXPECT_EQ(box.text, c.text) << c.name;
    EXPECT_TRUE(box.owned) << c.name;
    // A failing shader step leaves the buffers unmade.
    EXPECT_EQ(g_buffers.vertex_array != 0, c.buffers_made) << c.name;
  }
}

TEST_F(ShowInit, SucceedingStepsShowNoBox) {
  show_init();
  EXPECT_TRUE(recorded_message_boxes().empty());
  EXPECT_NE(MainParticle, 0u);
  EXPECT_NE(g_buffers.vertex_array, 0u);
}

}  // namespace
