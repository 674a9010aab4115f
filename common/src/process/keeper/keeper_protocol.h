#pragma once

#include <signal.h>

#include <cstdint>

// How a program and the keeper it starts for each child speak. The keeper is started as
//   korrin_keeper <grace in milliseconds> <program> <arguments…>
// with the child's standard streams, folder and environment, and with three descriptors more. The
// child leads a session of its own. Given a grace, the keeper asks the child to end (SIGTERM to its
// group) and waits that long for it before the tree is killed.
namespace common::keeper {

// Read end of a pipe whose only writer is the program: its end of file, however the program
// ended, tells the keeper to end its tree.
constexpr int kLifeFd = 3;
// Write end of a pipe that the program reads: held by every keeper until its tree is gone, so
// that its end of file tells the program that no kept process is left.
constexpr int kDoneFd = 4;
// Write end of the keeper's reports to the program that started it.
constexpr int kReportFd = 5;

// Sent by the program to ask the keeper to end its tree, and then itself. The keeper alone sees
// the tree whole until it is gone: every process of it whose parent ends passes to the keeper.
constexpr int kEndTreeSignal = SIGUSR1;

enum class ReportKind : std::int32_t {
  started = 1,      // value: the child's process id, as the program that started the keeper sees it
  not_started = 2,  // value: the error code of the failed start
  exited = 3,       // value: the child's wait status
};

// Written whole in one write, which a pipe never splits.
struct Report {
  ReportKind kind;
  std::int32_t value;
};

}  // namespace common::keeper
