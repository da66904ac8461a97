// quenvarra-capture: renders the show offscreen into PNG frames, an MP4 or a contact sheet.
#include <cstdio>
#include <string>

#include "capture_options.h"
#include "capture_run.h"
#include "capture_usage.h"
#include "install_data.h"
#include "shell/heap_keep.h"

int main(int argc, char** argv) {
  CaptureOptions options;
  std::string error;
  if (!capture_options_parse(argc, argv, options, error)) {
    std::fprintf(stderr, "quenvarra-capture: %s\nTry 'quenvarra-capture --help'.\n", error.c_str());
    return 2;
  }
  // The parser returns at the first --help or --version without resolving an output, so both must
  // be answered before options is used for a capture.
  if (options.help) {
    std::fputs(capture_usage().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("quenvarra-capture %s\n", QUENVARRA_VERSION);
    return 0;
  }
  // Only an empty data_dir is replaced, so a folder named on the command line wins.
  if (options.data_dir.empty()) options.data_dir = installed_data_dir();
  heap_keep_for_frames();
  return capture_run(options);
}
