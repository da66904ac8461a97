#include "capture_run.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "capture_fail.h"
#include "chunk_info.h"
#include "chunk_join.h"
#include "contact_sheet.h"
#include "encoder_log.h"
#include "frame_clock.h"
#include "frame_readback.h"
#include "frame_writer.h"
#include "offscreen_show.h"
#include "output_file.h"
#include "picture_header.h"
#include "png_file.h"
#include "progress_bar.h"
#include "stop_request.h"
#include "video_encoder.h"

namespace {

// The pictures the show loads; the soundtrack matters to the video alone and is checked there.
const char* const SHOW_PICTURES[] = {"bunny.tga", "TEX.tga"};
// A video takes this much longer than drawing alone: x264 shares the cores with the GL
// driver. Measured at 1920x1080 on 2 cores with llvmpipe, 12 frames drawn in turn into an
// MP4 and into a sheet: 1.44 times the whole process's wall time (median of 3 pairs),
// about 1.5 once start-up and the skip are taken off.
constexpr double VIDEO_ENCODING_SHARE = 1.5;

std::string absolute_path(const std::string& path) {
  std::error_code ignored;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
  return absolute.empty() ? path : absolute.lexically_normal().string();
}

std::string working_directory() {
  std::error_code ignored;
  return std::filesystem::current_path(ignored).string();
}

bool file_exists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::is_regular_file(path, ignored);
}

// Where the frames go and how the run is counted; one per run.
struct CaptureCounts {
  int64_t skipped = 0;
  double skip_seconds = 0.0;
  int64_t drawn = 0;
  double draw_seconds = 0.0;
};

// Simulates frames [from, to) without drawing, showing progress on long stretches.
bool advance_frames(int64_t from, int64_t to, int fps, const char* label, ProgressBar& bar,
                    CaptureCounts& counts, const ProgressAfter& after) {
  if (from >= to) return true;
  progress_phase(bar, after);
  const double start = progress_now();
  for (int64_t i = from; i < to; ++i) {
    if (stop_request_signal() != 0) return false;
    offscreen_show_advance(frame_raw_position(i, fps));
    if ((i & 63) == 0) progress_update(bar, label, i - from, to - from, false);
  }
  progress_update(bar, label, to - from, to - from, true);
  counts.skipped += to - from;
  counts.skip_seconds += progress_now() - start;
  return true;
}

void print_summary(const CaptureOptions& o, const CaptureCounts& c, const std::string& where) {
  if (o.quiet) return;
  if (c.skipped > 0)
    std::fprintf(stderr,
                 "%s: simulated %lld frames without drawing in %.2f s (%.3f ms per frame)\n",
                 CAPTURE_PROGRAM, static_cast<long long>(c.skipped), c.skip_seconds,
                 1000.0 * c.skip_seconds / static_cast<double>(c.skipped));
  if (c.drawn > 0)
    std::fprintf(stderr, "%s: drew %lld frames at %dx%d in %.2f s (%.2f fps) -> %s\n",
                 CAPTURE_PROGRAM, static_cast<long long>(c.drawn), o.width, o.height,
                 c.draw_seconds, static_cast<double>(c.drawn) / std::max(c.draw_seconds, 1e-9),
                 where.c_str());
}

// The moments of a sheet are spread over the show, so their mean drawing time is a fair
// guess at the whole show's: says how long a full video at this size would take here.
void print_full_capture_estimate(const CaptureOptions& o, const CaptureCounts& c) {
  if (o.quiet || c.drawn == 0) return;
  const int64_t frames = frame_last_of_show(o.fps) + 1;
  const double seconds = static_cast<double>(frames) * c.draw_seconds /
                         static_cast<double>(c.drawn) * VIDEO_ENCODING_SHARE;
  std::fprintf(stderr,
               "%s: a full --mp4 capture at %dx%d (%lld frames) would take about %s on this "
               "machine\n",
               CAPTURE_PROGRAM, o.width, o.height, static_cast<long long>(frames),
               progress_duration(seconds).c_str());
}

