/*
 * PNG frames take a frame range and refuse the sound options.
 */
#include "option_resolvers.h"

bool resolve_png_frames(ParseState& s, std::string& error) {
  return resolve_frame_range(s, error) && resolve_without_sound(s, error);
}
