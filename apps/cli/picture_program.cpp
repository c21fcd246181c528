/*
 * Runs the drawing program as a child process and carries the keywords to it as raw bytes.
 * runPicturesProgram encodes them into one in-memory file, which becomes the child's standard
 * input, and gives the child a second one as standard error, copied into err once the child has
 * ended. The byte stream holds lengths but no tags or version, so the encoder and the decoder must
 * agree on the order and width of every field.
 */
#include "picture_program.h"

#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/error.h"
#include "platform/file_system.h"

extern char** environ;

namespace lumrask::cli {

namespace {

// Appends the value's bytes as they lie in memory, in the machine's own byte order, so T must be
// trivially copyable.
template <typename T>
void put(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <typename T>
T take(std::string_view& in) {
    if (in.size() < sizeof(T)) throw Error("The keywords given to lumrask-pictures are cut short");
    T value;
    // Copied, not read through a cast pointer: a keyword of odd length leaves what follows it
    // unaligned.
    std::memcpy(&value, in.data(), sizeof value);
    in.remove_prefix(sizeof value);
    return value;
}

// A file in memory, closed in the programs run: the pictures program's standard input and
// error.
int memoryFile(const char* name) {
    const int fd = memfd_create(name, MFD_CLOEXEC);
    if (fd < 0) throw Error(std::string("Cannot make ") + name + ": " + std::strerror(errno));
    return fd;
}

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { ::close(fd_); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            throw Error(std::string("Cannot hand the keywords over: ") + std::strerror(errno));
        // A write may take only part of the bytes; the next round hands over the rest.
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

// Rewinds first, because the child writes through the same file offset and leaves it at the end.
std::string readAll(int fd) {
    std::string bytes;
    char buffer[4096];
    ::lseek(fd, 0, SEEK_SET);
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return bytes;
        bytes.append(buffer, static_cast<size_t>(n));
    }
}

std::string programPath() {
    const std::vector<std::string> paths =
        programPartPaths(folderOf(runningProgramPath()), kPicturesProgram);
    for (const std::string& path : paths) {
        if (::access(path.c_str(), X_OK) == 0) return path;
    }
    throwModuleMissing(kPicturesProgram, paths);
}

}  // namespace

std::string encodePictureKeywords(std::span<const RecommendedKeyword> keywords) {
    std::string out;
    put(out, static_cast<uint64_t>(keywords.size()));
    for (const RecommendedKeyword& k : keywords) {
        // The length goes first, so a keyword may hold any byte. One keyword of three bytes makes
        // 8 + 8 + 3 + 4 + 4 + 8 + 8 + 1 = 44 bytes in all.
        put(out, static_cast<uint64_t>(k.keyword.size()));
        out += k.keyword;
        put(out, k.count);
        put(out, k.standalone);
        put(out, k.density);
        put(out, k.weight);
        put(out, static_cast<uint8_t>(k.isNew));
    }
    return out;
}

std::vector<RecommendedKeyword> decodePictureKeywords(std::string_view in) {
    const auto n = take<uint64_t>(in);
    std::vector<RecommendedKeyword> keywords;
    for (uint64_t i = 0; i < n; ++i) {
        const auto size = take<uint64_t>(in);
        // Checked before remove_prefix, which is undefined past the end, and substr, which would
        // quietly return fewer bytes.
        if (in.size() < size) throw Error("The keywords given to lumrask-pictures are cut short");
        RecommendedKeyword k;
        k.keyword = std::string(in.substr(0, size));
        in.remove_prefix(size);
        k.count = take<int32_t>(in);
        k.standalone = take<int32_t>(in);
        k.density = take<double>(in);
        k.weight = take<double>(in);
        k.isNew = take<uint8_t>(in) != 0;
        keywords.push_back(std::move(k));
    }
    return keywords;
}

bool runPicturesProgram(const PictureJob& job, std::ostream& err) {
    const std::string path = programPath();
    const Descriptor in(memoryFile("lumrask-keywords"));
    const Descriptor said(memoryFile("lumrask-pictures-messages"));
    // Writing leaves the offset, shared with the child, at the end; without the rewind that
    // follows, the child would read nothing.
    writeAll(in.get(), encodePictureKeywords(job.keywords));
    ::lseek(in.get(), 0, SEEK_SET);

    std::vector<std::string> args{path};
    if (job.force) args.emplace_back("--force");
    if (job.chart) args.insert(args.end(), {"--chart", *job.chart});
    if (job.cloud) args.insert(args.end(), {"--cloud", *job.cloud});
    std::vector<char*> argv;
    // These pointers lead into the strings of args, which must stay unchanged until the spawn.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The originals close on exec, but the copies dup2 makes stay open in the child.
    posix_spawn_file_actions_adddup2(&actions, in.get(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, said.get(), STDERR_FILENO);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number instead of reporting it through errno.
    if (spawned != 0) throw Error("Cannot run " + path + ": " + std::strerror(spawned));
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Read after the wait, so the messages are complete; a file, unlike a pipe, cannot fill up and
    // block the child meanwhile.
    err << readAll(said.get());
    if (WIFSIGNALED(status)) {
        err << "lumrask-cli: " << path << " ended by signal " << WTERMSIG(status) << '\n';
        return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace lumrask::cli
