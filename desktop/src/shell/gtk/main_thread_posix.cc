/*
 * Records which thread counts as the main one, and runs tasks posted from any thread on the GLib
 * main loop at default priority; become_main_thread must run on that thread before on_main_thread
 * can answer true there.
 */
#include <glib.h>

#include <thread>

#include "shell/main_thread.h"

namespace korrin::shell {

namespace {

std::thread::id main_thread_id;

// Each posted task runs once, is freed right after, and its idle source is removed.
gboolean run_posted(gpointer data) {
  auto* task = static_cast<std::function<void()>*>(data);
  (*task)();
  delete task;
  return G_SOURCE_REMOVE;
}

}  // namespace

void become_main_thread() {
  main_thread_id = std::this_thread::get_id();
}

bool on_main_thread() {
  return std::this_thread::get_id() == main_thread_id;
}

void post_to_main(std::function<void()> task) {
  g_idle_add_full(G_PRIORITY_DEFAULT, run_posted, new std::function<void()>(std::move(task)),
                  nullptr);
}

}  // namespace korrin::shell
