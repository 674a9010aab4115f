// unzip_bench [MB] [FILES]: writes a deflated ZIP archive of FILES files (20,000) holding MB
// megabytes (100) below one top folder, then unpacks it with our unzip, `bsdtar -xf` and
// `unzip -q`, three times each, and prints the best time of each and our ratio to the faster peer.
#include <archive.h>
#include <archive_entry.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "commands/creator/unzip.h"
#include "files/files.h"
#include "files/known_folders.h"
#include "process/process.h"

namespace {

namespace fs = std::filesystem;

// Source-like text with some noise, so the archive compresses about as much as a real SDK.
std::string file_bytes(std::mt19937& random, std::size_t size) {
  static const char* const kWords[] = {
      "Ext.define(", "config: {", "return this;", "function ", "me.callParent(arguments);",
      "}, ",         "'x-panel'", "\n  "};
  std::string bytes;
  while (bytes.size() < size) {
    // Four picks in five add one printable character from '!' through 90 values. The fifth adds
    // one of the eight words, and the modulo 8 matches the array's size.
    if (random() % 5 != 0) {
      bytes += static_cast<char>('!' + random() % 90);
    } else {
      bytes += kWords[random() % 8];
    }
  }
  // The last word can overshoot the size, so the text is cut back to exactly that length.
  bytes.resize(size);
  return bytes;
}

bool write_archive(const std::string& path, std::size_t total_bytes, int files) {
  archive* writer = archive_write_new();
  archive_write_set_format_zip(writer);
  archive_write_set_options(writer, "zip:compression=deflate");
  if (archive_write_open_filename(writer, path.c_str()) != ARCHIVE_OK) return false;
  // A fixed seed writes the same archive on every run, so times compare across runs.
  std::mt19937 random(7);
  archive_entry* entry = archive_entry_new();
  // With the defaults, 100 × 2,640,000 = 264,000,000 bytes over 20,000 files gives an average of
  // 13,200 bytes.
  std::size_t average = total_bytes / static_cast<std::size_t>(files);
  for (int i = 0; i < files; ++i) {
    // Folders hold 400 files per package and 40 per d folder, with d cycling 0 to 9. For example,
    // file 12,345 goes to p30/src/d8/File12345.js.
    std::string name = "ext-6.6.0/packages/p" + std::to_string(i / 400) + "/src/d" +
                       std::to_string(i / 40 % 10) + "/File" + std::to_string(i) + ".js";
    // Sizes are spread evenly from average/2 to just under 3×average/2, so their mean stays near
    // the average. With 13,200, the range is 6,600 to 19,799 bytes.
    std::string bytes = file_bytes(random, average / 2 + random() % average);
    // One entry object is cleared and reused for every file.
    archive_entry_clear(entry);
    archive_entry_set_pathname(entry, name.c_str());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_entry_set_size(entry, static_cast<la_int64_t>(bytes.size()));
    if (archive_write_header(writer, entry) != ARCHIVE_OK) return false;
    archive_write_data(writer, bytes.data(), bytes.size());
  }
  archive_entry_free(entry);
  return archive_write_close(writer) == ARCHIVE_OK && archive_write_free(writer) == ARCHIVE_OK;
}

// Each run starts from an empty target, so no unpacker writes over an earlier run's files. Only
// the unpack is timed, and the first failure answers -1.
double best_of_three(const std::string& target, const std::function<bool()>& unpack) {
  double best = 1e9;
  for (int run = 0; run < 3; ++run) {
    fs::remove_all(target);
    fs::create_directories(target);
    auto start = std::chrono::steady_clock::now();
    if (!unpack()) return -1;
    best = std::min(
        best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  fs::remove_all(target);
  return best;
}

// True only when the program starts and its wait yields exit status 0.
bool run(const std::string& program, std::vector<std::string> args) {
  auto child = common::Process::start({.program = program, .args = std::move(args)});
  if (!child) return false;
  auto status = child->wait();
  return status && *status == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t megabytes = argc > 1 ? std::stoul(argv[1]) : 100;
  int files = argc > 2 ? std::stoi(argv[2]) : 20000;
  auto work = common::create_private_dir(common::temp_dir(), "unzip_bench-");
  if (!work) return 1;
  std::string archive_path = *work + "/ext-6.6.0.zip";
  std::string target = *work + "/out";
  // The archive holds about 2.6 times as much data as it weighs.
  if (!write_archive(archive_path, megabytes * 2640000, files)) return 1;
  std::printf("archive: %.1f MB, %d files\n", fs::file_size(archive_path) / 1e6, files);

  // All three unpackers use the same archive and target, one after another.
  double ours =
      best_of_three(target, [&] { return korrin::creator::unzip(archive_path, target).ok(); });
  double bsdtar = best_of_three(target, [&] {
    return run("bsdtar", {"-xf", archive_path, "-C", target});
  });
  double info_zip = best_of_three(target, [&] {
    return run("unzip", {"-q", archive_path, "-d", target});
  });
  fs::remove_all(*work);
  std::printf("ours    %.3f s\nbsdtar  %.3f s\nunzip   %.3f s\n", ours, bsdtar, info_zip);
  // A peer that failed answers -1 and is replaced by 1e9, so it never counts as the faster one.
  // For example, bsdtar at 0.80 and unzip failing gives 0.80.
  double faster = std::min(bsdtar > 0 ? bsdtar : 1e9, info_zip > 0 ? info_zip : 1e9);
  std::printf("ratio to the faster peer: %.2f (goal: at most 1.20)\n", ours / faster);
  // The exit status depends only on our unzip; failures of the peers do not fail the run.
  return ours > 0 ? 0 : 1;
}
