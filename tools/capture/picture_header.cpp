/*
 * Compares a picture file's header with the one layout the show reads and words the difference as
 * a warning. The file's first bytes are parsed into a PictureHeader, the expected header is made
 * from the PictureFile entry, and both go through the same describing function, so the two halves
 * of a message read alike. An empty string means there is nothing to report.
 */
#include "picture_header.h"

#include <filesystem>
#include <fstream>

namespace {

constexpr int TRUE_COLOUR = 2;
constexpr int ORIGIN_BITS = 0x30;
constexpr int ORIGIN_TOP = 0x20;
constexpr int ORIGIN_RIGHT = 0x10;
constexpr int ALPHA_BITS = 8;

// Low byte first: the bytes 0x00 0x02 give 512.
int little_endian_16(const uint8_t* bytes) { return bytes[0] | (bytes[1] << 8); }

// Types 9 to 11 are the compressed forms of 1 to 3, so each pair shares its words and differs only
// in the prefix.
std::string image_type_words(int type) {
  const char* packing = type >= 9 && type <= 11 ? "RLE-compressed " : "uncompressed ";
  switch (type) {
    case 0: return "no image data";
    case 1:
    case 9: return std::string(packing) + "colour-mapped";
    case 2:
    case 10: return std::string(packing) + "true colour";
    case 3:
    case 11: return std::string(packing) + "greyscale";
    default: return "image type " + std::to_string(type);
  }
}

// Only the origin bits of the descriptor count. Files that differ just in their alpha bits, such
// as 0x00 and 0x08, have the same layout.
bool same_layout(const PictureHeader& a, const PictureHeader& b) {
  return a.id_length == b.id_length && a.colour_map_type == b.colour_map_type &&
         a.image_type == b.image_type && a.width == b.width && a.height == b.height &&
         a.depth == b.depth && (a.descriptor & ORIGIN_BITS) == (b.descriptor & ORIGIN_BITS);
}

}  // namespace

bool picture_header_parse(const uint8_t* bytes, size_t size, PictureHeader& header) {
  if (size < static_cast<size_t>(PICTURE_HEADER_BYTES)) return false;
  header.id_length = bytes[0];
  header.colour_map_type = bytes[1];
  header.image_type = bytes[2];
  header.width = little_endian_16(bytes + 12);
  header.height = little_endian_16(bytes + 14);
  header.depth = bytes[16];
  header.descriptor = bytes[17];
  return true;
}

// The fields left at their defaults matter too: no identification field and no colour map. A
// descriptor holding only the alpha count has both origin bits clear, which means bottom left.
PictureHeader picture_header_expected(const PictureFile& file) {
  PictureHeader h;
  h.image_type = TRUE_COLOUR;
  h.width = file.width;
  h.height = file.height;
  h.depth = PICTURE_BYTES_PER_PIXEL * 8;
  h.descriptor = ALPHA_BITS;
  return h;
}

std::string picture_header_describe(const PictureHeader& h) {
  std::string text = image_type_words(h.image_type) + ", " + std::to_string(h.width) + "x" +
                     std::to_string(h.height) + ", " + std::to_string(h.depth) + " bits a pixel, " +
                     ((h.descriptor & ORIGIN_TOP) ? "top-" : "bottom-") +
                     ((h.descriptor & ORIGIN_RIGHT) ? "right" : "left") + " origin";
  if (h.id_length > 0) text += ", a " + std::to_string(h.id_length) + "-byte identification field";
  if (h.colour_map_type != 0) text += ", a colour map";
  return text;
}

std::string picture_layout_warning(const PictureFile& file, const std::string& shown_path,
                                   const uint8_t* bytes, size_t size, uint64_t file_size) {
  const PictureHeader expected = picture_header_expected(file);
  PictureHeader found;
  if (!picture_header_parse(bytes, size, found))
    return shown_path + " has " + std::to_string(file_size) +
           " bytes, too few for a picture header; the show reads " +
           picture_header_describe(expected) + " and draws this picture black";
  if (!same_layout(found, expected)) {
    // Only the row or column order differs: the picture itself comes out, turned over.
    PictureHeader turned = found;
    // Borrowing the expected descriptor removes any origin difference. If the headers still
    // differ, something other than the origin is wrong and the pixels come out as noise.
    turned.descriptor = expected.descriptor;
    // The bits that differ name the turn: 0x28 against 0x08 leaves 0x20, so upside down. They
    // cannot both be clear when the last case is reached, since the headers would then have
    // matched above.
    const int flips = (found.descriptor ^ expected.descriptor) & ORIGIN_BITS;
    const char* result = !same_layout(turned, expected) ? "drawn as noise"
                         : flips == ORIGIN_BITS         ? "drawn upside down and mirrored"
                         : flips == ORIGIN_TOP          ? "drawn upside down"
                                                        : "drawn mirrored";
    return shown_path + ": its header says " + picture_header_describe(found) +
           "; the show reads every " + file.name + " as " + picture_header_describe(expected) +
           " without looking at the header, so this picture will be " + result;
  }
  // The layout matches by now, so pixels start right after the header. The casts come before the
  // multiplication to keep it in 64 bits.
  const uint64_t needed = static_cast<uint64_t>(PICTURE_HEADER_BYTES) +
                          static_cast<uint64_t>(file.width) * file.height * PICTURE_BYTES_PER_PIXEL;
  // A longer file passes without a warning. The header was parsed, so a file_size that belongs to
  // the same file is at least the header's size and the subtraction cannot wrap.
  if (file_size < needed)
    return shown_path + " holds " + std::to_string(file_size - PICTURE_HEADER_BYTES) + " of the " +
           std::to_string(needed - PICTURE_HEADER_BYTES) +
           " pixel bytes its header promises; the show draws the rest black";
  return "";
}

std::string picture_file_warning(const PictureFile& file, const std::string& shown_path) {
  // With an error_code the filesystem calls report failure here instead of throwing.
  std::error_code failed;
  if (!std::filesystem::is_regular_file(file.name, failed)) return "";
  const uint64_t file_size = std::filesystem::file_size(file.name, failed);
  if (failed) return "";
  std::ifstream in(file.name, std::ios::binary);
  uint8_t bytes[PICTURE_HEADER_BYTES];
  in.read(reinterpret_cast<char*>(bytes), sizeof bytes);
  // A file shorter than the header sets eof and fail but not bad, so it goes on with gcount as its
  // size and gets the warning about too few bytes.
  if (in.bad()) return "";
  return picture_layout_warning(file, shown_path, bytes, static_cast<size_t>(in.gcount()),
                                file_size);
}
