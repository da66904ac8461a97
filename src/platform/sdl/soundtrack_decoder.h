#pragma once
// Decodes the soundtrack (MP3) to 44100 Hz 16-bit stereo on a thread of its own, a few
// seconds ahead of playback, into a ring that the audio output thread only copies from:
// no decoding, no file access and no lock on the thread that must never be late.
#include <cstddef>
#include <cstdint>

// Opens the file and starts decoding from its first sample. False (and nothing running)
// when the file is missing, is not a regular file (a FIFO or a device would block or
// never end), does not begin like an MP3 stream, or cannot be decoded.
bool soundtrack_decoder_open(const char* file_name);
// Waits up to timeout_ms until at least `frames` are decoded or the file has ended.
bool soundtrack_decoder_wait(size_t frames, int timeout_ms);
// Copies up to `frames` decoded stereo frames (interleaved left, right) and returns how
// many it copied; fewer when the decoder is behind or the file has ended. Safe to call
// from the audio thread while the decoder thread runs.
size_t soundtrack_decoder_read(int16_t* out, size_t frames);
// Places the decoder at the given frame and decodes on from there; what was decoded
// before is dropped. Only while nobody reads. False when nothing is open or the frame
// cannot be reached (past the end).
bool soundtrack_decoder_seek(uint64_t frame);
// Stops the decoder thread and closes the file; safe to call when nothing is open.
void soundtrack_decoder_close();