// Said before anything is drawn, at --check too: a picture the show will draw without, or
// one whose header says it is of another layout than the one the show reads (the show
// itself reads its one layout and says nothing). The missing ones are left out by --quiet,
// like the other chatter; a picture that will come out as noise is always said.
void warn_about_pictures(const CaptureOptions& o) {
  for (const PictureFile& picture : PICTURE_FILES) {
    const std::string path = working_directory() + "/" + picture.name;
    if (!file_exists(picture.name)) {
      if (!o.quiet)
        std::fprintf(stderr,
                     "%s: warning: %s is not in %s; the show is drawn without that picture\n",
                     CAPTURE_PROGRAM, picture.name, working_directory().c_str());
      continue;
    }
    const std::string warning = picture_file_warning(picture, path);
    if (!warning.empty())
      std::fprintf(stderr, "%s: warning: %s\n", CAPTURE_PROGRAM, warning.c_str());
  }
}

int interrupted_status(const std::string& what) {
  const int signal_number = stop_request_signal();
  std::fprintf(stderr, "%s: stopped by signal %d; %s\n", CAPTURE_PROGRAM, signal_number,
               what.c_str());
  return 128 + signal_number;
}

struct FrameBuffers {
  std::vector<uint8_t> pixels;
  std::vector<uint8_t> row;
  RgbImage image;
};

void frame_buffers_make(FrameBuffers& b, int width, int height) {
  b.pixels.assign(static_cast<size_t>(width) * height * 3, 0);
  b.row.assign(static_cast<size_t>(width) * 3, 0);
  b.image = RgbImage{b.pixels.data(), width, height};
}

std::string frame_file_name(const std::string& dir, int64_t frame) {
  char name[32];
  std::snprintf(name, sizeof name, "frame_%06lld.png", static_cast<long long>(frame));
  return dir + "/" + name;
}

ChunkInfo chunk_info_of(const CaptureOptions& o) {
  ChunkInfo c;
  c.index = o.chunk_index;
  c.count = o.chunk_count;
  c.first = o.first_frame;
  c.last = o.last_frame;
  c.range_first = o.range_first;
  c.range_last = o.range_last;
  c.width = o.width;
  c.height = o.height;
  c.fps = o.fps;
  c.crf = o.crf;
  // Read in the data folder: the pictures the frames are drawn with.
  c.data = chunk_data_fingerprint({SHOW_PICTURES[0], SHOW_PICTURES[1]});
  c.knobs = knob_line_text(o.knobs);
  return c;
}

// Skips to the range's first frame (with the whole range still to draw).
bool skip_to_range(const CaptureOptions& o, ProgressBar& bar, CaptureCounts& counts) {
  ProgressAfter after;
  after.frames = o.last_frame - o.first_frame + 1;
  return advance_frames(0, o.first_frame, o.fps, "skipping to the range", bar, counts, after);
}

enum class RangeEnd { done, stopped, failed };

// How long after a stop request the video writer may still be stuck before its encoder
// is given up: frames already handed over normally go out within a fraction of this.
constexpr double ENCODER_STOP_GRACE_SECONDS = 2.0;

// Frames drawn but not yet collected from GL: one is copied into its slot while the one
// before is collected, so the GL thread never waits for a copy it has just started.
constexpr int READBACK_SLOTS = 2;
// Frames collected but not yet written. Three keep the writer busy while the GL thread
// collects the next frame; more only cost memory (6 MB a frame at 1920x1080).
constexpr int WRITER_BUFFERS = 3;

