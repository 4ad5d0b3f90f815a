#include "remote/zip_archive.h"

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <istream>
#include <limits>
#include <system_error>
#include <tuple>

namespace fs = std::filesystem;

namespace remote {

ZipError::ZipError(const std::string& archive, const std::string& entry, const std::string& reason)
    : std::runtime_error(archive + ": " + (entry.empty() ? "" : entry + ": ") + reason),
      m_archive(archive),
      m_entry(entry) {}

namespace {

constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kEnd64Signature = 0x06064b50;
constexpr std::uint32_t kLocator64Signature = 0x07064b50;
constexpr std::uint16_t kZip64ExtraId = 0x0001;
constexpr std::uint32_t kMax32 = 0xFFFFFFFFu;
constexpr std::uint16_t kMax16 = 0xFFFFu;
constexpr std::size_t kChunk = 64 * 1024;
// Deflate can grow incompressible data a little; entries from this size on get ZIP64 sizes
// in their local header, which must be reserved before the data is written.
constexpr std::uint64_t kLocal64From = 0xF0000000u;

std::string systemReason() {
  return std::generic_category().message(errno);
}

void put16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}
void put32(std::string& out, std::uint32_t v) {
  put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
  put16(out, static_cast<std::uint16_t>(v >> 16));
}
void put64(std::string& out, std::uint64_t v) {
  put32(out, static_cast<std::uint32_t>(v & kMax32));
  put32(out, static_cast<std::uint32_t>(v >> 32));
}
std::uint32_t clamp32(std::uint64_t v) {
  return v >= kMax32 ? kMax32 : static_cast<std::uint32_t>(v);
}

std::uint16_t get16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t get32(const unsigned char* p) {
  return static_cast<std::uint32_t>(get16(p)) | (static_cast<std::uint32_t>(get16(p + 2)) << 16);
}
std::uint64_t get64(const unsigned char* p) {
  return static_cast<std::uint64_t>(get32(p)) | (static_cast<std::uint64_t>(get32(p + 4)) << 32);
}

// DOS date and time (local time, two-second steps) of a file's last change.
std::pair<std::uint16_t, std::uint16_t> dosTime(const fs::path& path) {
  std::error_code ec;
  const auto written = fs::last_write_time(path, ec);
  if (ec) return {0, (1 << 5) | 1};  // 1980-01-01
  const std::time_t t =
      std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
  std::tm tm{};
  localtime_r(&t, &tm);
  if (tm.tm_year < 80) return {0, (1 << 5) | 1};
  const auto time =
      static_cast<std::uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
  const auto date =
      static_cast<std::uint16_t>(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  return {time, date};
}

struct WrittenEntry {
  std::string name;
  std::uint16_t method = 0;
  std::uint16_t time = 0;
  std::uint16_t date = 0;
  std::uint32_t crc = 0;
  std::uint64_t packed = 0;
  std::uint64_t size = 0;
  std::uint64_t offset = 0;
  std::uint32_t mode = 0;
  bool folder = false;
};

class Writer {
 public:
  Writer(const fs::path& archive, const fs::path& temporary)
      : m_archive(archive.string()),
        m_temporary(temporary.string()),
        m_out(temporary, std::ios::binary | std::ios::trunc) {
    if (!m_out) fail("", "cannot write " + m_temporary + ": " + systemReason());
  }

  void addFolder(const std::string& name, const fs::path& path) {
    WrittenEntry e;
    e.name = name;
    e.folder = true;
    std::tie(e.time, e.date) = dosTime(path);
    e.mode = S_IFDIR | 0755;
    e.offset = position();
    writeLocal(e, false);
    m_entries.push_back(e);
  }

  void addFile(const std::string& name, const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail(name, "cannot read " + path.string() + ": " + systemReason());
    std::error_code ec;
    const std::uint64_t expected = fs::file_size(path, ec);
    WrittenEntry e;
    e.name = name;
    // An empty file is stored: nothing to deflate, and no stream to set up for it.
    const bool empty = !ec && expected == 0 && in.peek() == std::ifstream::traits_type::eof();
    in.clear();
    e.method = empty ? 0 : Z_DEFLATED;
    std::tie(e.time, e.date) = dosTime(path);
    e.mode = S_IFREG |
             ((fs::status(path).permissions() & fs::perms::owner_exec) != fs::perms::none ? 0755u
                                                                                          : 0644u);
    e.offset = position();
    const bool local64 = !ec && expected >= kLocal64From;
    writeLocal(e, local64);
    if (empty) {
      e.crc = static_cast<std::uint32_t>(crc32(0, nullptr, 0));
      m_entries.push_back(e);
      return;
    }
    deflateFrom(in, path, e);
    if (!local64 && (e.size >= kMax32 || e.packed >= kMax32))
      fail(name, "grew past 4 GiB while being written");
    patchLocal(e, local64);
    m_entries.push_back(e);
  }

  void finish() {
    const std::uint64_t centralStart = position();
    for (const WrittenEntry& e : m_entries) writeCentral(e);
    const std::uint64_t centralSize = position() - centralStart;
    std::string end;
    const std::uint64_t count = m_entries.size();
    if (count >= kMax16 || centralStart >= kMax32 || centralSize >= kMax32) {
      const std::uint64_t end64 = position();
      put32(end, kEnd64Signature);
      put64(end, 44);
      put16(end, 45);
      put16(end, 45);
      put32(end, 0);
      put32(end, 0);
      put64(end, count);
      put64(end, count);
      put64(end, centralSize);
      put64(end, centralStart);
      put32(end, kLocator64Signature);
      put32(end, 0);
      put64(end, end64);
      put32(end, 1);
    }
    put32(end, kEndSignature);
    put16(end, 0);
    put16(end, 0);
    put16(end, static_cast<std::uint16_t>(std::min<std::uint64_t>(count, kMax16)));
    put16(end, static_cast<std::uint16_t>(std::min<std::uint64_t>(count, kMax16)));
    put32(end, clamp32(centralSize));
    put32(end, clamp32(centralStart));
    put16(end, 0);
    write(end);
    m_out.close();
    if (!m_out) fail("", "cannot write " + m_temporary + ": " + systemReason());
  }

 private:
  [[noreturn]] void fail(const std::string& entry, const std::string& reason) {
    throw ZipError(m_archive, entry, reason);
  }
  std::uint64_t position() { return static_cast<std::uint64_t>(m_out.tellp()); }
  void write(const std::string& bytes) {
    m_out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!m_out) fail("", "cannot write " + m_temporary + ": " + systemReason());
  }

  std::string localHeader(const WrittenEntry& e, bool local64) const {
    std::string h;
    put32(h, kLocalSignature);
    put16(h, local64 ? 45 : 20);
    put16(h, 0x0800);  // names are UTF-8
    put16(h, e.method);
    put16(h, e.time);
    put16(h, e.date);
    put32(h, e.crc);
    put32(h, local64 ? kMax32 : static_cast<std::uint32_t>(e.packed));
    put32(h, local64 ? kMax32 : static_cast<std::uint32_t>(e.size));
    put16(h, static_cast<std::uint16_t>(e.name.size()));
    put16(h, local64 ? 20 : 0);
    h += e.name;
    if (local64) {
      put16(h, kZip64ExtraId);
      put16(h, 16);
      put64(h, e.size);
      put64(h, e.packed);
    }
    return h;
  }
  void writeLocal(const WrittenEntry& e, bool local64) { write(localHeader(e, local64)); }
  void patchLocal(const WrittenEntry& e, bool local64) {
    const std::uint64_t end = position();
    m_out.seekp(static_cast<std::streamoff>(e.offset));
    write(localHeader(e, local64));
    m_out.seekp(static_cast<std::streamoff>(end));
  }

  void deflateFrom(std::ifstream& in, const fs::path& path, WrittenEntry& e) {
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
      fail(e.name, "cannot start deflate");
    std::string input(kChunk, '\0');
    std::string output(kChunk, '\0');
    uLong crc = crc32(0, nullptr, 0);
    int flush = Z_NO_FLUSH;
    try {
      do {
        in.read(input.data(), static_cast<std::streamsize>(input.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        if (in.bad()) fail(e.name, "cannot read " + path.string() + ": " + systemReason());
        flush = in.eof() ? Z_FINISH : Z_NO_FLUSH;
        crc = crc32(crc, reinterpret_cast<const Bytef*>(input.data()), static_cast<uInt>(got));
        e.size += got;
        z.next_in = reinterpret_cast<Bytef*>(input.data());
        z.avail_in = static_cast<uInt>(got);
        do {
          z.next_out = reinterpret_cast<Bytef*>(output.data());
          z.avail_out = static_cast<uInt>(output.size());
          deflate(&z, flush);
          const std::size_t made = output.size() - z.avail_out;
          write(output.substr(0, made));
          e.packed += made;
        } while (z.avail_out == 0);
      } while (flush != Z_FINISH);
    } catch (...) {
      deflateEnd(&z);
      throw;
    }
    deflateEnd(&z);
    e.crc = static_cast<std::uint32_t>(crc);
  }

  void writeCentral(const WrittenEntry& e) {
    std::string extra;
    if (e.size >= kMax32) put64(extra, e.size);
    if (e.packed >= kMax32) put64(extra, e.packed);
    if (e.offset >= kMax32) put64(extra, e.offset);
    std::string h;
    put32(h, kCentralSignature);
    put16(h, (3 << 8) | 45);  // made on Unix, so the mode below is read
    put16(h, extra.empty() ? 20 : 45);
    put16(h, 0x0800);
    put16(h, e.method);
    put16(h, e.time);
    put16(h, e.date);
    put32(h, e.crc);
    put32(h, clamp32(e.packed));
    put32(h, clamp32(e.size));
    put16(h, static_cast<std::uint16_t>(e.name.size()));
    put16(h, static_cast<std::uint16_t>(extra.empty() ? 0 : extra.size() + 4));
    put16(h, 0);
    put16(h, 0);
    put16(h, 0);
    put32(h, (e.mode << 16) | (e.folder ? 0x10u : 0u));
    put32(h, clamp32(e.offset));
    h += e.name;
    if (!extra.empty()) {
      put16(h, kZip64ExtraId);
      put16(h, static_cast<std::uint16_t>(extra.size()));
      h += extra;
    }
    write(h);
  }

  std::string m_archive;
  std::string m_temporary;
  std::ofstream m_out;
  std::vector<WrittenEntry> m_entries;
};

void addTree(Writer& writer, const fs::path& folder, const std::string& prefix,
             const std::string& archiveName) {
  writer.addFolder(prefix, folder);
  std::vector<fs::directory_entry> children;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    children.push_back(*it);
  if (ec)
    throw ZipError(archiveName, prefix, "cannot list " + folder.string() + ": " + ec.message());
  std::sort(children.begin(), children.end(),
            [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  for (const fs::directory_entry& child : children) {
    const std::string name = prefix + child.path().filename().string();
    if (child.is_symlink())
      throw ZipError(archiveName, name, "is a link; only files and folders are archived");
    if (child.is_directory())
      addTree(writer, child.path(), name + "/", archiveName);
    else if (child.is_regular_file())
      writer.addFile(name, child.path());
    else
      throw ZipError(archiveName, name, "is not a file or a folder");
  }
}

// An entry as the reader keeps it.
struct CentralEntry {
  ZipEntry entry;
  std::uint16_t method = 0;
  std::uint32_t crc = 0;
  std::uint64_t packed = 0;
  std::uint64_t offset = 0;
};

class Reader {
 public:
  Reader(std::istream& in, const std::string& archiveName) : m_in(in), m_name(archiveName) {
    m_in.seekg(0, std::ios::end);
    const auto end = m_in.tellg();
    if (!m_in || end < 0) fail("", "cannot read the archive");
    m_size = static_cast<std::uint64_t>(end);
    readCentralDirectory();
  }

  const std::vector<CentralEntry>& entries() const { return m_entries; }

  void readData(const CentralEntry& c, const ZipSink& sink) {
    const std::string& name = c.entry.name;
    unsigned char local[30];
    readAt(c.offset, local, sizeof local, name);
    if (get32(local) != kLocalSignature) fail(name, "no local header where the directory says");
    std::uint64_t start = c.offset + 30 + get16(local + 26) + get16(local + 28);
    if (start > m_size || c.packed > m_size - start) fail(name, "data runs past the end");
    uLong crc = crc32(0, nullptr, 0);
    std::uint64_t produced = 0;
    auto deliver = [&](const char* data, std::size_t n) {
      if (n > c.entry.size - produced) fail(name, "more data than the directory says");
      produced += n;
      crc = crc32(crc, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(n));
      if (n) sink(c.entry, std::string_view(data, n));
    };
    std::string input(kChunk, '\0');
    std::uint64_t left = c.packed;
    if (c.method == 0) {
      if (c.packed != c.entry.size) fail(name, "stored sizes disagree");
      while (left) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, kChunk));
        readAt(start, input.data(), n, name);
        deliver(input.data(), n);
        start += n;
        left -= n;
      }
    } else {
      inflateFrom(c, start, left, input, deliver);
    }
    if (produced != c.entry.size) fail(name, "less data than the directory says");
    if (static_cast<std::uint32_t>(crc) != c.crc) fail(name, "CRC mismatch (damaged data)");
  }

  [[noreturn]] void fail(const std::string& entry, const std::string& reason) const {
    throw ZipError(m_name, entry, reason);
  }

 private:
  template <class Deliver>
  void inflateFrom(const CentralEntry& c, std::uint64_t start, std::uint64_t left,
                   std::string& input, Deliver& deliver) {
    const std::string& name = c.entry.name;
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) fail(name, "cannot start inflate");
    std::string output(kChunk, '\0');
    int rc = Z_OK;
    try {
      while (rc != Z_STREAM_END) {
        if (z.avail_in == 0) {
          if (left == 0) fail(name, "deflate data ends early");
          const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, kChunk));
          readAt(start, input.data(), n, name);
          start += n;
          left -= n;
          z.next_in = reinterpret_cast<Bytef*>(input.data());
          z.avail_in = static_cast<uInt>(n);
        }
        z.next_out = reinterpret_cast<Bytef*>(output.data());
        z.avail_out = static_cast<uInt>(output.size());
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) fail(name, "damaged deflate data");
        deliver(output.data(), output.size() - z.avail_out);
      }
    } catch (...) {
      inflateEnd(&z);
      throw;
    }
    inflateEnd(&z);
  }

  void readAt(std::uint64_t offset, void* data, std::size_t n, const std::string& entry) {
    if (offset > m_size || n > m_size - offset) fail(entry, "runs past the end of the archive");
    m_in.clear();
    m_in.seekg(static_cast<std::streamoff>(offset));
    m_in.read(static_cast<char*>(data), static_cast<std::streamsize>(n));
    if (static_cast<std::size_t>(m_in.gcount()) != n) fail(entry, "cannot read the archive");
  }

  void readCentralDirectory() {
    // The end record sits in the last 22 bytes plus a comment of at most 64 KiB.
    const std::uint64_t tail = std::min<std::uint64_t>(m_size, 22 + kMax16);
    if (m_size < 22) fail("", "not a ZIP archive (too short)");
    std::string bytes(static_cast<std::size_t>(tail), '\0');
    readAt(m_size - tail, bytes.data(), bytes.size(), "");
    const auto* base = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t at = bytes.size() - 22 + 1;
    bool found = false;
    while (at-- > 0) {
      if (get32(base + at) == kEndSignature && at + 22 + get16(base + at + 20) <= bytes.size()) {
        found = true;
        break;
      }
    }
    if (!found) fail("", "not a ZIP archive (no end of central directory)");
    const std::uint64_t endPos = m_size - tail + at;
    const unsigned char* end = base + at;
    std::uint64_t count = get16(end + 10);
    std::uint64_t centralSize = get32(end + 12);
    std::uint64_t centralStart = get32(end + 16);
    std::uint64_t centralEnd = endPos;
    if (count == kMax16 || centralSize == kMax32 || centralStart == kMax32) {
      unsigned char locator[20];
      if (endPos < 20) fail("", "ZIP64 locator missing");
      readAt(endPos - 20, locator, sizeof locator, "");
      if (get32(locator) != kLocator64Signature) fail("", "ZIP64 locator missing");
      const std::uint64_t end64Pos = get64(locator + 8);
      unsigned char end64[56];
      readAt(end64Pos, end64, sizeof end64, "");
      if (get32(end64) != kEnd64Signature) fail("", "ZIP64 end record missing");
      count = get64(end64 + 32);
      centralSize = get64(end64 + 40);
      centralStart = get64(end64 + 48);
      centralEnd = end64Pos;
    }
    if (centralStart > centralEnd || centralSize > centralEnd - centralStart)
      fail("", "central directory lies outside the archive");
    if (count > centralSize / 46) fail("", "central directory is shorter than its entry count");
    std::string central(static_cast<std::size_t>(centralSize), '\0');
    readAt(centralStart, central.data(), central.size(), "");
    parseCentral(central, count);
  }

  void parseCentral(const std::string& central, std::uint64_t count) {
    const auto* p = reinterpret_cast<const unsigned char*>(central.data());
    std::size_t at = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
      if (central.size() - at < 46 || get32(p + at) != kCentralSignature)
        fail("", "central directory entry " + std::to_string(i + 1) + " is damaged");
      const unsigned char* h = p + at;
      const std::size_t nameLength = get16(h + 28);
      const std::size_t extraLength = get16(h + 30);
      const std::size_t commentLength = get16(h + 32);
      if (central.size() - at - 46 < nameLength + extraLength + commentLength)
        fail("", "central directory entry " + std::to_string(i + 1) + " is damaged");
      CentralEntry c;
      c.entry.name.assign(reinterpret_cast<const char*>(h + 46), nameLength);
      const std::uint16_t flags = get16(h + 8);
      c.method = get16(h + 10);
      c.crc = get32(h + 16);
      c.packed = get32(h + 20);
      c.entry.size = get32(h + 24);
      c.offset = get32(h + 42);
      readZip64Extra(h + 46 + nameLength, extraLength, c);
      const std::uint32_t external = get32(h + 38);
      const bool unixMode = (get16(h + 4) >> 8) == 3;
      const std::uint32_t mode = external >> 16;
      c.entry.folder =
          (!c.entry.name.empty() && (c.entry.name.back() == '/' || c.entry.name.back() == '\\')) ||
          (external & 0x10) != 0 || (unixMode && S_ISDIR(mode));
      check(c, flags, unixMode, mode);
      m_entries.push_back(std::move(c));
      at += 46 + nameLength + extraLength + commentLength;
    }
  }

  void readZip64Extra(const unsigned char* extra, std::size_t length, CentralEntry& c) {
    std::size_t at = 0;
    while (length - at >= 4) {
      const std::uint16_t id = get16(extra + at);
      const std::size_t size = get16(extra + at + 2);
      if (length - at - 4 < size) break;
      if (id == kZip64ExtraId) {
        const unsigned char* f = extra + at + 4;
        std::size_t left = size;
        auto take = [&](std::uint64_t& v) {
          if (v != kMax32) return;
          if (left < 8) fail(c.entry.name, "ZIP64 sizes missing");
          v = get64(f);
          f += 8;
          left -= 8;
        };
        take(c.entry.size);
        take(c.packed);
        take(c.offset);
      }
      at += 4 + size;
    }
  }

  void check(const CentralEntry& c, std::uint16_t flags, bool unixMode, std::uint32_t mode) {
    const std::string& name = c.entry.name;
    if (name.empty()) fail("", "an entry has no name");
    if (name.find('\0') != std::string::npos) fail(name, "name holds a NUL character");
    if (name.front() == '/' || name.front() == '\\') fail(name, "absolute path refused");
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
      fail(name, "drive letter refused");
    std::size_t start = 0;
    while (start <= name.size()) {
      const std::size_t stop = std::min(name.find_first_of("/\\", start), name.size());
      if (name.compare(start, stop - start, "..") == 0 && stop - start == 2)
        fail(name, "\"..\" in the path refused");
      start = stop + 1;
    }
    if (unixMode && S_ISLNK(mode)) fail(name, "is a link; links are not unpacked");
    if (flags & 1) fail(name, "encrypted entries are not supported");
    if (c.method != 0 && c.method != Z_DEFLATED)
      fail(name, "compression method " + std::to_string(c.method) + " is not supported");
  }

  std::istream& m_in;
  std::string m_name;
  std::uint64_t m_size = 0;
  std::vector<CentralEntry> m_entries;
};

