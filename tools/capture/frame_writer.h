#pragma once
// A thread that writes finished frames in the order given (PNG files or the encoder's
// pipe) while the GL thread draws the next ones. The frames wait in a few buffers of
// their own; when all are full the GL thread waits, so memory stays bounded.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// Writes one frame (top row first); false with error set ends the writing.
using FrameWrite = std::function<bool(int64_t frame, const uint8_t* pixels, std::string& error)>;

// Asked every 100 ms while the GL thread waits for the writer (for a free buffer, or for
// the last frames at the end); true when it gave up on the writing and has made the
// blocked write fail (a stuck encoder killed), after which nothing waits for it.
using WriterGiveUp = std::function<bool()>;

// Starts the thread with `buffers` buffers of frame_bytes each. The thread takes no stop
// signal: the GL thread decides when to stop and every frame handed over is written,
// unless give_up (optional) gives up on the writing.
void frame_writer_start(size_t frame_bytes, int buffers, FrameWrite write,
                        WriterGiveUp give_up = {});
// A buffer to fill with the next frame, once one is free; nullptr once a write failed or
// the writing was given up (nothing more will be written).
uint8_t* frame_writer_take();
// Hands a buffer from frame_writer_take over with its frame number; frames are written
// in the order handed over.
void frame_writer_give(int64_t frame, uint8_t* buffer);
// Frames written so far, all whole.
int64_t frame_writer_written();
// Writes what was handed over (unless a write failed), ends the thread and frees the
// buffers (those taken and never given too); written is then the frames written in all.
// False with the first write's error when one failed.
bool frame_writer_finish(int64_t& written, std::string& error);