// The one render loop of PNG frames and video: draws the range's frames in order and has
// the writer thread hand each to write_frame, in order, while the next ones are drawn.
// A stop signal ends the drawing; the frames drawn before it are still all written. A
// failed read-back or write ends everything at once with error set; the frames after it
// are not written.
RangeEnd render_range(const CaptureOptions& o, ProgressBar& bar, CaptureCounts& counts,
                      std::string& error, FrameWrite write_frame, WriterGiveUp give_up = {}) {
  if (!frame_readback_open(o.width, o.height, READBACK_SLOTS, error)) return RangeEnd::failed;
  const size_t frame_bytes = static_cast<size_t>(o.width) * o.height * 3;
  frame_writer_start(frame_bytes, WRITER_BUFFERS, std::move(write_frame), std::move(give_up));
  const int64_t total = o.last_frame - o.first_frame + 1;
  const auto slot_of = [&o](int64_t frame) {
    return static_cast<int>((frame - o.first_frame) % READBACK_SLOTS);
  };
  bool read_failed = false;
  // Moves the oldest frame still in GL to the writer; false when that cannot be done.
  const auto collect = [&](int64_t frame) {
    uint8_t* buffer = frame_writer_take();
    if (buffer == nullptr) return false;  // the writer failed and says why when finished
    if (!frame_readback_finish(slot_of(frame), RgbImage{buffer, o.width, o.height}, error)) {
      read_failed = true;
      return false;
    }
    frame_writer_give(frame, buffer);
    return true;
  };

  progress_phase(bar);
  const double start = progress_now();
  bool stopped = false;
  bool collected = true;
  int64_t next_collected = o.first_frame;
  int64_t next_drawn = o.first_frame;
  while (next_drawn <= o.last_frame) {
    if (stop_request_signal() != 0) {
      stopped = true;
      break;
    }
    offscreen_show_draw(frame_raw_position(next_drawn, o.fps));
    frame_readback_start(slot_of(next_drawn));
    ++next_drawn;
    if (next_drawn - next_collected == READBACK_SLOTS) {
      collected = collect(next_collected++);
      if (!collected) break;
    }
    counts.drawn = frame_writer_written();
    progress_update(bar, "rendering", counts.drawn, total, false);
  }
  while (collected && next_collected < next_drawn) collected = collect(next_collected++);
  std::string write_error;
  const bool written = frame_writer_finish(counts.drawn, write_error);
  frame_readback_close();
  counts.draw_seconds = progress_now() - start;
  progress_update(bar, "rendering", counts.drawn, total, true);
  progress_end(bar);
  if (read_failed) return RangeEnd::failed;
  if (!written) {
    error = write_error;
    return RangeEnd::failed;
  }
  return stopped ? RangeEnd::stopped : RangeEnd::done;
}

// Frames first..first+drawn-1 as the stop message names them.
std::string frames_written(const CaptureOptions& o, const CaptureCounts& c) {
  return std::to_string(o.first_frame) + " to " + std::to_string(o.first_frame + c.drawn - 1);
}

int capture_png_frames(const CaptureOptions& o, ProgressBar& bar) {
  std::error_code made;
  std::filesystem::create_directories(o.output_path, made);
  if (made)
    return capture_fail("cannot create the folder " + o.output_path + ": " + made.message());

  CaptureCounts counts;
  if (!skip_to_range(o, bar, counts)) return interrupted_status("no frame was written");
  std::string error;
  const RangeEnd end =
      render_range(o, bar, counts, error, [&o](int64_t i, const uint8_t* pixels, std::string& why) {
        return png_write_rgb(frame_file_name(o.output_path, i), pixels, o.width, o.height, why);
      });
  if (end == RangeEnd::failed) return capture_fail(error);
  print_summary(o, counts, o.output_path);
  if (end == RangeEnd::stopped) {
    return interrupted_status(counts.drawn == 0 ? std::string("no frame was written")
                                                : "frames " + frames_written(o, counts) +
                                                      " are in " + o.output_path);
  }
  return 0;
}

