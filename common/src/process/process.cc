/*
 * Moves PipeReader and Process by copying each field across and setting the source's descriptors
 * and ids to -1, so only the new owner holds them; moving assignment first releases the target's
 * own kept handle.
 */
#include "process/process.h"

#include <utility>

namespace common {

PipeReader::PipeReader(PipeReader&& other) noexcept : fd_(other.fd_) {
  other.fd_ = -1;
}

PipeReader& PipeReader::operator=(PipeReader&& other) noexcept {
  if (this != &other) {
    // Closing first keeps the descriptor this reader held from leaking when it takes another's.
    close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

PipeReader::~PipeReader() {
  close();
}

Process::Process(Process&& other) noexcept
    : pid_(other.pid_),
      handle_(other.handle_),
      own_group_(other.own_group_),
      job_(other.job_),
      keeper_(other.keeper_),
      report_(other.report_),
      reported_status_(other.reported_status_),
      keeper_reaped_(other.keeper_reaped_),
      keeper_ending_(other.keeper_ending_),
      keeper_lost_(other.keeper_lost_),
      in_namespace_(other.in_namespace_),
      grace_(other.grace_),
      exit_status_(other.exit_status_),
      ending_signal_(other.ending_signal_),
      stdout_(std::move(other.stdout_)),
      stderr_(std::move(other.stderr_)) {
  // Each handle and id of the source is left as -1, marking it as no longer its own; its pipes
  // were already emptied by their own moves.
  other.pid_ = -1;
  other.handle_ = -1;
  other.job_ = -1;
  other.keeper_ = -1;
  other.report_ = -1;
}

Process& Process::operator=(Process&& other) noexcept {
  if (this != &other) {
    // The target's kept handle is released before being overwritten; its old pipes are closed by
    // the PipeReader moves below.
    close_handle();
    pid_ = other.pid_;
    handle_ = other.handle_;
    own_group_ = other.own_group_;
    job_ = other.job_;
    keeper_ = other.keeper_;
    report_ = other.report_;
    reported_status_ = other.reported_status_;
    keeper_reaped_ = other.keeper_reaped_;
    keeper_ending_ = other.keeper_ending_;
    keeper_lost_ = other.keeper_lost_;
    in_namespace_ = other.in_namespace_;
    grace_ = other.grace_;
    exit_status_ = other.exit_status_;
    ending_signal_ = other.ending_signal_;
    stdout_ = std::move(other.stdout_);
    stderr_ = std::move(other.stderr_);
    other.pid_ = -1;
    other.handle_ = -1;
    other.job_ = -1;
    other.keeper_ = -1;
    other.report_ = -1;
  }
  return *this;
}

Process::~Process() {
  close_handle();
}

}  // namespace common
