#include "remote/zip_archive.h"

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <istream>
#include <iterator>
#include <memory>
#include <optional>
#include <system_error>

#include "model/file_error.h"
#include "model/replacing_file.h"

namespace fs = std::filesystem;

namespace remote {

ZipError::ZipError(const std::string& archive, const std::string& entry, const std::string& reason)
    : std::runtime_error(archive + ": " + (entry.empty() ? "" : entry + ": ") + reason),
      m_archive(archive),
      m_entry(entry) {}

namespace {

// Reads in chunks so a large result file never has to fit in memory at once.
constexpr std::size_t kChunk = 64 * 1024;
// The end record alone takes 22 bytes: anything shorter is no archive, although libzip opens
// an empty file as an empty one.
constexpr std::uint64_t kShortest = 22;

std::string systemReason() {
  return std::generic_category().message(errno);
}

struct ZipClose {
  // Reading or a failed write: nothing of a half-made archive is kept.
  void operator()(zip_t* zip) const { zip_discard(zip); }
};
struct FileClose {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipClose>;

std::string libzipReason(zip_error_t* error) {
  return zip_error_strerror(error);
}

time_t modified(const fs::path& path) {
  std::error_code ec;
  const auto written = fs::last_write_time(path, ec);
  if (ec) return 315532800;  // 1980-01-01, the earliest a ZIP date holds
  return std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
}

class Writer {
 public:
  explicit Writer(const fs::path& archive) : m_archive(archive.string()) {
    int code = 0;
    // libzip writes a temporary file beside the archive and renames it over the archive only
    // when the close succeeds.
    m_zip.reset(zip_open(m_archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!m_zip) {
      zip_error_t error;
      zip_error_init_with_code(&error, code);
      const std::string reason = libzipReason(&error);
      zip_error_fini(&error);
      fail("", "cannot write: " + reason);
    }
  }

  void addFolder(const std::string& name, const fs::path& path) {
    const zip_int64_t index = zip_dir_add(m_zip.get(), name.c_str(), ZIP_FL_ENC_UTF_8);
    if (index < 0) fail(name, zip_strerror(m_zip.get()));
    setAttributes(name, index, S_IFDIR | 0755, path);
  }

  void addFile(const std::string& name, const fs::path& path) {
    // Opened here to name an unreadable file now, not at the close with the whole archive.
    if (!std::ifstream(path, std::ios::binary))
      fail(name, "cannot read " + path.string() + ": " + systemReason());
    zip_source_t* source = zip_source_file(m_zip.get(), path.c_str(), 0, 0);
    if (!source) fail(name, zip_strerror(m_zip.get()));
    const zip_int64_t index = zip_file_add(m_zip.get(), name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(source);
      fail(name, zip_strerror(m_zip.get()));
    }
    // An empty file is stored: a deflate stream for nothing costs more than it saves.
    std::error_code ec;
    if (fs::file_size(path, ec) == 0 && !ec &&
        zip_set_file_compression(m_zip.get(), static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) !=
            0)
      fail(name, zip_strerror(m_zip.get()));
    const bool executable =
        (fs::status(path).permissions() & fs::perms::owner_exec) != fs::perms::none;
    setAttributes(name, index, S_IFREG | (executable ? 0755u : 0644u), path);
  }

  // Reads, deflates and writes every file; the archive appears only when all went well.
  void finish() {
    if (zip_close(m_zip.get()) != 0)
      fail("", std::string("cannot write: ") + zip_strerror(m_zip.get()));
    (void)m_zip.release();
  }

 private:
  [[noreturn]] void fail(const std::string& entry, const std::string& reason) const {
    throw ZipError(m_archive, entry, reason);
  }
  void setAttributes(const std::string& name, zip_int64_t index, std::uint32_t mode,
                     const fs::path& path) {
    const auto i = static_cast<zip_uint64_t>(index);
    // Made on Unix, so unzip restores the modes and tells folders from files.
    // The Unix mode sits in the high 16 bits; 0x10 is the MS-DOS folder bit for other unzippers.
    if (zip_file_set_external_attributes(m_zip.get(), i, 0, ZIP_OPSYS_UNIX,
                                         (mode << 16) | (S_ISDIR(mode) ? 0x10u : 0u)) != 0 ||
        zip_file_set_mtime(m_zip.get(), i, modified(path), 0) != 0)
      fail(name, zip_strerror(m_zip.get()));
  }

  std::string m_archive;
  ZipHandle m_zip;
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
  // Sorted so the same folder always gives the same archive, whatever order the disk lists.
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
  zip_uint64_t index = 0;
};

// libzip reads the directory, ZIP64 and the data and checks sizes and CRCs; the names and
// kinds of entries this program refuses are checked here, for the whole archive before any
// data is read.
class Reader {
 public:
  Reader(const fs::path& archive, const std::string& archiveName) : m_name(archiveName) {
    std::error_code ec;
    const std::uint64_t size = fs::file_size(archive, ec);
    if (ec) fail("", "cannot open: " + ec.message());
    zip_error_t error;
    zip_error_init(&error);
    open(size, zip_source_file_create(archive.c_str(), 0, 0, &error), &error);
  }

