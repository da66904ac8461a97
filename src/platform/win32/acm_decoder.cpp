/*
 * Turns an MP3 file held in memory into PCM on demand. Opening finds the first frame, fills in the
 * two wave formats and opens a codec stream; each read then copies from the last conversion's
 * output and runs another when that is used up. Source bytes the codec leaves over wait at the
 * front of the source buffer for the next conversion. The file is not copied, so its bytes must
 * stay in place as long as the decoder is read or rewound.
 */
#include "platform/win32/acm_decoder.h"

#include <cstring>

#include "platform/win32/mp3_header.h"

namespace {

// MPEG bytes per conversion: a few dozen frames, a fraction of a second of sound.
constexpr size_t SOURCE_CHUNK = 16384;
// The codec's own delay, in samples, as the MP3 wave format describes it.
constexpr WORD MP3_CODEC_DELAY = 1393;

// Relies on source having its full size already, as the header keeps raw pointers into both
// buffers; neither may be reallocated while the header is prepared. A failure part way can leave
// the stream open, which stream_close then cleans up.
bool stream_open(AcmDecoder& decoder) {
  if (acmStreamOpen(&decoder.stream, nullptr, &decoder.mp3.wfx, &decoder.pcm, nullptr, 0, 0, 0) !=
      MMSYSERR_NOERROR) {
    decoder.stream = nullptr;
    return false;
  }
  DWORD decoded_size = 0;
  // Asks how much PCM a full source buffer can give at most, so that one conversion's output fits
  // in decoded.
  if (acmStreamSize(decoder.stream, SOURCE_CHUNK, &decoded_size, ACM_STREAMSIZEF_SOURCE) !=
          MMSYSERR_NOERROR ||
      decoded_size == 0)
    return false;
  decoder.decoded.assign(decoded_size, 0);
  decoder.header = ACMSTREAMHEADER{};
  decoder.header.cbStruct = sizeof(ACMSTREAMHEADER);
  decoder.header.pbSrc = decoder.source.data();
  decoder.header.cbSrcLength = static_cast<DWORD>(decoder.source.size());
  decoder.header.pbDst = decoder.decoded.data();
  decoder.header.cbDstLength = decoded_size;
  if (acmStreamPrepareHeader(decoder.stream, &decoder.header, 0) != MMSYSERR_NOERROR) return false;
  decoder.header_prepared = true;
  return true;
}

void stream_close(AcmDecoder& decoder) {
  if (decoder.header_prepared) {
    // Unpreparing wants the lengths the header was prepared with.
    decoder.header.cbSrcLength = static_cast<DWORD>(decoder.source.size());
    decoder.header.cbDstLength = static_cast<DWORD>(decoder.decoded.size());
    acmStreamUnprepareHeader(decoder.stream, &decoder.header, 0);
    decoder.header_prepared = false;
  }
  // The header has to be unprepared before this, while its stream is still open.
  if (decoder.stream) acmStreamClose(decoder.stream, 0);
  decoder.stream = nullptr;
}

// One conversion: more MPEG bytes in, whatever PCM the codec gives out.
void convert_more(AcmDecoder& decoder) {
  const size_t room = decoder.source.size() - decoder.source_fill;
  const size_t left = decoder.file_size - decoder.file_read;
  const size_t take = left < room ? left : room;
  std::memcpy(decoder.source.data() + decoder.source_fill, decoder.file + decoder.file_read, take);
  decoder.source_fill += take;
  decoder.file_read += take;
  const bool last = decoder.file_read == decoder.file_size;

  decoder.header.cbSrcLength = static_cast<DWORD>(decoder.source_fill);
  decoder.header.cbDstLength = static_cast<DWORD>(decoder.decoded.size());
  // Until the file is used up the codec takes whole blocks only; with the last bytes in, it may
  // also finish off what remains.
  DWORD flags = last ? ACM_STREAMCONVERTF_END : ACM_STREAMCONVERTF_BLOCKALIGN;
  if (!decoder.started) flags |= ACM_STREAMCONVERTF_START;
  decoder.started = true;
  if (acmStreamConvert(decoder.stream, &decoder.header, flags) != MMSYSERR_NOERROR) {
    // An error ends the sound: nothing new is in decoded, so the read loop stops.
    decoder.ended = true;
    return;
  }
  const size_t used = decoder.header.cbSrcLengthUsed;
  const size_t produced = decoder.header.cbDstLengthUsed;
  // Moves the unused tail to the front: with 16384 bytes filled and 16000 used, 384 stay and the
  // next call has room for 16000 more. The ranges may overlap, hence memmove.
  std::memmove(decoder.source.data(), decoder.source.data() + used, decoder.source_fill - used);
  decoder.source_fill -= used;
  decoder.decoded_fill = produced;
  decoder.decoded_taken = 0;
  // At the end of the file a conversion that gives nothing means nothing is left.
  if (last && produced == 0) decoder.ended = true;
  // A codec that neither takes nor gives while there is room for more data is stuck.
  if (!last && produced == 0 && used == 0 && decoder.source_fill == decoder.source.size())
    decoder.ended = true;
}

}  // namespace