// The entry's path below the target: separators unified, empty and "." parts dropped (the
// reader has refused absolute names, drives and "..").
fs::path relativePath(const std::string& name) {
  fs::path out;
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t stop = std::min(name.find_first_of("/\\", start), name.size());
    const std::string part = name.substr(start, stop - start);
    if (!part.empty() && part != ".") out /= part;
    start = stop + 1;
  }
  return out;
}

bool isBelow(const fs::path& path, const fs::path& root) {
  auto r = root.begin();
  auto p = path.begin();
  for (; r != root.end(); ++r, ++p) {
    if (r->empty()) continue;  // a trailing separator
    if (p == path.end() || *p != *r) return false;
  }
  return true;
}

}  // namespace

void zipFolder(const fs::path& folder, const fs::path& archive) {
  const std::string archiveName = archive.string();
  std::error_code ec;
  if (!fs::is_directory(folder, ec))
    throw ZipError(archiveName, "", folder.string() + " is not a folder");
  fs::path top = folder.filename();
  if (top.empty()) top = folder.parent_path().filename();
  if (top.empty() || top == "." || top == "..")
    throw ZipError(archiveName, "", "cannot name the entries of " + folder.string());
  fs::path temporary = archive;
  temporary += ".part";
  try {
    Writer writer(archive, temporary);
    addTree(writer, folder, top.string() + "/", archiveName);
    writer.finish();
  } catch (...) {
    fs::remove(temporary, ec);
    throw;
  }
  fs::rename(temporary, archive, ec);
  if (ec) {
    fs::remove(temporary, ec);
    throw ZipError(archiveName, "", "cannot replace the archive: " + ec.message());
  }
}

