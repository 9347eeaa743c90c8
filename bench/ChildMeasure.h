#pragma once
// A memory figure of one run is taken in a child process of its own, so that no allocation of an
// earlier run, nor the benchmark's own, counts in it. The child sends back a plain struct of
// figures through a pipe.
#include <benchmark/benchmark.h>

#include <type_traits>

#include <sys/wait.h>
#include <unistd.h>

namespace benchsupport {

// Runs measure() in a child process and gives its figures; false (and the benchmark skipped with
// an error) when the child could not be started or sent nothing back.
template <class Figures, class Measure>
bool MeasureInChild(benchmark::State& state, Measure measure, Figures& figures)
{
    static_assert(std::is_trivially_copyable_v<Figures>);
    int fd[2];
    if (::pipe(fd) != 0) {
        state.SkipWithError("no pipe");
        return false;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fd[0]);
        const Figures mine = measure();
        if (::write(fd[1], &mine, sizeof mine) != sizeof mine)
            ::_exit(1);
        ::_exit(0);
    }
    ::close(fd[1]);
    const bool read = ::read(fd[0], &figures, sizeof figures) == sizeof figures;
    if (!read)
        state.SkipWithError("the measuring process failed");
    ::close(fd[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return read;
}

} // namespace benchsupport
