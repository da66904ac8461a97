#pragma once
// The narrow interface between the show and the operating system: window and GL
// context, messages, clock, message boxes, soundtrack, MIDI input and clipboard.
// Backends live in platform/<backend>/, one file per group of functions named after the
// group's prefix (window.cpp, window_messages.cpp, clock.cpp, message_box.cpp, audio.cpp,
// midi.cpp, clipboard.cpp); nothing here names a library.
//
// Tests stand in for the system in two places, with the test doubles of tests/doubles/:
// message_box records the boxes instead of showing them (the GL tests, which run in the
// show's own process), and clock_ms answers from a script the test sets (the main-loop
// e2e program). A double is linked as an object ahead of the backend library, so the
// backend's own definition of that function is never pulled in.
#include <cstdint>

struct WindowState {
  void* instance;           // the module instance (unused by backends that have none)
  void* window;             // the show window
  void* rendering_context;  // the GL core context once created
  int display_restore;      // 1 once the window is set up: window_end shows the cursor again
};
extern WindowState g_window;

// Opens the show window with a GL 3.3 core forward-compatible context and makes it
// current; returns false on failure (also when nobody could see the window). The GL
// entry points beyond 1.1 are the caller's to fetch through window_gl_proc_address.
bool window_init(WindowState& state);
// The same window and context for tools that render where nobody looks: the offscreen
// driver, asked for by name, at the given drawable size.
bool window_init_offscreen(WindowState& state, int width, int height);
// Releases whatever the record holds; safe after a failure at any step.
void window_end(WindowState& state);
// Drains the message queue, handling each message; returns true if a quit request was taken.
bool window_drain_messages();
// Presents the frame.
void window_swap(WindowState& state);
// Posts a quit request: the next message drain retrieves it and ends the show.
void window_post_quit();
// Address of a GL entry point by name in the current context (null when there is none).
void* window_gl_proc_address(const char* name);

// For the tuning program: the show's window at a chosen client size, and the keys.
bool window_init_sized(WindowState& state, int width, int height);
// Keys the tuning program reads: printable keys as their lower-case character ('1', 'r',
// ',', '[', ' ' ...), the others as these codes.
enum WindowKey {
  WINDOW_KEY_LEFT = 0x100,
  WINDOW_KEY_RIGHT,
  WINDOW_KEY_UP,
  WINDOW_KEY_DOWN,
  WINDOW_KEY_PAGE_UP,
  WINDOW_KEY_PAGE_DOWN,
  WINDOW_KEY_HOME,
};
struct WindowKeyPress {
  int key;     // a character or a WindowKey
  bool shift;  // a Shift key was held
};
// window_drain_messages that also hands back the key presses of the drain (held keys
// repeat), at most max of them, in *count.
bool window_drain_messages_keys(WindowKeyPress* keys, int max, int* count);

// Millisecond clock, 32-bit, wrapping.
uint32_t clock_ms();
// For the tuning program: nanoseconds of the monotonic clock that the system's sound
// servers stamp their timing with (so a recording of the output can be set against the
// moments a program reports), and a sleep of the calling thread.
uint64_t clock_precise_ns();
void clock_sleep_ms(uint32_t ms);

enum MessageIcon { MESSAGE_ICON_NONE, MESSAGE_ICON_WARNING };
// Modal message box with an OK button, owned by the show window when owned is true;
// the caption and text are also written to stderr.
void message_box(const char* text, const char* caption, bool owned, MessageIcon icon);

// Soundtrack: seven operations, no result examined by the show. None of them waits more
// than a few seconds for the audio server: one that does not answer counts as absent.
// A soundtrack that is not a regular file counts as missing.
void audio_init();  // default device, 44100 Hz
uint32_t audio_stream_create(const char* file_name);
void audio_channel_play(uint32_t stream);  // from the start
void audio_start();                        // output runs
void audio_channel_stop(uint32_t stream);
void audio_stream_free(uint32_t stream);
void audio_free();
// For the tuning program: plays the stream from the given sample instead of its start
// (output starts with audio_start, as after audio_channel_play), and holds it silent
// until the next audio_channel_play_at.
void audio_channel_play_at(uint32_t stream, uint32_t sample);
void audio_channel_pause(uint32_t stream);

// MIDI input: every short message of every opened port reaches the callback on the
// library's thread as message MIDI_SHORT_DATA with status | data1 << 8 | data2 << 16
// (missing data bytes read as zero). Long (system-exclusive) messages are not delivered,
// so no other message code reaches the callback today.
constexpr uint32_t MIDI_SHORT_DATA = 1;
using MidiInputCallback = void (*)(uint32_t message, uint32_t packed_data);
// Opens every MIDI input port present, at most max_ports; returns how many were opened.
unsigned midi_open_all(unsigned max_ports, MidiInputCallback callback);
// Closes every opened port; no callback runs afterwards. Opening and closing each wait a
// few seconds at most: ports of a MIDI service that does not answer in time are given
// up on and may still deliver until the process ends.
void midi_close_all();

// Publishes one line of text on the clipboard so that it can still be pasted after the
// process has ended. Returns false when that was not possible.
bool clipboard_publish(const char* text);
