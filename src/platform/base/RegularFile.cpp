/*
 * Opens a user's file for reading only after checking that it is a regular file, and names what a
 * path holds instead when it is not. OpenRegularFile wraps the descriptor from
 * OpenRegularFileDescriptor in a stream. IsRegularFile checks through stat, following links,
 * without opening anything. All three take their reason text from NotAFileReason or the system's
 * error text.
 */
#include "platform/base/RegularFile.h"

#include "platform/base/ReasonText.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The checks run in order: folder, pipe, socket, then character or block device; any other mode, a
// zero mode included, gets the general text.
std::string NotAFileReason(mode_t mode)
{
    if (S_ISDIR(mode))
        return ReasonText("it is a folder, not a file");
    if (S_ISFIFO(mode))
        return ReasonText("it is a pipe, not a file");
    if (S_ISSOCK(mode))
        return ReasonText("it is a socket, not a file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return ReasonText("it is a device, not a file");
    return ReasonText("it is not a regular file");
}

int OpenRegularFileDescriptor(const std::string& path, std::string* why)
{
    // Without waiting: a FIFO opens at once instead of blocking until a writer comes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (why)
            *why = SystemReason(errno);
        return -1;
    }
    struct stat st
    {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (why)
            *why = NotAFileReason(st.st_mode);
        ::close(fd);
        return -1;
    }
    // The non-blocking flag was needed only so the open would not wait; with it cleared, reads
    // from the regular file wait for data as usual.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

std::FILE* OpenRegularFile(const std::string& path, std::string* why)
{
    const int fd = OpenRegularFileDescriptor(path, why);
    if (fd < 0)
        return nullptr;
    // When fdopen fails the descriptor is closed here, so the caller gets either a stream that
    // owns the descriptor or null with nothing left open.
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        if (why)
            *why = SystemReason(errno);
        ::close(fd);
    }
    return file;
}

bool IsRegularFile(const std::string& path, std::string* why)
{
    struct stat st
    {};
    if (::stat(path.c_str(), &st) != 0) {
        if (why)
            *why = SystemReason(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        if (why)
            *why = NotAFileReason(st.st_mode);
        return false;
    }
    return true;
}
