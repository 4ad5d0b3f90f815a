#include "ui/image_files.h"

#include <png.h>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <cstdio>
#include <cstdlib>

#include <csetjmp>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include <unistd.h>

#include "model/replacing_file.h"

namespace ui {

void writeFileAtomically(const std::filesystem::path& name, const std::string& bytes) {
  // The suite's one replacing writer: through a symbolic link the picture it names is
  // replaced and the link stays, and a failed save keeps the old picture whole. Throws
  // model::FileError, a std::runtime_error naming the file and the reason.
  model::WriteFileReplacing(name.string(), bytes);
}

std::string readWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw std::runtime_error(path.string() + ": cannot open (" +
                             std::generic_category().message(errno) + ")");
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string encodePng(int width, int height, const std::vector<std::uint8_t>& rgb) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  // The first call, without a buffer, only measures.
  png_alloc_size_t size = 0;
  // Row stride 0: the rows follow each other without padding.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr))
    throw std::runtime_error(std::string("PNG coding failed: ") + image.message);
  std::string out(size, '\0');
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgb.data(), 0, nullptr))
    throw std::runtime_error(std::string("PNG coding failed: ") + image.message);
  out.resize(size);
  return out;
}

std::vector<std::uint8_t> decodePng(const std::filesystem::path& path, const std::string& bytes,
                                    int& width, int& height) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
    throw std::runtime_error(path.string() + ": not a readable PNG file (" + image.message + ")");
  // Any PNG (palette, grey, alpha) comes back as plain RGB.
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    throw std::runtime_error(path.string() + ": not a readable PNG file (" + image.message + ")");
  }
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return rgb;
}

namespace {

// libjpeg reports errors through a callback that must not return; it jumps back here.
struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void jpegErrorExit(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegError*>(info->err);
  (*info->err->format_message)(info, error->message);
  std::longjmp(error->jump, 1);
}

void jpegSilence(j_common_ptr, int) {}

// Kept free of objects with destructors, since longjmp skips them.
bool encodeJpegRaw(int width, int height, const std::uint8_t* rgb, int quality,
                   unsigned char** buffer, unsigned long* size, char* message) {
  jpeg_compress_struct info;
  JpegError error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = jpegErrorExit;
  if (setjmp(error.jump)) {
    std::strcpy(message, error.message);
    // jpeg_mem_dest's buffer is freed by the caller, whichever way this ends.
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, buffer, size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  // TRUE forces baseline tables, which every JPEG reader takes.
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rgb + static_cast<std::size_t>(info.next_scanline) *
                                                  static_cast<std::size_t>(width) * 3);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

bool decodeJpegRaw(const std::string& bytes, std::uint8_t** rgb, int* width, int* height,
                   char* message) {
  jpeg_decompress_struct info;
  JpegError error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = jpegErrorExit;
  // Warnings of a damaged but readable file would go to stderr; the picture is still used.
  error.manager.emit_message = jpegSilence;
  *rgb = nullptr;
  if (setjmp(error.jump)) {
    std::strcpy(message, error.message);
    jpeg_destroy_decompress(&info);
    std::free(*rgb);
    *rgb = nullptr;
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  // TRUE: a file of tables only, with no picture, is an error.
  jpeg_read_header(&info, TRUE);
  // Greyscale and YCbCr files both come out as RGB.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  *width = static_cast<int>(info.output_width);
  *height = static_cast<int>(info.output_height);
  const std::size_t stride = static_cast<std::size_t>(info.output_width) * 3;
  // malloc, not a vector: a longjmp out of the loop below must not skip a destructor.
  // One byte more, so an empty picture still gets a buffer and is no "out of memory".
  *rgb = static_cast<std::uint8_t*>(std::malloc(stride * info.output_height + 1));
  if (!*rgb) {
    std::strcpy(message, "out of memory");
    jpeg_destroy_decompress(&info);
    return false;
  }
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = *rgb + static_cast<std::size_t>(info.output_scanline) * stride;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

std::string encodeJpeg(int width, int height, const std::vector<std::uint8_t>& rgb, int quality) {
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  char message[JMSG_LENGTH_MAX] = {};
  const bool ok = encodeJpegRaw(width, height, rgb.data(), quality, &buffer, &size, message);
  std::string out;
  if (ok) out.assign(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  if (!ok) throw std::runtime_error(std::string("JPEG coding failed: ") + message);
  return out;
}

std::vector<std::uint8_t> decodeJpeg(const std::filesystem::path& path, const std::string& bytes,
                                     int& width, int& height) {
  std::uint8_t* raw = nullptr;
  char message[JMSG_LENGTH_MAX] = {};
  if (!decodeJpegRaw(bytes, &raw, &width, &height, message))
    throw std::runtime_error(path.string() + ": not a readable JPEG file (" + message + ")");
  std::vector<std::uint8_t> out(
      raw, raw + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  std::free(raw);
  return out;
}

}  // namespace ui
