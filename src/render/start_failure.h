#pragma once
// What a failed start-up step of the renderer has to say: the caption and text of the
// message box that the shell shows for it. The renderer shows nothing itself.
struct StartFailure {
  const char* caption;
  const char* text;  // valid until the step runs again
};
