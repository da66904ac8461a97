/*
 * Joins already rendered chunk videos into one MP4 with ffmpeg's concat demuxer, copying the video
 * packets and encoding only the sound. Each input is probed, its embedded comment parsed into a
 * ChunkInfo and its packet count compared with its frame range; then the set is checked as a
 * whole, which also yields the joining order. ffmpeg writes to a temporary path, and
 * video_name_when_whole receives that path, the final one and the expected frame count.
 */
#include "chunk_join.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "capture_fail.h"
#include "chunk_info.h"
#include "output_file.h"
#include "progress_bar.h"
#include "video_encoder.h"

namespace {

// The concat demuxer's list: one quoted absolute path a line.
std::string concat_list(const std::vector<std::string>& files) {
  std::string text = "ffconcat version 1.0\n";
  for (const std::string& file : files) {
    std::string quoted;
    // A quote cannot be escaped inside single quotes, so the string is closed, an escaped quote
    // added and the string opened again: it's.mp4 becomes 'it'\''s.mp4'.
    for (char c : file) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    text += "file '" + quoted + "'\n";
  }
  return text;
}

}  // namespace

int capture_join(const CaptureOptions& o) {
  const std::string ffprobe = video_probe_program(o.ffmpeg);
  std::vector<ChunkInfo> infos;
  for (const std::string& file : o.join_chunks) {
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(file, ignored))
      return capture_fail("chunk " + file + " not found");
    VideoProbe probe;
    std::string error;
    if (!video_probe(ffprobe, file, probe, error))
      return capture_fail("chunk " + file + ": " + error);
    ChunkInfo info;
    if (!chunk_info_parse(probe.comment, info))
      return capture_fail(
          file + " is not a chunk of " + CAPTURE_PROGRAM +
          " (it carries no chunk metadata; render chunks with --mp4 FILE --chunk K/N)");
    // Both ends are inclusive: frames 100 to 199 need 100 packets.
    const long long frames = info.last - info.first + 1;
    if (probe.video_packets != frames)
      return capture_fail("chunk " + file + " holds " + std::to_string(probe.video_packets) +
                          " of its " + std::to_string(frames) +
                          " frames (stopped before it was finished?): render it again");
    infos.push_back(info);
  }
  // The entries index join_chunks and infos alike, since the loop above filled infos in the same
  // sequence.
  std::vector<size_t> order;
  std::string error;
  if (!chunk_set_check(o.join_chunks, infos, order, error)) return capture_fail(error);
  if (o.check_only) return 0;

  const ChunkInfo& whole = infos[order.front()];
  std::vector<std::string> ordered;
  for (size_t i : order) ordered.push_back(o.join_chunks[i]);
  const std::string temporary = temporary_name(o.output_path);
  const std::string list_path = temporary + ".txt";
  {
    std::ofstream list(list_path, std::ios::binary);
    list << concat_list(ordered);
    // The flush brings out a write error here, and the scope closes the file before ffmpeg opens
    // it.
    if (!list.flush()) return capture_fail("cannot write " + list_path + full_disk_note(list_path));
  }

  // The cast avoids integer division: range_first 90 at 60 fps starts at 1.500000 seconds.
  const double start = static_cast<double>(whole.range_first) / whole.fps;
  const double duration = static_cast<double>(whole.range_last - whole.range_first + 1) / whole.fps;
  char start_text[32], duration_text[32];
  std::snprintf(start_text, sizeof start_text, "%.6f", start);
  std::snprintf(duration_text, sizeof duration_text, "%.6f", duration);
  // The demuxer refuses absolute paths unless -safe is 0.
  std::vector<std::string> args = {o.ffmpeg, "-hide_banner", "-nostdin", "-loglevel", "error",
                                   "-y",     "-f",           "concat",   "-safe",     "0",
                                   "-i",     list_path};
  const bool sound = !o.audio_path.empty();
  // The sound under frame i starts at i / fps seconds, as in a single capture.
  if (sound) args.insert(args.end(), {"-ss", start_text, "-t", duration_text, "-i", o.audio_path});
  // Input 0 is the list and input 1 the soundtrack, so sound inside the chunks is left out.
  args.insert(args.end(), {"-map", "0:v:0"});
  if (sound) args.insert(args.end(), {"-map", "1:a:0"});
  args.insert(args.end(), {"-c:v", "copy"});
  if (sound) args.insert(args.end(), {"-c:a", "aac", "-b:a", "192k"});
  // The format is named, so ffmpeg need not infer it from the temporary name.
  args.insert(args.end(), {"-movflags", "+faststart", "-f", "mp4", temporary});

  const double began = progress_now();
  std::string cause;
  const int status = program_run(args, nullptr, error, &cause);
  std::error_code ignored;
  std::filesystem::remove(list_path, ignored);
  if (status != 0) {
    // The note is made before the partial file goes, because removing it frees disk space.
    const std::string note = full_disk_note(temporary);
    std::filesystem::remove(temporary, ignored);
    return capture_fail(
        (status > 0 ? "ffmpeg failed with exit status " + std::to_string(status) : error) +
        " while joining" + cause + note);
  }
  const int64_t frames = whole.range_last - whole.range_first + 1;
  const std::string unnamed = video_name_when_whole(ffprobe, temporary, o.output_path, frames,
                                                    "the joined video is damaged");
  if (!unnamed.empty()) return capture_fail(unnamed);
  if (!o.quiet)
    std::fprintf(stderr, "%s: joined %zu chunks, frames %lld to %lld (%.3f s%s) in %.2f s -> %s\n",
                 CAPTURE_PROGRAM, ordered.size(), static_cast<long long>(whole.range_first),
                 static_cast<long long>(whole.range_last), duration,
                 sound ? " with sound" : ", no sound", progress_now() - began,
                 o.output_path.c_str());
  return 0;
}
