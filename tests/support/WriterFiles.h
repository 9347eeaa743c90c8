#pragma once
// What the tests of two processes writing one file at once share: the files a writer process put
// beside a target, and reading the other process's word from a pipe without waiting for ever.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/types.h>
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
