// Runs the real show with one shader source that does not compile (the picture fragment
// shader), so that the message box and the show that follows it can be watched.
#include "render/shaders.h"
#include "shell/show.h"

int main() {
  shaders_replace_source(SHADER_PIC_FRAGMENT,
                         "#version 330 core\nout vec4 t;void main(){t=undeclared_colour;}");
  return show_main();
}
