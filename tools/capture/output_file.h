#pragma once
// Output files that appear under their names only when whole.
#include <string>

// A name beside path that no other process uses ("path.PID.part"), for the file until it
// is finished and renamed to path.
std::string temporary_name(const std::string& path);
// ": No space left on device in FOLDER" when the file system holding path has (next to)
// no room left, the likely cause when a writer failed there; otherwise empty. Tools such
// as ffmpeg say so only on their own stderr, where it is easily missed.
std::string full_disk_note(const std::string& path);
// Creates the file's temporary name and removes it again: false, with the reason
// (strerror of the call that failed), when the file could not be written there.
bool output_test_create(const std::string& path, std::string& cause);
