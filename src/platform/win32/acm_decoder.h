#pragma once
// MP3 to 16-bit PCM through the system's Audio Compression Manager (the MP3 codec that
// comes with Windows), fed from a file held in memory.
#include <windows.h>
// (windows.h first: the multimedia headers need its types.)
#include <mmreg.h>
#include <msacm.h>

#include <cstddef>
#include <cstdint>
#include <vector>

struct AcmDecoder {
  const uint8_t* file;  // the whole file; not owned
  size_t file_size;
  size_t first_frame;  // where the MPEG data starts
  size_t file_read;    // bytes handed to the codec so far
  WAVEFORMATEX pcm;    // the decoded format: the stream's rate and channels, 16 bits
  MPEGLAYER3WAVEFORMAT mp3;
  HACMSTREAM stream;
  ACMSTREAMHEADER header;
  bool header_prepared;
  bool started;                 // the first conversion has been made since the last rewind
  bool ended;                   // the codec has given everything
  std::vector<uint8_t> source;  // MPEG bytes waiting for the codec
  size_t source_fill;
  std::vector<uint8_t> decoded;  // PCM the codec produced, not yet taken
  size_t decoded_fill, decoded_taken;
};

// Opens the codec for the MP3 data (ID3v2 tag allowed); false when the data holds no
// Layer III frames or the system has no codec that takes them.
bool acm_decoder_open(AcmDecoder& decoder, const uint8_t* file, size_t file_size);
// Back to the first frame, with the codec's state cleared.
bool acm_decoder_rewind(AcmDecoder& decoder);
// Copies up to size bytes of PCM into out; returns how many (0 only at the end).
size_t acm_decoder_read(AcmDecoder& decoder, uint8_t* out, size_t size);
void acm_decoder_close(AcmDecoder& decoder);
