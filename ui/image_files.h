// PNG and JPEG coding through libpng and libjpeg, and safe whole-file reads and writes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ui {

// Writes beside the target and renames over it only when everything was written; throws
// std::runtime_error with the path and the system's reason.
void writeFileAtomically(const std::filesystem::path& path, const std::string& bytes);
std::string readWholeFile(const std::filesystem::path& path);

// `rgb` holds width × height × 3 bytes, top row first.
std::string encodePng(int width, int height, const std::vector<std::uint8_t>& rgb);
std::string encodeJpeg(int width, int height, const std::vector<std::uint8_t>& rgb, int quality);
// Throw std::runtime_error naming `path` on a malformed file.
std::vector<std::uint8_t> decodePng(const std::filesystem::path& path, const std::string& bytes,
                                    int& width, int& height);
std::vector<std::uint8_t> decodeJpeg(const std::filesystem::path& path, const std::string& bytes,
                                     int& width, int& height);

}  // namespace ui