bool acm_decoder_open(AcmDecoder& decoder, const uint8_t* file, size_t file_size) {
  // Forgets any stream handle without closing it, so a decoder that is open must be closed first.
  decoder = AcmDecoder{};
  Mp3StreamFormat format;
  if (!file || !mp3_find_stream_format(file, file_size, format)) return false;
  decoder.file = file;
  decoder.file_size = file_size;
  decoder.first_frame = format.first_frame;
  decoder.file_read = format.first_frame;

  MPEGLAYER3WAVEFORMAT& mp3 = decoder.mp3;
  mp3.wfx.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
  mp3.wfx.nChannels = static_cast<WORD>(format.channels);
  mp3.wfx.nSamplesPerSec = static_cast<DWORD>(format.sample_rate);
  // Kilobits to bytes per second: 128 gives 16000.
  mp3.wfx.nAvgBytesPerSec = static_cast<DWORD>(format.bitrate_kbps * 1000 / 8);
  mp3.wfx.nBlockAlign = 1;
  mp3.wfx.wBitsPerSample = 0;
  mp3.wfx.cbSize = MPEGLAYER3_WFX_EXTRA_BYTES;
  mp3.wID = MPEGLAYER3_ID_MPEG;
  mp3.fdwFlags = MPEGLAYER3_FLAG_PADDING_OFF;
  mp3.nBlockSize = static_cast<WORD>(format.frame_bytes);
  mp3.nFramesPerBlock = 1;
  mp3.nCodecDelay = MP3_CODEC_DELAY;

  WAVEFORMATEX& pcm = decoder.pcm;
  pcm.wFormatTag = WAVE_FORMAT_PCM;
  pcm.nChannels = static_cast<WORD>(format.channels);
  pcm.nSamplesPerSec = static_cast<DWORD>(format.sample_rate);
  pcm.wBitsPerSample = 16;
  pcm.nBlockAlign = static_cast<WORD>(pcm.nChannels * 2);
  pcm.nAvgBytesPerSec = pcm.nSamplesPerSec * pcm.nBlockAlign;
  pcm.cbSize = 0;

  decoder.source.assign(SOURCE_CHUNK, 0);
  if (!stream_open(decoder)) {
    acm_decoder_close(decoder);
    return false;
  }
  return true;
}

bool acm_decoder_rewind(AcmDecoder& decoder) {
  // Reopening the stream is what clears the codec's state; the reset positions below make the next
  // read start at the first frame again.
  stream_close(decoder);
  decoder.file_read = decoder.first_frame;
  decoder.source_fill = 0;
  decoder.decoded_fill = decoder.decoded_taken = 0;
  decoder.started = decoder.ended = false;
  return stream_open(decoder);
}

size_t acm_decoder_read(AcmDecoder& decoder, uint8_t* out, size_t size) {
  size_t copied = 0;
  while (copied < size) {
    // Converts only once all earlier output is taken, since a conversion overwrites decoded from
    // its start. One that gives no PCM just leads to another round, until ended is set.
    if (decoder.decoded_taken == decoder.decoded_fill) {
      if (decoder.ended || !decoder.stream) break;
      convert_more(decoder);
      continue;
    }
    size_t take = decoder.decoded_fill - decoder.decoded_taken;
    if (take > size - copied) take = size - copied;
    std::memcpy(out + copied, decoder.decoded.data() + decoder.decoded_taken, take);
    decoder.decoded_taken += take;
    copied += take;
  }
  return copied;
}

void acm_decoder_close(AcmDecoder& decoder) {
  // Comes before the buffers are cleared, because unpreparing the header needs their sizes.
  stream_close(decoder);
  decoder.source.clear();
  decoder.decoded.clear();
  decoder.ended = true;
}