int capture_video(const CaptureOptions& o, ProgressBar& bar) {
  CaptureCounts counts;
  if (!skip_to_range(o, bar, counts)) return interrupted_status("no video was written");

  // ffmpeg writes to a name of this process alone; the video gets its name when finished,
  // so a reader never sees a half-written file there and two captures never share one.
  const std::string temporary = temporary_name(o.output_path);
  VideoSettings settings;
  settings.ffmpeg = o.ffmpeg;
  settings.output = temporary;
  settings.width = o.width;
  settings.height = o.height;
  settings.fps = o.fps;
  settings.audio = o.audio_path;
  // The sound under frame i starts at i / fps seconds: the show's clock and the
  // soundtrack's start together.
  settings.audio_start = static_cast<double>(o.first_frame) / o.fps;
  settings.audio_duration = static_cast<double>(o.last_frame - o.first_frame + 1) / o.fps;
  settings.crf = o.crf;
  if (o.chunk_count > 0) settings.chunk_comment = chunk_info_text(chunk_info_of(o));
  VideoEncoder encoder;
  std::string error;
  if (!video_open(encoder, settings, error)) return capture_fail(error);

  const size_t frame_bytes = static_cast<size_t>(o.width) * o.height * 3;
  // An encoder that is alive but no longer reads would block the writer for ever: once a
  // stop is asked for, the writer has a few seconds to get on; then ffmpeg is given up.
  double stop_seen = -1.0;
  const auto give_up = [&encoder, &stop_seen] {
    if (stop_request_signal() == 0) return false;
    const double now = progress_now();
    if (stop_seen < 0.0) stop_seen = now;
    if (now - stop_seen < ENCODER_STOP_GRACE_SECONDS) return false;
    video_abandon(encoder);
    return true;
  };
  const RangeEnd end = render_range(
      o, bar, counts, error,
      [&encoder, frame_bytes](int64_t, const uint8_t* pixels, std::string& why) {
        return video_write_frame(encoder, pixels, frame_bytes, why);
      },
      give_up);
  std::string close_error;
  const bool finished = video_close(encoder, close_error);
  std::error_code ignored;
  if (encoder.abandoned) {
    std::filesystem::remove(temporary, ignored);
    return interrupted_status("ffmpeg had stopped reading frames; no video was written");
  }
  if (end == RangeEnd::failed || !finished) {
    const std::string note = full_disk_note(temporary);
    std::filesystem::remove(temporary, ignored);
    if (end == RangeEnd::failed)
      return capture_fail(error + (finished ? "" : " (" + close_error + ")") + note);
    return capture_fail(close_error + note);
  }
  if (counts.drawn == 0) {
    // Stopped before the first frame: a video without pictures is no use to anyone.
    std::filesystem::remove(temporary, ignored);
    return interrupted_status("no video was written");
  }
  const std::string unnamed =
      video_name_when_whole(video_probe_program(o.ffmpeg), temporary, o.output_path,
                            static_cast<long long>(counts.drawn), "ffmpeg left a damaged video");
  if (!unnamed.empty()) return capture_fail(unnamed);
  print_summary(o, counts, o.output_path);
  if (end == RangeEnd::stopped)
    return interrupted_status(o.output_path + " holds frames " + frames_written(o, counts));
  return 0;
}

int capture_contact_sheet(const CaptureOptions& o, ProgressBar& bar) {
  const int count = static_cast<int>(o.moments.size());
  const SheetLayout layout = sheet_layout(count, o.columns, o.width, o.height, o.thumb_width);
  std::vector<uint8_t> sheet_pixels(static_cast<size_t>(layout.width) * layout.height * 3);
  std::vector<uint8_t> thumb_pixels(static_cast<size_t>(layout.thumb_width) * layout.thumb_height *
                                    3);
  RgbImage sheet{sheet_pixels.data(), layout.width, layout.height};
  RgbImage thumb{thumb_pixels.data(), layout.thumb_width, layout.thumb_height};
  sheet_clear(sheet);

  // The show only runs forwards: visit the moments in time order, place them in sheet order.
  std::vector<int> order(static_cast<size_t>(count));
  std::vector<int64_t> frames(static_cast<size_t>(count));
  for (int k = 0; k < count; ++k) {
    order[static_cast<size_t>(k)] = k;
    frames[static_cast<size_t>(k)] = frame_nearest_time(o.moments[static_cast<size_t>(k)], o.fps);
  }
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return frames[static_cast<size_t>(a)] < frames[static_cast<size_t>(b)];
  });

  FrameBuffers frame;
  frame_buffers_make(frame, o.width, o.height);
  CaptureCounts counts;
  int64_t next = 0;  // first frame not yet given to the show
  int placed = 0;
  for (int k : order) {
    const int64_t target = frames[static_cast<size_t>(k)];
    if (target >= next) {
      char label[48];
      std::snprintf(label, sizeof label, "moment %d of %d: skipping", placed + 1, count);
      // The moments still to draw after this skip, at the cost of those drawn so far.
      ProgressAfter after;
      after.frames = count - placed;
      if (counts.drawn > 0) after.seconds_per_frame = counts.draw_seconds / counts.drawn;
      if (!advance_frames(next, target, o.fps, label, bar, counts, after)) break;
      const double start = progress_now();
      offscreen_show_render(frame_raw_position(target, o.fps), frame.image, frame.row.data());
      counts.draw_seconds += progress_now() - start;
      ++counts.drawn;
      next = target + 1;
    }
    // A moment repeated (or two times on one frame) reuses the frame just drawn.
    sheet_place(sheet, layout, k, frame.image, thumb, frame_seconds(target, o.fps));
    ++placed;
  }
  progress_end(bar);
  if (stop_request_signal() != 0) return interrupted_status("no contact sheet was written");
  std::string error;
  if (!png_write_rgb(o.output_path, sheet_pixels.data(), layout.width, layout.height, error))
    return capture_fail(error);
  print_summary(o, counts, o.output_path);
  print_full_capture_estimate(o, counts);
  return 0;
}

}  // namespace

