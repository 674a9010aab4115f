/*
 * Unpacks a ZIP archive with libarchive in two passes, each over its own reader. The first pass
 * reads only the entry headers, rejecting links, special files and names that escape the target,
 * and sums the declared sizes. After the total is checked against the cap and the free space, the
 * second pass reads the headers again in the same order and writes each planned entry through a
 * ContainedFolder. The second pass uses the index of each entry in the plan, so both passes must
 * see the same entries.
 */
#include "commands/creator/unzip.h"

#include <archive.h>
#include <archive_entry.h>
#include <fmt/format.h>

#include <array>
#include <cerrno>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "commands/creator/unpack_limits.h"
#include "commands/creator/zip_entry_paths.h"
#include "files/contained_folder.h"
#include "files/free_space.h"
#include "text/os_error.h"

namespace korrin::creator {
namespace {

constexpr std::size_t kOpenBlockSize = 64 * 1024;
constexpr std::size_t kCopyBufferSize = 64 * 1024;
// The shared text returned whenever the file system, not the archive, fails.
const common::Error kIoError{"i/o error"};

struct ReaderDeleter {
  void operator()(archive* reader) const { archive_read_free(reader); }
};
using Reader = std::unique_ptr<archive, ReaderDeleter>;

// The reader's own error numbers, which say nothing about the file system: libarchive's
// ARCHIVE_ERRNO_MISC (-1), ARCHIVE_ERRNO_FILE_FORMAT (EILSEQ here) and
// ARCHIVE_ERRNO_PROGRAMMER (EINVAL).
bool is_format_errno(int code) {
  // A zero or negative code, or one of libarchive's own codes, marks a problem with the archive's
  // contents; any other errno is a system error.
  return code <= 0 || code == EILSEQ || code == EINVAL;
}

common::Error reader_error(archive* reader) {
  const char* text = archive_error_string(reader);
  std::string detail = text != nullptr ? text : "unknown error";
  // System errors collapse to "i/o error" whatever libarchive's text says.
  if (!is_format_errno(archive_errno(reader))) return kIoError;
  // Matching without the first letter covers both "Unsupported" and "unsupported", and both
  // "Encrypted" and "encryption".
  if (detail.find("nsupported") != std::string::npos ||
      detail.find("ncrypt") != std::string::npos) {
    // For example, an encrypted entry's error text becomes "unsupported Zip archive: …"; any other
    // format error becomes "invalid Zip archive: …".
    return common::Error{fmt::format("unsupported Zip archive: {}", detail)};
  }
  return common::Error{fmt::format("invalid Zip archive: {}", detail)};
}

common::Result<Reader> open_reader(const std::string& archive_path) {
  Reader reader(archive_read_new());
  if (!reader) return common::Error{"i/o error"};
  // The seekable ZIP reader reads the central directory, where entry sizes are declared.
  if (archive_read_support_format_zip_seekable(reader.get()) != ARCHIVE_OK) {
    return reader_error(reader.get());
  }
  if (archive_read_open_filename(reader.get(), archive_path.c_str(), kOpenBlockSize) !=
      ARCHIVE_OK) {
    int code = archive_errno(reader.get());
    // An open failure with a system errno, such as a missing file, is reported with the system's
    // own text.
    if (!is_format_errno(code)) return common::Error{common::os_error_text(code)};
    return reader_error(reader.get());
  }
  return reader;
}

struct EntryPlan {
  // Index i of entries matches index i of declared_sizes and the i-th header of the second pass.
  std::vector<ArchiveEntryPath> entries;      // in archive order
  std::vector<std::uint64_t> declared_sizes;  // of each entry, 0 for a folder
  DeclaredSize declared;
};

// Reads every entry header and checks each name and kind before anything is written.
common::Result<EntryPlan> plan_entries(archive* reader) {
  EntryPlan plan;
  archive_entry* entry = nullptr;
  for (;;) {
    // Reading the next header skips the data of the previous entry, so this pass reads no file
    // contents.
    int status = archive_read_next_header(reader, &entry);
    if (status == ARCHIVE_EOF) break;
    if (status != ARCHIVE_OK) return reader_error(reader);
    const char* raw_name = archive_entry_pathname(entry);
    std::string_view name = raw_name != nullptr ? raw_name : "";
    auto kind = archive_entry_filetype(entry);
    // Symbolic links and hard links are both refused as invalid, before any name check.
    if (kind == AE_IFLNK || archive_entry_hardlink(entry) != nullptr) {
      return common::Error{fmt::format("invalid Zip archive: link entry \"{}\"", name)};
    }
    if (kind != AE_IFREG && kind != AE_IFDIR) {
      return common::Error{fmt::format("unsupported Zip archive: special file \"{}\"", name)};
    }
    auto path = contained_entry_path(name);
    if (!path) return common::Error{path.error()};
    std::uint64_t size = 0;
    if (kind == AE_IFREG) {
      // A regular file must declare a size that is not negative, or there is nothing to check its
      // inflated data against.
      if (!archive_entry_size_is_set(entry) || archive_entry_size(entry) < 0) {
        return common::Error{
            fmt::format("invalid Zip archive: entry \"{}\" declares no size", name)};
      }
      size = static_cast<std::uint64_t>(archive_entry_size(entry));
    }
    plan.entries.push_back({std::move(*path), kind == AE_IFDIR});
    plan.declared_sizes.push_back(size);
    // The saturating add keeps a huge sum at the maximum instead of wrapping around to a small
    // number that would pass the cap.
    plan.declared.add(size);
  }
  return plan;
}

common::Status check_declared_size(const EntryPlan& plan, const std::string& target) {
  // A failure to learn the free space fails the unpack with that error.
  auto free = common::free_space(target);
  if (!free) return common::Error{free.error()};
  if (auto refusal = unpack_size_refusal(plan.declared.total(), *free)) {
    return common::Error{*refusal};
  }
  return common::Ok{};
}

// Copies one entry's data, refusing more than the entry declared: the reader inflates a stream
// to its end whatever size the directory names.
common::Status copy_entry_data(archive* reader, const std::string& name, std::uint64_t declared,
                               common::ContainedFile& file,
                               std::array<char, kCopyBufferSize>& buffer) {
  // The bytes still allowed for this entry. Each read is subtracted before it is written.
  std::uint64_t left = declared;
  for (;;) {
    la_ssize_t count = archive_read_data(reader, buffer.data(), buffer.size());
    // A zero count is the end of the entry's data. A failed close is reported as an i/o error,
    // since buffered bytes may not have reached the file.
    if (count == 0) return file.close() ? common::Status{common::Ok{}} : kIoError;
    if (count < 0) return reader_error(reader);
    // The check runs before the write, so no byte past the declared size is ever written. For
    // example, with 100 declared and a read of 150, nothing of that read is written.
    if (static_cast<std::uint64_t>(count) > left) {
      return common::Error{fmt::format(
          "invalid Zip archive: entry \"{}\" inflates past its declared size of {} bytes", name,
          declared)};
    }
    left -= static_cast<std::uint64_t>(count);
    if (!file.write(buffer.data(), static_cast<std::size_t>(count))) return kIoError;
  }
}

common::Status extract_entries(archive* reader, const EntryPlan& plan,
                               common::ContainedFolder& folder) {
  // The top folder is worked out once, from the names of the first pass, so every entry is placed
  // by the same rule.
  std::optional<std::string> top = single_top_folder(plan.entries);
  // The 64 KiB copy buffer lives on the heap and is reused for every entry.
  auto buffer = std::make_unique<std::array<char, kCopyBufferSize>>();
  archive_entry* entry = nullptr;
  for (std::size_t i = 0; i < plan.entries.size(); ++i) {
    const ArchiveEntryPath& planned = plan.entries[i];
    int status = archive_read_next_header(reader, &entry);
    // The archive changed between the two passes.
    if (status == ARCHIVE_EOF) return common::Error{"invalid Zip archive: entries changed"};
    if (status != ARCHIVE_OK) return reader_error(reader);
    std::optional<std::string> path = target_path(planned.path, top);
    // An entry without a target path is skipped. Its data is passed over by the next header read.
    if (!path) continue;
    if (planned.is_folder) {
      if (!folder.make_folders(*path)) return kIoError;
      continue;
    }
    // Any execute bit (owner, group or other) makes the created file executable.
    bool executable = (archive_entry_perm(entry) & 0111) != 0;
    auto file = folder.create_file(*path, executable);
    if (!file) return kIoError;
    const char* name = archive_entry_pathname(entry);
    // The name comes from the second pass's header and is used only for the error text; the size
    // limit comes from the plan.
    if (auto copied = copy_entry_data(reader, name != nullptr ? name : "", plan.declared_sizes[i],
                                      *file, *buffer);
        !copied) {
      return copied;
    }
  }
  return common::Ok{};
}

}  // namespace

common::Status unzip(const std::string& archive_path, const std::string& target) {
  // The lambda lets the planning reader be freed before the extraction reader opens the file
  // again.
  auto plan = [&]() -> common::Result<EntryPlan> {
    auto reader = open_reader(archive_path);
    if (!reader) return common::Error{reader.error()};
    return plan_entries(reader->get());
  }();
  if (!plan) return common::Error{plan.error()};
  // The size check runs before the target folder is created, so a refused archive writes nothing.
  if (auto fits = check_declared_size(*plan, target); !fits) return fits;

  auto reader = open_reader(archive_path);
  if (!reader) return common::Error{reader.error()};
  auto folder = common::ContainedFolder::create(target);
  if (!folder) return kIoError;
  return extract_entries(reader->get(), *plan, *folder);
}

}  // namespace korrin::creator
