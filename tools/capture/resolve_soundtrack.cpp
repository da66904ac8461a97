/*
 * Checks that the sound options fit the output and each other, and picks the soundtrack, falling
 * back to a default file name.
 */
#include "option_resolvers.h"

namespace {

const char* const DEFAULT_SOUNDTRACK = "Pellimoor.mp3";

}  // namespace

bool resolve_without_sound(const ParseState& s, std::string& error) {
  if (s.no_audio || s.o.audio_given) {
    error = "--audio and --no-audio belong to --mp4 and --join";
    return false;
  }
  return true;
}

bool resolve_sound_choice(const ParseState& s, std::string& error) {
  if (s.no_audio && s.o.audio_given) {
    error = "--audio and --no-audio exclude each other";
    return false;
  }
  return true;
}

// With --no-audio, audio_path is left as it was.
void resolve_soundtrack(ParseState& s) {
  if (!s.no_audio) s.o.audio_path = s.o.audio_given ? s.audio : DEFAULT_SOUNDTRACK;
}
