#pragma once
// What the tests of two processes writing one file at once share: the other writer's process and
// its word, and the files a writer process put beside a target.
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// The files beside target that the writer of that process named (".<name>.<pid>....").
inline std::vector<std::filesystem::path> WriterFiles(const std::filesystem::path& target, pid_t writer)
{
    const std::string prefix = "." + target.filename().string() + "." + std::to_string(writer) + ".";
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(target.parent_path()))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            found.push_back(entry.path());
    return found;
}

// Up to n bytes the other process writes to fd, waiting at most a minute for each; fewer at the
// end of the pipe.
inline std::string ReadFromPipe(int fd, size_t n)
{
    std::string got;
    char buffer[256];
    while (got.size() < n) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 60'000) != 1)
            break;
        const ssize_t r = ::read(fd, buffer, std::min(sizeof buffer, n - got.size()));
        if (r <= 0)
            break;
        got.append(buffer, static_cast<size_t>(r));
    }
    return got;
}

// The other writer: a child process that runs work with its ends of two pipes, one to tell this
// process (tell), one to wait on for this process's word to go on (wait), and exits with work's
// success.
class CWriterProcess
{
public:
    CWriterProcess() = default;
    CWriterProcess(const CWriterProcess&) = delete;
    CWriterProcess& operator=(const CWriterProcess&) = delete;
    ~CWriterProcess()
    {
        if (m_pid <= 0)
            return;
        CloseEnds();
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }

    // False when the process or its pipes could not be made.
    bool Start(const std::function<bool(int tell, int wait)>& work)
    {
        int toParent[2], toChild[2];
        if (::pipe(toParent) != 0)
            return false;
        if (::pipe(toChild) != 0) {
            ::close(toParent[0]);
            ::close(toParent[1]);
            return false;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(toParent[0]);
            ::close(toChild[1]);
            ::_exit(work(toParent[1], toChild[0]) ? 0 : 1);
        }
        ::close(toParent[1]);
        ::close(toChild[0]);
        m_heard = toParent[0];
        m_word = toChild[1];
        if (m_pid < 0)
            CloseEnds();
        return m_pid > 0;
    }
    pid_t Pid() const { return m_pid; }
    // Up to n bytes the process told, waiting at most a minute for each.
    std::string Heard(size_t n) { return ReadFromPipe(m_heard, n); }
    // Gives the word to go on and waits for the process to end. told: all it told meanwhile. True
    // when the word was given and the process succeeded.
    bool Finish(std::string& told)
    {
        const bool given = ::write(m_word, "!", 1) == 1;
        ::close(m_word);
        m_word = -1;
        told = ReadFromPipe(m_heard, 4096);
        CloseEnds();
        int status = 0;
        const bool ended = ::waitpid(m_pid, &status, 0) == m_pid;
        m_pid = -1;
        return given && ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    void CloseEnds()
    {
        for (int* fd : {&m_heard, &m_word})
            if (*fd >= 0) {
                ::close(*fd);
                *fd = -1;
            }
    }

    pid_t m_pid = -1;
    int m_heard = -1;
    int m_word = -1;
};
