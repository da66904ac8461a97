#include <windows.h>
// (windows.h first: mmsystem.h needs its types.)
#include <mmsystem.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"

namespace {

// A scratch folder under the system's temporary folder, removed with what it holds.
struct ScratchFolder {
  std::string path;
  ScratchFolder() {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    path = std::string(temp) + "quenvarra-audio-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(path.c_str(), nullptr);
  }
  ~ScratchFolder() {
    DeleteFileA((path + "\\file.mp3").c_str());
    RemoveDirectoryA((path + "\\folder.mp3").c_str());
    RemoveDirectoryA(path.c_str());
  }
};

// Only a regular file becomes a stream (one the codec cannot read plays silence): a
// folder, a device or a missing name gives no stream, as on Linux.
TEST(Win32Audio, OnlyARegularFileMakesAStream) {
  if (waveOutGetNumDevs() == 0) GTEST_SKIP() << "no waveOut device (no audio server)";
  ScratchFolder scratch;
  ASSERT_TRUE(CreateDirectoryA((scratch.path + "\\folder.mp3").c_str(), nullptr));
  HANDLE file = CreateFileA((scratch.path + "\\file.mp3").c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, "not music", 9, &written, nullptr);
  CloseHandle(file);

  const struct {
    std::string name;
    bool stream;
  } cases[] = {
      {scratch.path + "\\file.mp3", true},
      {scratch.path + "\\folder.mp3", false},
      {scratch.path + "\\missing.mp3", false},
      {"NUL", false},
  };
  audio_init();
  for (const auto& c : cases) {
    const uint32_t stream = audio_stream_create(c.name.c_str());
    EXPECT_EQ(stream != 0, c.stream) << c.name;
    audio_stream_free(stream);
  }
  audio_free();
}

}  // namespace
