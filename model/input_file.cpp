// SPDX-License-Identifier: MIT
// Opening input files with care: the checks happen on the open descriptor, so nothing can
// change the file between the look and the read.
#include "model/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

#ifdef _WIN32
// Binary mode: text mode would end the file at a Ctrl-Z byte and drop carriage returns. Windows
// has no FIFOs to wait on and no controlling terminal, and its descriptors are not inherited.
constexpr int open_flags = O_RDONLY | O_BINARY;
#else
// Non-blocking, so that opening a FIFO with no writer returns at once instead of waiting for
// one; the check below then refuses it. Regular files ignore the flag.
constexpr int open_flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
#endif

}  // namespace

std::FILE* open_input_file(const char* path, int& error)
{
    error = 0;
    const int fd = ::open(path, open_flags);
    if (fd < 0) {
        error = errno;
#ifdef _WIN32
        // Windows refuses to open a folder as a file, and says only that access is denied.
        struct stat status {};
        if (error == EACCES && ::stat(path, &status) == 0 && S_ISDIR(status.st_mode)) error = EISDIR;
#endif
        return nullptr;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        error = errno;
    } else if (S_ISDIR(status.st_mode)) {
        error = EISDIR;
    } else if (!S_ISREG(status.st_mode)) {
        error = input_file_not_regular;
    }
    if (error != 0) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        error = errno;
        ::close(fd);
    }
    return file;
}

const char* input_file_problem(int error)
{
    switch (error) {
    case input_file_not_regular:
        return "not a regular file (a device, a pipe or a socket)";
    case input_file_too_large:
        return "larger than 256 MB, more than any catalogue holds; reading stopped there";
    case input_file_not_text:
        return "not a text file";
    default:
        return std::strerror(error);
    }
}
