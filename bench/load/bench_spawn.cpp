// Times whole processes from outside, without a shell in between: runs a command a number of
// times and prints its best and median wall time, the largest peak memory of its runs (from the
// kernel's accounting of the child), the minor page faults of the best run and the first line the
// best run printed.
//
//   bench_spawn RUNS COMMAND [ARGS...]
//   prints "best_ms <ms> median_ms <ms> peak_rss_kib <KiB> minflt <faults> output <first line of
//   the best run>"
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <spawn.h>

extern char** environ;

namespace {

// One run: its wall time, its peak memory, its minor page faults and what it printed; false when it
// could not be run or did not end with status 0.
bool benchSpawnRun(char** argv, double& ms, long& peakKib, long& minorFaults,
                   std::string& output) {
  int fds[2];
  if (pipe(fds) != 0)
    return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    return false;
  }
  output.clear();
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0)
      break;
    output.append(buffer, size_t(n));
  }
  close(fds[0]);
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid)
    return false;
  const auto end = std::chrono::steady_clock::now();
  ms = std::chrono::duration<double, std::milli>(end - start).count();
  peakKib = usage.ru_maxrss;
  minorFaults = usage.ru_minflt;
  const size_t newline = output.find('\n');
  if (newline != std::string::npos)
    output.resize(newline);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main(int argc, char** argv) {
  const int runs = argc > 2 ? std::atoi(argv[1]) : 0;
  if (runs <= 0 || runs > 10000) {
    std::fprintf(stderr, "usage: bench_spawn RUNS COMMAND [ARGS...]\n");
    return 2;
  }
  std::vector<double> times;
  long peakKib = 0;
  double best = 0;
  long bestFaults = 0;
  std::string bestOutput;
  for (int i = 0; i < runs; ++i) {
    double ms = 0;
    long kib = 0;
    long faults = 0;
    std::string output;
    if (!benchSpawnRun(argv + 2, ms, kib, faults, output)) {
      std::fprintf(stderr, "bench_spawn: %s failed\n", argv[2]);
      return 1;
    }
    times.push_back(ms);
    peakKib = std::max(peakKib, kib);
    if (i == 0 || ms < best) {
      best = ms;
      bestFaults = faults;
      bestOutput = output;
    }
  }
  std::sort(times.begin(), times.end());
  std::printf("best_ms %.2f median_ms %.2f peak_rss_kib %ld minflt %ld output %s\n", best,
              times[times.size() / 2], peakKib, bestFaults, bestOutput.c_str());
  return 0;
}