std::vector<ZipEntry> listZip(std::istream& in, const std::string& archiveName) {
  Reader reader(in, archiveName);
  std::vector<ZipEntry> out;
  for (const CentralEntry& c : reader.entries()) out.push_back(c.entry);
  return out;
}

std::vector<ZipEntry> listZip(const fs::path& archive) {
  std::ifstream in(archive, std::ios::binary);
  if (!in) throw ZipError(archive.string(), "", "cannot open: " + systemReason());
  return listZip(in, archive.string());
}

void readZip(std::istream& in, const std::string& archiveName, const ZipSink& sink) {
  Reader reader(in, archiveName);
  for (const CentralEntry& c : reader.entries())
    if (!c.entry.folder) reader.readData(c, sink);
}

std::vector<fs::path> unzipBelow(const fs::path& archive, const fs::path& target) {
  const std::string archiveName = archive.string();
  std::ifstream in(archive, std::ios::binary);
  if (!in) throw ZipError(archiveName, "", "cannot open: " + systemReason());
  Reader reader(in, archiveName);
  std::error_code ec;
  fs::create_directories(target, ec);
  const fs::path root = fs::canonical(target, ec);
  if (ec) throw ZipError(archiveName, "", "cannot make " + target.string() + ": " + ec.message());

  // The folder an entry goes to, made if missing; its real path must stay below the root,
  // so a link already there cannot lead the unpacking elsewhere.
  auto folderBelow = [&](const fs::path& relative, const std::string& entry) {
    const fs::path folder = root / relative;
    std::error_code made;
    fs::create_directories(folder, made);
    const fs::path real = fs::canonical(folder, made);
    if (made) reader.fail(entry, "cannot make " + folder.string() + ": " + made.message());
    if (!isBelow(real, root)) reader.fail(entry, "would be unpacked outside " + root.string());
    return real;
  };

  std::vector<fs::path> written;
  for (const CentralEntry& c : reader.entries()) {
    const std::string& name = c.entry.name;
    const fs::path relative = relativePath(name);
    if (c.entry.folder) {
      folderBelow(relative, name);
      continue;
    }
    if (relative.empty()) reader.fail(name, "names no file");
    const fs::path path = folderBelow(relative.parent_path(), name) / relative.filename();
    if (fs::is_symlink(fs::symlink_status(path, ec)))
      reader.fail(name, path.string() + " is a link; not written through");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) reader.fail(name, "cannot write " + path.string() + ": " + systemReason());
    try {
      reader.readData(c, [&](const ZipEntry&, std::string_view chunk) {
        out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        if (!out) reader.fail(name, "cannot write " + path.string() + ": " + systemReason());
      });
      out.close();
      if (!out) reader.fail(name, "cannot write " + path.string() + ": " + systemReason());
    } catch (...) {
      out.close();
      fs::remove(path, ec);
      throw;
    }
    written.push_back(path);
  }
  return written;
}

}  // namespace remote
