#pragma once
// The checks between options once every option has been read, one resolver per output kind.
// Each refuses what its output cannot use and fills in what the options leave open (the
// frame range, the sheet's moments, the soundtrack); on failure error holds one line.
#include <string>

#include "option_table.h"

bool resolve_png_frames(ParseState& s, std::string& error);
bool resolve_video(ParseState& s, std::string& error);
bool resolve_contact_sheet(ParseState& s, std::string& error);
bool resolve_join(ParseState& s, std::string& error);

// Shared by the outputs that write a range of frames (PNG frames and video): refuses the
// sheet's options, then resolves --from, --to and --chunk into the frames to draw.
bool resolve_frame_range(ParseState& s, std::string& error);

// The outputs without sound refuse --audio and --no-audio.
bool resolve_without_sound(const ParseState& s, std::string& error);
// The outputs with sound: --audio and --no-audio exclude each other.
bool resolve_sound_choice(const ParseState& s, std::string& error);
// The soundtrack to mux: the one given, else the show's own (unless --no-audio).
void resolve_soundtrack(ParseState& s);
