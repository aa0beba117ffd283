#include "platform/audio/ClipCache.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>

#include <fmt/format.h>

#include "platform/core/PersistentFiles.h"
#include "platform/core/Log.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

constexpr std::array<char, 8> Magic = {'R', 'H', 'C', 'L', 'I', 'P', '0', '1'};

struct Header {
  std::array<char, 8> magic;
  uint64_t key;
  uint32_t sampleRate;
  uint32_t version;
  uint64_t count;
  uint64_t checksum;
};

constexpr uint64_t FnvOffset = 1469598103934665603ull;
constexpr uint64_t FnvPrime = 1099511628211ull;

uint64_t Fnv(uint64_t h, std::string_view bytes) {
  for (unsigned char b : bytes) h = (h ^ b) * FnvPrime;
  return h;
}

// Four lanes of multiply-xor over 64-bit words: a few milliseconds for minutes of music.
uint64_t Checksum(const std::vector<float>& samples) {
  const size_t bytes = samples.size() * sizeof(float);
  const auto* data = reinterpret_cast<const unsigned char*>(samples.data());
  uint64_t lane[4] = {FnvOffset, FnvOffset ^ 1, FnvOffset ^ 2, FnvOffset ^ 3};
  size_t i = 0;
  for (; i + 32 <= bytes; i += 32)
    for (int k = 0; k < 4; ++k) {
      uint64_t w;
      std::memcpy(&w, data + i + 8 * k, 8);
      lane[k] = (lane[k] ^ w) * 0x9E3779B97F4A7C15ull;
      lane[k] ^= lane[k] >> 29;
    }
  uint64_t h = FnvOffset;
  for (uint64_t l : lane) h = (h ^ l) * FnvPrime;
  for (; i < bytes; ++i) h = (h ^ data[i]) * FnvPrime;
  return h ^ bytes;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::mutex s_Mutex;
bool s_FolderSet = false;
bool s_Swept = false;  // s_Folder's leftovers were looked for
fs::path s_Folder;
std::atomic<bool> s_WarnedUnwritable = false;

// A temporary name Write makes: "<16 hex digits>.clip.<pid>.<n>.tmp".
bool IsOwnTemporary(const std::string& name) {
  return name.size() > 26 && name.compare(16, 6, ".clip.") == 0 && name.ends_with(".tmp") &&
         name.find_first_not_of("0123456789abcdef") == 16;
}

// Removes the temporary files of writes that never finished (a run killed mid-write).
// Errors are ignored: a leftover costs only disk space.
void SweepStaleTemporaries(const fs::path& folder) {
  std::error_code ec;
  const auto cutoff = fs::file_time_type::clock::now() - ClipCache::StaleTempAge;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fileEc;
    if (!IsOwnTemporary(it->path().filename().string()) || !it->is_regular_file(fileEc)) continue;
    auto written = fs::last_write_time(it->path(), fileEc);
    if (!fileEc && written < cutoff) fs::remove(it->path(), fileEc);
  }
}

}  // namespace

fs::path ClipCache::DefaultFolder() {
  if (const char* dir = std::getenv("ROLLHOP_CACHE_DIR"); dir && *dir) return dir;
  // Relative values are invalid by the XDG rules.
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
    return fs::path(xdg) / "rollhop";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".cache" / "rollhop";
  return {};
}

void ClipCache::SetFolder(fs::path folder) {
  std::lock_guard lock(s_Mutex);
  s_Folder = std::move(folder);
  s_FolderSet = true;
  s_Swept = false;
  s_WarnedUnwritable = false;
}

const fs::path& ClipCache::Folder() {
  std::lock_guard lock(s_Mutex);
  if (!s_FolderSet) {
    s_Folder = DefaultFolder();
    s_FolderSet = true;
  }
  if (!s_Swept) {
    s_Swept = true;
    if (!s_Folder.empty()) SweepStaleTemporaries(s_Folder);
  }
  return s_Folder;
}

uint64_t ClipCache::Key(std::string_view kind, int sampleRate, std::string_view parameters) {
  uint64_t h = Fnv(FnvOffset, fmt::format("rollhop clip v{}|{}|{}|", SynthVersion, kind, sampleRate));
  return Fnv(h, parameters);
}

fs::path ClipCache::FileFor(uint64_t key) {
  const fs::path& folder = Folder();
  if (folder.empty()) return {};
  return folder / fmt::format("{:016x}.clip", key);
}

namespace {

// The file under key, opened past a header that matches key and rate and a size that
// matches the header's count; nothing when any of it fails.
File OpenMatching(const fs::path& file, uint64_t key, int sampleRate, Header& h) {
  if (file.empty()) return nullptr;
  File f(std::fopen(file.c_str(), "rb"));
  if (!f || std::fread(&h, sizeof h, 1, f.get()) != 1) return nullptr;
  if (h.magic != Magic || h.key != key || h.sampleRate != static_cast<uint32_t>(sampleRate) || h.version != ClipCache::SynthVersion)
    return nullptr;
  std::error_code ec;
  auto size = fs::file_size(file, ec);
  if (ec || size < sizeof h || (size - sizeof h) % sizeof(float) != 0 || (size - sizeof h) / sizeof(float) != h.count)
    return nullptr;
  return f;
}

}  // namespace

std::optional<size_t> ClipCache::Count(uint64_t key, int sampleRate) {
  Header h;
  if (!OpenMatching(FileFor(key), key, sampleRate, h)) return std::nullopt;
  return static_cast<size_t>(h.count);
}

std::optional<std::vector<float>> ClipCache::Read(uint64_t key, int sampleRate) {
  Header h;
  File f = OpenMatching(FileFor(key), key, sampleRate, h);
  if (!f) return std::nullopt;
  std::vector<float> samples(h.count);
  if (h.count > 0 && std::fread(samples.data(), sizeof(float), samples.size(), f.get()) != samples.size())
    return std::nullopt;
  if (Checksum(samples) != h.checksum) return std::nullopt;
  return samples;
}

bool ClipCache::Write(uint64_t key, int sampleRate, const std::vector<float>& samples) {
  fs::path file = FileFor(key);
  if (file.empty()) return false;
  static std::atomic<uint64_t> s_Counter = 0;
  fs::path temp = file;
  temp += fmt::format(".{}.{}.tmp", ::getpid(), s_Counter++);
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  bool ok = false;
  if (File f{std::fopen(temp.c_str(), "wb")}) {
    Header h{Magic, key, static_cast<uint32_t>(sampleRate), SynthVersion, samples.size(), Checksum(samples)};
    ok = std::fwrite(&h, sizeof h, 1, f.get()) == 1 &&
         std::fwrite(samples.data(), sizeof(float), samples.size(), f.get()) == samples.size();
    ok = std::fclose(f.release()) == 0 && ok;
  }
  if (ok) {
    fs::rename(temp, file, ec);
    ok = !ec;
  }
  if (ok) PersistentFiles::Changed();
  if (!ok) {
    fs::remove(temp, ec);
    if (!s_WarnedUnwritable.exchange(true))
      Log::Info(fmt::format("clip cache '{}' is not writable: sounds are synthesized at each start",
                            file.parent_path().string()));
  }
  return ok;
}

}  // namespace platform
