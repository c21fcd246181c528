#pragma once

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace lumrask::testing_support {

// Makes a FIFO and writes text into it on a thread of its own, once a reader has opened it, then
// closes it: what a shell's <(...) or a program feeding a named pipe does. The text should fit
// in a pipe's buffer (64 KiB), so that the writer never waits for a reader that has stopped.
class FifoWriter {
  public:
    FifoWriter(std::string path, std::string text) : path_(std::move(path)) {
        made_ = ::mkfifo(path_.c_str(), 0600) == 0;
        if (!made_) return;
        writer_ = std::thread([this, text = std::move(text)] {
            // A reader that refuses the FIFO opens and closes it: the write fails, without the
            // signal that would end the test.
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
            const int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);  // waits for a reader
            for (size_t done = 0; fd >= 0 && done < text.size();) {
                const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
                if (wrote <= 0) break;
                done += static_cast<size_t>(wrote);
            }
            if (fd >= 0) ::close(fd);
        });
    }
    // A writer whose reader never came (the FIFO was refused) is let go by a reader of our own.
    ~FifoWriter() {
        if (!made_) return;
        const int release = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        writer_.join();
        if (release >= 0) ::close(release);
    }
    FifoWriter(const FifoWriter&) = delete;
    FifoWriter& operator=(const FifoWriter&) = delete;

    bool made() const { return made_; }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    bool made_ = false;
    std::thread writer_;
};

}  // namespace lumrask::testing_support
