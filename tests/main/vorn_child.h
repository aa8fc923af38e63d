// The built vorn as a child process, the way the process-level tests start it.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace vorn::test_support {

// Starts vorn with one argument in dir. With keys given, standard input is
// a pipe whose writing end *keys receives, else /dev/null; with out given,
// standard output is a pipe whose reading end *out receives, else
// /dev/null. Standard error is /dev/null (the notes of failures are the
// end-to-end cases' business). setup runs in the child just before the
// start. COMSPEC and SHELL name /bin/true, as in the end-to-end cases. -1
// when no pipe could be made.
inline pid_t start_vorn(const std::filesystem::path& dir, const std::string& arg,
                        const std::function<void()>& setup = {}, int* keys = nullptr, int* out = nullptr) {
  int in_pipe[2] = {-1, -1};
  int out_pipe[2] = {-1, -1};
  if ((keys != nullptr && pipe(in_pipe) != 0) || (out != nullptr && pipe(out_pipe) != 0)) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(keys != nullptr ? in_pipe[0] : null, 0);
    dup2(out != nullptr ? out_pipe[1] : null, 1);
    dup2(null, 2);
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], null})
      if (fd > 2) close(fd);
    if (chdir(dir.c_str()) != 0) _exit(126);
    // Ctrl-E in a run of these tests runs nothing, whatever the environment says.
    setenv("COMSPEC", "/bin/true", 1);
    setenv("SHELL", "/bin/true", 1);
    if (setup) setup();
    execl(VORN_BINARY, VORN_BINARY, arg.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (keys != nullptr) {
    close(in_pipe[0]);
    *keys = in_pipe[1];
  }
  if (out != nullptr) {
    close(out_pipe[1]);
    *out = out_pipe[0];
  }
  return pid;
}

}  // namespace vorn::test_support
