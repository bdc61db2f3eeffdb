/*
 * Test helpers that start a program with posix_spawn and collect what it writes. The child gets
 * this process's environment with the requested changes applied. run and runAndSignal read the
 * child's stdout and stderr through two close-on-exec pipes with poll until both report end of
 * file, then reap the child. runOnTerminal gives the child a pseudo terminal instead of pipes.
 * startAndReadLine leaves the child running once it has written its first line.
 */
#include "sync_process.h"

#include <cerrno>
#include <fcntl.h>
#include <csignal>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace synctest {
namespace {

// Inherited variables named in `changes` are dropped, then only the non-empty changes are added
// back, so {"HOME", ""} leaves no HOME and {"HOME", "/x"} replaces it. An entry without '=' uses
// its whole text as the name, because find returns npos.
std::vector<std::string> environmentWith(const std::map<std::string, std::string>& changes)
{
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (!changes.count(name))
            result.push_back(text);
    }
    for (const auto& [name, value] : changes) {
        if (!value.empty())
            result.push_back(name + "=" + value);
    }
    return result;
}

// The pointers point into `strings`, which must stay alive and unresized until the spawn; the list
// ends with nullptr, as argv and envp must.
std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> result;
    for (auto& s : strings)
        result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

struct Pipe {
    // -1 marks a closed end, so closeEnd and the destructor never close the same descriptor twice.
    int fd[2] = {-1, -1};
    Pipe()
    {
        // O_CLOEXEC keeps the pipe ends out of the child. The copies that dup2 places on
        // descriptors 1 and 2 do not carry the flag, so the child keeps only those.
        if (::pipe2(fd, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
    }
    ~Pipe()
    {
        closeEnd(0);
        closeEnd(1);
    }
    void closeEnd(int end)
    {
        if (fd[end] >= 0)
            ::close(fd[end]);
        fd[end] = -1;
    }
};

pid_t spawnWith(const std::string& program, const std::vector<std::string>& args,
                const std::map<std::string, std::string>& env, int outFd, int errFd)
{
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    auto envStrings = environmentWith(env);
    auto argvPointers = pointers(argv);
    auto envPointers = pointers(envStrings);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    // With a negative errFd the child's stderr stays this process's own.
    if (errFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argvPointers.data(), envPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn reports failure through its return value, so rc is checked rather than errno.
    if (rc != 0)
        throw std::runtime_error("cannot start " + program);
    return pid;
}

pid_t spawn(const std::string& program, const std::vector<std::string>& args,
            const std::map<std::string, std::string>& env, Pipe& out, Pipe* err)
{
    const pid_t pid = spawnWith(program, args, env, out.fd[1], err ? err->fd[1] : -1);
    // The parent must drop its write ends, or reads would never reach end of file while it still
    // holds them.
    out.closeEnd(1);
    if (err)
        err->closeEnd(1);
    return pid;
}

void waitFor(pid_t pid, Outcome& outcome)
{
    int status = 0;
    // waitpid is retried when a signal interrupts it.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Only one of exitCode and signal is set; the other keeps its default from Outcome.
    if (WIFEXITED(status))
        outcome.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        outcome.signal = WTERMSIG(status);
}

} // namespace

Outcome run(const std::string& program, const std::vector<std::string>& args,
            const std::map<std::string, std::string>& env)
{
    return runAndSignal(program, args, env, {}, 0);
}

Outcome runAndSignal(const std::string& program, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env, const std::string& trigger, int signal)
{
    // A zero signal means nothing is to be sent, so it counts as already sent.
    bool signalled = signal == 0;
    Pipe out;
    Pipe err;
    const pid_t pid = spawn(program, args, env, out, &err);
    Outcome outcome;
    pollfd fds[2] = {{out.fd[0], POLLIN, 0}, {err.fd[0], POLLIN, 0}};
    std::string* sinks[2] = {&outcome.out, &outcome.err};
    int open = 2;
    while (open > 0) {
        // An interrupted poll just goes round again; any other poll error stops reading and goes
        // straight to waiting for the child.
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            break;
        for (int i = 0; i < 2; ++i) {
            // Hang-ups and errors are read as well, so the read that returns 0 or -1 notices the
            // stream has ended.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
                // The whole collected stdout is searched each time, so a trigger split across two
                // reads is still found; stderr is never searched, and the signal goes out at most
                // once.
                if (!signalled && outcome.out.find(trigger) != std::string::npos) {
                    ::kill(pid, signal);
                    signalled = true;
                }
            } else {
                // poll ignores a negative descriptor, so the ended stream drops out of later
                // rounds.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    waitFor(pid, outcome);
    return outcome;
}

Outcome runOnTerminal(const std::string& program, const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& env, int columns)
{
    int master = -1;
    int slave = -1;
    winsize size{};
    size.ws_row = 24;
    size.ws_col = static_cast<unsigned short>(columns);
    // The child can query these 24 rows and the given width as its terminal's size.
    if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0)
        throw std::runtime_error("openpty failed");
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    const pid_t pid = spawnWith(program, args, env, slave, slave);
    ::close(slave);
    Outcome outcome;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n > 0)
            outcome.out.append(buffer, static_cast<std::size_t>(n));
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break; // EIO once the program and its terminal are gone
    }
    ::close(master);
    waitFor(pid, outcome);
    return outcome;
}

Background startAndReadLine(const std::string& program, const std::vector<std::string>& args)
{
    Pipe out;
    Background background;
    background.pid = spawn(program, args, {}, out, nullptr);
    char c;
    // Reading one byte at a time consumes nothing past the newline. The pipe closes on return, so
    // nothing reads what the child writes afterwards.
    while (::read(out.fd[0], &c, 1) == 1 && c != '\n')
        background.firstLine += c;
    return background;
}

} // namespace synctest
