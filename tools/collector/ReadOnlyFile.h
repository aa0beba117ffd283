#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

namespace collector {

/// An open regular file, read at offsets so that several readers can share it. Holding it keeps
/// the bytes that were opened even when a rebuild replaces the file by name meanwhile.
class ReadOnlyFile {
 public:
  /// The regular file at `path`; nullptr when it is missing, unreadable or anything else: a
  /// folder, a FIFO, a device, or a symlink as its last component.
  static std::unique_ptr<ReadOnlyFile> OpenRegular(const std::filesystem::path& path);

  ~ReadOnlyFile();
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  /// Size and modification time as they were when it was opened.
  uint64_t Size() const { return m_Size; }
  int64_t ModifiedNs() const { return m_ModifiedNs; }
  /// Up to `size` bytes from `offset` into `out`: fewer at the end, -1 on an error.
  ssize_t ReadAt(uint64_t offset, char* out, size_t size) const;

 private:
  ReadOnlyFile(int fd, uint64_t size, int64_t modifiedNs) : m_Fd(fd), m_Size(size), m_ModifiedNs(modifiedNs) {}

  int m_Fd;
  uint64_t m_Size;
  int64_t m_ModifiedNs;
};

}  // namespace collector
