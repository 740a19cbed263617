// Runs the tool through the shell, with its standard streams on files, or
// forked with a descriptor, a pipe or a pseudo-terminal as its standard
// output.
#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "tool_runner.h"

namespace cssfilter::testing {
namespace {

// Inside single quotes the shell treats nothing as special except the closing quote.
std::string shellQuoted(const std::string& s) {
  std::string out = "'";
  for (const char c : s) {
    if (c == '\'') {
      // Closes the quotes, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

// In a forked child: runs the tool in `dir` or ends with 127.
[[noreturn]] void execTool(const std::vector<std::string>& args, const std::string& dir) {
  if (::chdir(dir.c_str()) != 0) ::_exit(127);
  std::vector<char*> argv;
  std::string tool = CSSFILTER_TOOL_PATH;
  argv.push_back(tool.data());
  // execv wants pointers to writable characters, so the arguments are copied; the copies must not
  // change once their addresses are in argv.
  std::vector<std::string> copies(args);
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  ::execv(tool.c_str(), argv.data());
  ::_exit(127);
}

int exitCodeOf(int status) {
  // A process ended by a signal has no exit code: signal 9 gives 137, as a shell would report it.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

const char kPathSeparator = '/';

std::string toolPath(const std::string& path) { return path; }

ToolResult runTool(const std::vector<std::string>& args, const std::string& dir,
                   const std::string& input, const std::vector<std::string>& env) {
  // The stream files live in a directory of their own, so they do not appear among the files the
  // tool sees in its working directory.
  const ScratchDir io;
  io.write("stdin", input);
  // Settings have to stand between env and the tool's path; with none, env simply runs the tool.
  std::string command = "cd " + shellQuoted(dir) + " && env";
  for (const std::string& e : env) command += " " + shellQuoted(e);
  command += " " + shellQuoted(CSSFILTER_TOOL_PATH);
  for (const std::string& a : args) command += " " + shellQuoted(a);
  command += " <" + shellQuoted(io.file("stdin")) + " >" + shellQuoted(io.file("stdout")) +
             " 2>" + shellQuoted(io.file("stderr"));
  const int status = std::system(command.c_str());
  ToolResult result;
  result.exitCode = exitCodeOf(status);
  result.out = slurp(io.file("stdout"));
  result.err = slurp(io.file("stderr"));
  return result;
}

int startTool(const std::vector<std::string>& args, const std::string& dir, int stdoutFd,
              const std::string& stdinPath) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open(stdinPath.c_str(), O_RDONLY);
    // Both failures end the child at once, so it cannot run on into the parent's code.
    if (in < 0 || ::dup2(in, 0) < 0 || ::dup2(stdoutFd, 1) < 0) ::_exit(127);
    execTool(args, dir);
  }
  return pid;
}

int waitTool(int pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return exitCodeOf(status);
}

ToolResult runToolWithStdout(const std::vector<std::string>& args, const std::string& dir,
                             int stdoutFd) {
  const ScratchDir io;
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int err = ::open(io.file("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // _exit runs no destructors, so a failing child leaves the scratch directory to the parent,
    // which still reads from it.
    if (in < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(stdoutFd, 1) < 0 || ::dup2(err, 2) < 0) {
      ::_exit(127);
    }
    execTool(args, dir);
  }
  ToolResult result;
  result.exitCode = waitTool(pid);
  // Read after the wait, when the tool has finished writing.
  result.err = slurp(io.file("stderr"));
  return result;
}

ToolResult runToolOnTerminal(const std::vector<std::string>& args, const std::string& dir) {
  int master = -1;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) execTool(args, dir);
  ToolResult result;
  // With no child there is nothing to read or wait for, and the exit code stays -1.
  if (pid < 0) return result;
  char buffer[4096];
  // Reading comes before waiting: a tool with more output than the terminal buffers would block on
  // its write, and a parent already waiting would hang with it.
  for (;;) {
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) break;  // EIO once the tool has gone and closed the terminal
    result.out.append(buffer, static_cast<size_t>(n));
  }
  ::close(master);
  result.exitCode = waitTool(pid);
  return result;
}

}  // namespace cssfilter::testing
