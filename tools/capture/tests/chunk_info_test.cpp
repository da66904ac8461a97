#include "chunk_info.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "chunk_range.h"
#include "test_tools.h"

namespace {

// Chunk k of a 4-chunk capture of frames 100-199 at 320x180.
ChunkInfo chunk(int k) {
  ChunkInfo c;
  c.index = k;
  c.count = 4;
  c.range_first = 100;
  c.range_last = 199;
  capture_chunk_range(c.range_first, c.range_last, k, c.count, c.first, c.last);
  c.width = 320;
  c.height = 180;
  c.fps = 60;
  c.crf = 0;
  c.data = "0123456789abcdef";
  c.knobs = "2:0.35(45) 12:0.50(64) ";
  return c;
}

bool check(const std::vector<ChunkInfo>& infos, std::vector<size_t>& order, std::string& error) {
  std::vector<std::string> files;
  for (size_t i = 0; i < infos.size(); ++i) files.push_back("c" + std::to_string(i) + ".mp4");
  return chunk_set_check(files, infos, order, error);
}

}  // namespace

TEST(ChunkInfo, TextReadsBack) {
  for (const std::string knobs : {"", "2:0.35(45) 12:0.50(64) "}) {
    ChunkInfo c = chunk(3);
    c.knobs = knobs;
    ChunkInfo back;
    ASSERT_TRUE(chunk_info_parse(chunk_info_text(c), back)) << chunk_info_text(c);
    EXPECT_EQ(chunk_info_text(back), chunk_info_text(c));
    EXPECT_EQ(back.first, 150);
    EXPECT_EQ(back.last, 174);
    EXPECT_EQ(back.knobs, knobs);
  }
  ChunkInfo back;
  for (const char* text : {"", "encoded by something else", "quenvarra-chunk 1;chunk=2/4",
                           "quenvarra-chunk 1;chunk=5/4;frames=1-2;range=0-9;size=2x2;fps=60;"
                           "crf=0;data=x;knobs="})
    EXPECT_FALSE(chunk_info_parse(text, back)) << text;
}

TEST(ChunkInfo, ChunksSplitTheRangeWithoutGapOrOverlap) {
  for (int n : {1, 2, 3, 4, 7, 100}) {
    int64_t next = 100;
    for (int k = 1; k <= n; ++k) {
      int64_t first = 0, last = 0;
      capture_chunk_range(100, 199, k, n, first, last);
      EXPECT_EQ(first, next) << k << "/" << n;
      EXPECT_GE(last, first) << k << "/" << n;
      EXPECT_LE(last - first + 1, 100 / n + 1) << k << "/" << n;
      next = last + 1;
    }
    EXPECT_EQ(next, 200) << n;
  }
}

TEST(ChunkInfo, SetInAnyOrderJoinsInChunkOrder) {
  std::vector<size_t> order;
  std::string error;
  ASSERT_TRUE(check({chunk(3), chunk(1), chunk(4), chunk(2)}, order, error)) << error;
  EXPECT_EQ(order, (std::vector<size_t>{1, 3, 0, 2}));
}

TEST(ChunkInfo, RefusedSetsNameTheCulprit) {
  ChunkInfo bigger = chunk(2);
  bigger.width = 640;
  ChunkInfo tuned = chunk(4);
  tuned.knobs = "2:0.36(46) ";
  ChunkInfo other_data = chunk(1);
  other_data.data = "fedcba9876543210";
  ChunkInfo other_split = chunk(2);
  other_split.count = 3;
  capture_chunk_range(100, 199, 2, 3, other_split.first, other_split.last);
  ChunkInfo lying = chunk(2);
  lying.last += 1;
  struct Case {
    std::vector<ChunkInfo> infos;
    const char* message;
  };
  const Case cases[] = {
      {{chunk(1), chunk(2), chunk(4)}, "chunk 3/4 is missing"},
      {{chunk(2), chunk(3)}, "chunks 1/4, 4/4 are missing"},
      {{chunk(1), chunk(2), chunk(3), chunk(2), chunk(4)},
       "chunk 2/4 is given twice: c1.mp4 and c3.mp4"},
      {{chunk(1), bigger, chunk(3), chunk(4)},
       "chunk c1.mp4 is from another capture: its size is 640x180, where the other chunks have 320x180"},
      {{chunk(1), chunk(2), chunk(3), tuned},
       "chunk c3.mp4 is from another capture: its knob line is '2:0.36(46) '"},
      {{other_data, chunk(2), chunk(3), chunk(4)},
       "chunk c0.mp4 is from another capture: its data"},
      {{chunk(1), other_split, chunk(3), chunk(4)},
       "chunk c1.mp4 is from another capture: its chunk count is 3"},
      {{chunk(1), lying, chunk(3), chunk(4)}, "chunk c1.mp4 says it holds frames 125-150"},
      {{}, "no chunks"},
  };
  for (const Case& c : cases) {
    std::vector<size_t> order;
    std::string error;
    EXPECT_FALSE(check(c.infos, order, error)) << c.message;
    EXPECT_NE(error.find(c.message), std::string::npos)
        << "wanted: " << c.message << "\ngot: " << error;
  }
}

TEST(ChunkInfo, DataFingerprintFollowsTheBytes) {
  TempDir dir;
  const std::string a = dir.path + "/a.tga", b = dir.path + "/b.tga";
  std::ofstream(a) << "picture one";
  std::ofstream(b) << "picture two";
  const std::string both = chunk_data_fingerprint({a, b});
  EXPECT_EQ(both.size(), 16u);
  EXPECT_EQ(chunk_data_fingerprint({a, b}), both);
  EXPECT_NE(chunk_data_fingerprint({b, a}), both);
  EXPECT_NE(chunk_data_fingerprint({a, dir.path + "/missing.tga"}), both);
  std::ofstream(b) << "picture twO";
  EXPECT_NE(chunk_data_fingerprint({a, b}), both);
  // A FIFO under a picture's name counts as missing instead of blocking the capture (with
  // nobody writing to it, opening it would never return).
  const std::string fifo = dir.path + "/fifo.tga";
  const std::string missing_there = chunk_data_fingerprint({fifo});
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(chunk_data_fingerprint({fifo}), missing_there);
}
