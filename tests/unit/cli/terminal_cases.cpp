// morvek-run on a pseudo-terminal, run as a shell with job control runs its
// foreground job: the terminal that it puts in key mode comes back as it was
// when a signal ends the process or a crash does, and when Ctrl-Z stops it;
// going on again (fg) brings key mode back, so a key arrives on its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "nasm_com.h"
#include "temp_dir.h"

namespace {

// Reads a key (INT 21h AH=08, no echo) and exits with it as its status.
const char kWaitForKey[] = "org 0x100\nmov ah,8\nint 0x21\nmov ah,0x4c\nint 0x21\n";

// The session: its leader waits for morvek-run, its foreground job.
struct Session {
  int master = -1;
  pid_t leader = -1;
};

// In the leader: runs morvek-run on `program` in a process group of its own
// in the foreground, waits for it and ends as it ended (128 + the signal).
[[noreturn]] void LeadSession(const char* slaveName, const std::string& program) {
  setsid();
  const int slave = open(slaveName, O_RDWR);  // the session's controlling terminal
  if (slave < 0) _exit(126);
  for (int fd = 0; fd < 3; ++fd) dup2(slave, fd);
  const pid_t job = fork();
  if (job == 0) {
    setpgid(0, 0);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    // The sanitizers would take the faults over and end the process their way.
    setenv("ASAN_OPTIONS", "detect_leaks=0:handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0", 1);
    const std::string runner = std::string(MORVEK_BUILD_DIR) + "/morvek-run";
    execl(runner.c_str(), "morvek-run", program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  setpgid(job, job);
  signal(SIGTTOU, SIG_IGN);
  tcsetpgrp(STDIN_FILENO, job);
  int status = 0;
  while (waitpid(job, &status, 0) < 0 && errno == EINTR) {
  }
  _exit(WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status));
}

bool Start(const std::string& program, Session& session) {
  session.master = posix_openpt(O_RDWR | O_NOCTTY);
  if (session.master < 0 || grantpt(session.master) != 0 || unlockpt(session.master) != 0) return false;
  const std::string slaveName = ptsname(session.master);
  session.leader = fork();
  if (session.leader == 0) LeadSession(slaveName.c_str(), program);
  return session.leader > 0;
}

// Polls `holds` until it is true or 10 seconds have passed.
template <typename Condition>
bool Within(Condition holds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!holds()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

bool InKeyMode(const Session& session) {
  termios now{};
  return tcgetattr(session.master, &now) == 0 && (now.c_lflag & (ICANON | ECHO)) == 0;
}

bool PutBack(const Session& session) {
  termios now{};
  return tcgetattr(session.master, &now) == 0 && (now.c_lflag & (ICANON | ECHO)) == (ICANON | ECHO);
}

// The foreground job, once morvek-run has put the terminal in key mode.
pid_t RunningJob(const Session& session) {
  pid_t job = -1;
  const bool started = Within([&] {
    job = tcgetpgrp(session.master);
    return job > 0 && job != session.leader && InKeyMode(session);
  });
  return started ? job : -1;
}

bool IsStopped(pid_t job) {
  std::ifstream stat("/proc/" + std::to_string(job) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t after = text.rfind(") ");
  return after != std::string::npos && after + 2 < text.size() && text[after + 2] == 'T';
}

// The leader's exit status; -1 when it did not end in time (it is killed).
int End(Session& session) {
  int status = 0;
  const bool ended = Within([&] { return waitpid(session.leader, &status, WNOHANG) == session.leader; });
  if (!ended) {
    kill(session.leader, SIGKILL);
    waitpid(session.leader, &status, 0);
  }
  close(session.master);
  return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Terminal, ComesBackAsItWasWhenASignalOrACrashEndsTheProgram) {
  TempDir dir;
  const std::string program = NasmCom(dir, kWaitForKey);
  for (int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    Session session;
    ASSERT_TRUE(Start(program, session));
    const pid_t job = RunningJob(session);
    ASSERT_GT(job, 0) << "morvek-run never put the terminal in key mode";
    kill(-job, signal);
    EXPECT_TRUE(Within([&] { return PutBack(session); }));
    // It ended by the signal, as it would have without the terminal.
    EXPECT_EQ(End(session), 128 + signal);
  }
}

TEST(Terminal, AStopPutsItBackAndGoingOnBringsKeyModeBack) {
  TempDir dir;
  const std::string program = NasmCom(dir, kWaitForKey);
  Session session;
  ASSERT_TRUE(Start(program, session));
  const pid_t job = RunningJob(session);
  ASSERT_GT(job, 0) << "morvek-run never put the terminal in key mode";
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    kill(-job, SIGTSTP);
    EXPECT_TRUE(Within([&] { return IsStopped(job) && PutBack(session); }));
    kill(-job, SIGCONT);
    EXPECT_TRUE(Within([&] { return !IsStopped(job) && InKeyMode(session); }));
  }
  // A key without a line end reaches the program: it ends with it.
  ASSERT_EQ(write(session.master, "x", 1), 1);
  EXPECT_EQ(End(session), 'x');
}

}  // namespace