int capture_run(const CaptureOptions& given) {
  CaptureOptions o = given;
  encoder_log_set_verbose(o.verbose);
  // Paths the user typed are relative to where they are, not to the data folder.
  o.output_path = absolute_path(o.output_path);
  if (o.audio_given) o.audio_path = absolute_path(o.audio_path);
  for (std::string& chunk : o.join_chunks) chunk = absolute_path(chunk);

  if (o.output != CaptureOutput::png_frames) {
    // Found out now rather than after minutes of rendering.
    const std::filesystem::path folder = std::filesystem::path(o.output_path).parent_path();
    std::error_code ignored;
    if (!std::filesystem::is_directory(folder, ignored))
      return capture_fail("the folder " + folder.string() + " for " + o.output_path +
                          " does not exist");
    // A folder the user cannot write, a read-only or pseudo file system: refused now, with
    // the system's own reason, rather than after the drawing.
    std::string cause;
    if (!output_test_create(o.output_path, cause)) {
      capture_fail("cannot write " + o.output_path + ": " + cause);
      return 2;
    }
  }
  const bool video = o.output == CaptureOutput::video || o.output == CaptureOutput::join;
  if (video) {
    // Before any rendering: a missing encoder should not cost a long skip first.
    if (video_find_program(o.ffmpeg).empty())
      return capture_fail(
          "encoder '" + o.ffmpeg +
          "' not found: install ffmpeg (apt-get install ffmpeg), give its path with "
          "--ffmpeg, or write PNG frames with --png");
  }
  if (!o.data_dir.empty() && chdir(o.data_dir.c_str()) != 0)
    return capture_fail("cannot enter the data folder " + o.data_dir + ": " + std::strerror(errno));
  if (video && !o.audio_path.empty() && !file_exists(o.audio_path)) {
    return capture_fail("soundtrack " + o.audio_path + " not found" +
                        (o.audio_given ? std::string() : " in " + working_directory()) +
                        ": give one with --audio FILE or leave the sound out with --no-audio");
  }
  if (o.output == CaptureOutput::join) return capture_join(o);
  warn_about_pictures(o);
  const std::string range_note = capture_range_note(o);
  if (!range_note.empty() && !o.quiet)
    std::fprintf(stderr, "%s: %s\n", CAPTURE_PROGRAM, range_note.c_str());
  if (o.check_only) return 0;

  stop_request_install();
  std::string error;
  if (!offscreen_show_open(o.width, o.height, error)) return capture_fail(error);
  // The tuning goes into the knob bank as the MIDI messages would have put it there.
  offscreen_show_set_knobs(o.knobs);

  ProgressBar bar;
  progress_begin(bar, o.quiet);
  switch (o.output) {
    case CaptureOutput::png_frames: return capture_png_frames(o, bar);
    case CaptureOutput::video: return capture_video(o, bar);
    case CaptureOutput::contact_sheet: return capture_contact_sheet(o, bar);
    case CaptureOutput::join:
    case CaptureOutput::none: break;
  }
  return capture_fail("no output chosen");
}