  Reader(std::istream& in, const std::string& archiveName) : m_name(archiveName) {
    m_bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) fail("", "cannot read the archive");
    zip_error_t error;
    zip_error_init(&error);
    open(m_bytes.size(), zip_source_buffer_create(m_bytes.data(), m_bytes.size(), 0, &error),
         &error);
  }

  const std::vector<CentralEntry>& entries() const { return m_entries; }

  void readData(const CentralEntry& c, const ZipSink& sink) {
    const std::string& name = c.entry.name;
    std::unique_ptr<zip_file_t, FileClose> file(zip_fopen_index(m_zip.get(), c.index, 0));
    if (!file) fail(name, zip_strerror(m_zip.get()));
    std::string buffer(kChunk, '\0');
    std::uint64_t produced = 0;
    for (;;) {
      // The CRC is checked by the read that finds the end of the data.
      const zip_int64_t n = zip_fread(file.get(), buffer.data(), buffer.size());
      if (n < 0) {
        zip_error_t* error = zip_file_get_error(file.get());
        if (zip_error_code_zip(error) == ZIP_ER_CRC) fail(name, "CRC mismatch (damaged data)");
        fail(name, "damaged data (" + libzipReason(error) + ")");
      }
      if (n == 0) break;
      produced += static_cast<std::uint64_t>(n);
      if (produced > c.entry.size) fail(name, "more data than the directory says");
      sink(c.entry, std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    }
    if (produced != c.entry.size) fail(name, "less data than the directory says");
  }

  [[noreturn]] void fail(const std::string& entry, const std::string& reason) const {
    throw ZipError(m_name, entry, reason);
  }

 private:
  void open(std::uint64_t size, zip_source_t* source, zip_error_t* error) {
    const auto give = [&](const std::string& reason) {
      zip_error_fini(error);
      fail("", reason);
    };
    if (!source) give("cannot open: " + libzipReason(error));
    if (size < kShortest) {
      zip_source_free(source);
      give("not a ZIP archive (too short)");
    }
    // Checked consistency: each local header must agree with the directory's entry.
    m_zip.reset(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, error));
    if (!m_zip) {
      zip_source_free(source);
      give(zip_error_code_zip(error) == ZIP_ER_NOZIP
               ? "not a ZIP archive (no end of central directory)"
               : "damaged archive (" + libzipReason(error) + ")");
    }
    zip_error_fini(error);
    const zip_int64_t count = zip_get_num_entries(m_zip.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i)
      m_entries.push_back(entry(static_cast<zip_uint64_t>(i)));
  }

