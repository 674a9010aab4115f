#pragma once

#include <functional>
#include <mutex>

// What both twins of stop_watch keep: the one routine to run on a request to stop.
namespace common::stop_requests {

void keep(std::function<void()> on_stop);
void forget();

// Runs the routine kept, if any, once; answers with its lock still held, so that the watch's owner
// cannot forget it and go on meanwhile.
std::unique_lock<std::mutex> run_kept();

}  // namespace common::stop_requests