  CentralEntry entry(zip_uint64_t index) {
    zip_stat_t st;
    // The stored bytes of the name, as the checks must see them.
    if (zip_stat_index(m_zip.get(), index, ZIP_FL_ENC_RAW, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
      fail("", "central directory entry " + std::to_string(index + 1) + " is damaged");
    CentralEntry c;
    c.index = index;
    c.entry.name = st.name;
    c.entry.size = st.size;
    zip_uint8_t system = 0;
    zip_uint32_t external = 0;
    if (zip_file_get_external_attributes(m_zip.get(), index, 0, &system, &external) != 0)
      fail(c.entry.name, zip_strerror(m_zip.get()));
    const bool unixMode = system == ZIP_OPSYS_UNIX;
    const std::uint32_t mode = external >> 16;
    const std::string& name = c.entry.name;
    // Folders are told by a trailing separator, the MS-DOS folder bit or the Unix mode: makers
    // set any one of them.
    c.entry.folder = (!name.empty() && (name.back() == '/' || name.back() == '\\')) ||
                     (external & 0x10) != 0 || (unixMode && S_ISDIR(mode));
    check(name, unixMode && S_ISLNK(mode), st);
    return c;
  }

  void check(const std::string& name, bool link, const zip_stat_t& st) const {
    if (name.empty()) fail("", "an entry has no name");
    if (name.front() == '/' || name.front() == '\\') fail(name, "absolute path refused");
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
      fail(name, "drive letter refused");
    std::size_t start = 0;
    while (start <= name.size()) {
      const std::size_t stop = std::min(name.find_first_of("/\\", start), name.size());
      // Split on both separators: an archive made on Windows may use '\' inside names.
      if (name.compare(start, stop - start, "..") == 0 && stop - start == 2)
        fail(name, "\"..\" in the path refused");
      start = stop + 1;
    }
    if (link) fail(name, "is a link; links are not unpacked");
    if (st.encryption_method != ZIP_EM_NONE) fail(name, "encrypted entries are not supported");
    if (st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE)
      fail(name, "compression method " + std::to_string(st.comp_method) + " is not supported");
  }

  std::string m_name;
  // The archive read from a stream; libzip reads it in place.
  std::string m_bytes;
  ZipHandle m_zip;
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
  // Entries go under the folder's own name, so unpacking makes one folder, not loose files.
  fs::path top = folder.filename();
  if (top.empty()) top = folder.parent_path().filename();
  if (top.empty() || top == "." || top == "..")
    throw ZipError(archiveName, "", "cannot name the entries of " + folder.string());
  Writer writer(archive);
  addTree(writer, folder, top.string() + "/", archiveName);
  writer.finish();
}

std::vector<ZipEntry> listZip(std::istream& in, const std::string& archiveName) {
  Reader reader(in, archiveName);
  std::vector<ZipEntry> out;
  for (const CentralEntry& c : reader.entries()) out.push_back(c.entry);
  return out;
}

std::vector<ZipEntry> listZip(const fs::path& archive) {
  Reader reader(archive, archive.string());
  std::vector<ZipEntry> out;
  for (const CentralEntry& c : reader.entries()) out.push_back(c.entry);
  return out;
}

void readZip(std::istream& in, const std::string& archiveName, const ZipSink& sink) {
  Reader reader(in, archiveName);
  for (const CentralEntry& c : reader.entries())
    if (!c.entry.folder) reader.readData(c, sink);
}

void checkUnzipLimits(const std::vector<ZipEntry>& entries, const UnzipLimits& limits,
                      const std::string& archiveName) {
  const std::string setIn = limits.setIn.empty() ? std::string() : " (set in " + limits.setIn + ")";
  if (entries.size() > limits.files)
    throw ZipError(archiveName, "",
                   std::to_string(entries.size()) + " entries, more than the limit of " +
                       std::to_string(limits.files) + setIn);
  // Reading an entry holds it to the size the central directory states, so the sum of the
  // stated sizes bounds what unpacking writes.
  std::uint64_t total = 0;
  for (const ZipEntry& e : entries) {
    total += std::min(e.size, limits.bytes + 1);
    if (total > limits.bytes)
      throw ZipError(
          archiveName, e.name,
          "unpacks to more than the limit of " + std::to_string(limits.bytes) + " bytes" + setIn);
    if (limits.onlyFolder.empty()) continue;
    const fs::path relative = relativePath(e.name);
    if (relative.empty() || *relative.begin() != limits.onlyFolder ||
        (!e.folder && std::distance(relative.begin(), relative.end()) < 2))
      throw ZipError(archiveName, e.name, "lies outside the archive's folder " + limits.onlyFolder);
  }
}

std::vector<fs::path> unzipBelow(const fs::path& archive, const fs::path& target,
                                 const UnzipLimits& limits) {
  const std::string archiveName = archive.string();
  Reader reader(archive, archiveName);
  {
    std::vector<ZipEntry> entries;
    for (const CentralEntry& c : reader.entries()) entries.push_back(c.entry);
    checkUnzipLimits(entries, limits, archiveName);
  }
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
    // Refuse a link left in the target: writing through it would land outside the root.
    if (fs::is_symlink(fs::symlink_status(path, ec)))
      reader.fail(name, path.string() + " is a link; not written through");
    // Written beside its place and renamed into it once whole: a failure leaves no half file
    // and an old file as it was.
    std::optional<model::ReplacingFile> out;
    try {
      out.emplace(path.string());
    } catch (const model::FileError& e) {
      reader.fail(name, std::string("cannot write ") + e.what());
    }
    reader.readData(c, [&](const ZipEntry&, std::string_view chunk) {
      try {
        out->write(chunk);
      } catch (const model::FileError& e) {
        reader.fail(name, std::string("cannot write ") + e.what());
      }
    });
    try {
      out->commit();
    } catch (const model::FileError& e) {
      reader.fail(name, std::string("cannot write ") + e.what());
    }
    written.push_back(path);
  }
  return written;
}

}  // namespace remote
