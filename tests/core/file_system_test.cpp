// Reading whole files: what each kind of file gives.

#include "platform/file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/error.h"
#include "support/fifo_writer.h"
#include "support/temp_dir_test.h"

namespace lumrask {
namespace {

class FileKinds : public testing_support::TempDirTest {
  protected:
    // A FIFO or a device that is read instead of refused blocks or never ends: the alarm ends
    // the test instead.
    void SetUp() override {
        TempDirTest::SetUp();
        ::alarm(60);
    }
    void TearDown() override {
        ::alarm(0);
        if (socket_ >= 0) ::close(socket_);
        TempDirTest::TearDown();
    }

    std::string fifo(const std::string& name) {
        EXPECT_EQ(::mkfifo(path(name).c_str(), 0600), 0);
        return path(name);
    }
    std::string socket(const std::string& name) {
        socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path(name).copy(address.sun_path, sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        return path(name);
    }
    std::string sparse(const std::string& name, uintmax_t size) {
        write(name, "");
        std::filesystem::resize_file(path(name), size);
        return path(name);
    }

    int socket_ = -1;
};

TEST_F(FileKinds, OnlyRegularFilesAreRead) {
    const std::string link = path("link-to-fifo");
    std::filesystem::create_symlink(fifo("fifo"), link);
    struct Case {
        std::string path;
        std::string content;  // when it is read
        std::string message;  // when it is refused
        bool fileExists;
    };
    for (const Case& c : std::vector<Case>{
             {write("regular", "a\r\nb"), "a\r\nb", "", true},
             {write("empty", ""), "", "", true},
             {path("fifo"), "",
              "Cannot open file " + path("fifo") + ": it is a FIFO, not a regular file", false},
             {link, "", "Cannot open file " + link + ": it is a FIFO, not a regular file", false},
             {"/dev/zero", "",
              "Cannot open file /dev/zero: it is a character device, not a regular file", false},
             {"/dev/null", "",
              "Cannot open file /dev/null: it is a character device, not a regular file", false},
             {socket("socket"), "",
              "Cannot open file " + path("socket") + ": it is a socket, not a regular file", false},
             {dir_.string(), "", "Cannot open file " + dir_.string(), false},
             {sparse("50G", uintmax_t{50} << 30), "", path("50G") + " is too large (2 GiB at most)",
              true},
             {sparse("2G", uintmax_t{2} << 30), "", path("2G") + " is too large (2 GiB at most)",
              true},
         }) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(fileExists(c.path), c.fileExists);
        try {
            EXPECT_EQ(readWholeFile(c.path), c.content);
            EXPECT_EQ(c.message, "") << "read, not refused";
        } catch (const Error& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

// A FIFO the user names (the shell's <(...)) is read as standard input is, whenever its writer
// comes; a device or a socket is still refused, and a regular file read as ever.
TEST_F(FileKinds, ANamedFifoIsReadToItsEnd) {
    using testing_support::FifoWriter;
    const FifoWriter text(path("text"), "a\r\nb");
    const FifoWriter nothing(path("nothing"), "");
    const FifoWriter linked(path("linked"), "c");
    ASSERT_TRUE(text.made() && nothing.made() && linked.made());
    const std::string link = path("link-to-fifo");
    std::filesystem::create_symlink(linked.path(), link);
    struct Case {
        std::string path;
        std::string content;  // when it is read
        std::string message;  // when it is refused
    };
    for (const Case& c : std::vector<Case>{
             {text.path(), "a\r\nb", ""},
             {nothing.path(), "", ""},
             {link, "c", ""},
             {write("regular", "d"), "d", ""},
             {"/dev/zero", "",
              "Cannot open file /dev/zero: it is a character device, not a regular file"},
             {socket("socket"), "",
              "Cannot open file " + path("socket") + ": it is a socket, not a regular file"},
             {dir_.string(), "", "Cannot open file " + dir_.string()},
         }) {
        SCOPED_TRACE(c.path);
        try {
            EXPECT_EQ(readWholeFile(c.path, FileOrigin::Named), c.content);
            EXPECT_EQ(c.message, "") << "read, not refused";
        } catch (const Error& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

// Appending opens nothing but a regular file either, and never waits: a FIFO with no reader
// would block the open, one with a reader would take the bytes.
TEST_F(FileKinds, OnlyRegularFilesAreAppendedTo) {
    const std::string withReader = fifo("fifo-with-reader");
    const FileDescriptor reader(::open(withReader.c_str(), O_RDONLY | O_NONBLOCK));
    ASSERT_GE(reader.get(), 0);
    const struct {
        std::string path;
        std::string message;  // empty: opened
    } cases[] = {
        {write("regular", "a"), ""},
        {path("new"), ""},
        {fifo("fifo"), "Cannot open file " + path("fifo") + ": it is a FIFO, not a regular file"},
        {withReader, "Cannot open file " + withReader + ": it is a FIFO, not a regular file"},
        {"/dev/null", "Cannot open file /dev/null: it is a character device, not a regular file"},
        {socket("socket"),
         "Cannot open file " + path("socket") + ": it is a socket, not a regular file"},
        {dir_.string(), "Cannot write file " + dir_.string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            const FileDescriptor fd = openRegularFile(c.path, FileAccess::Append);
            EXPECT_EQ(::write(fd.get(), "b", 1), 1);
            EXPECT_EQ(c.message, "") << "opened, not refused";
        } catch (const Error& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
    EXPECT_EQ(readWholeFile(path("regular")), "ab");
    EXPECT_EQ(readWholeFile(path("new")), "b");
    char got = 0;
    EXPECT_EQ(::read(reader.get(), &got, 1), 0);  // nothing reached the FIFO's reader
}

// Files of /proc say they are empty; they are read to their end all the same.
TEST_F(FileKinds, AFileLongerThanItsSizeSaysIsReadToItsEnd) {
    const std::string status = readWholeFile("/proc/self/status");
    EXPECT_TRUE(status.starts_with("Name:")) << status;
    EXPECT_TRUE(status.ends_with("\n"));
}

// Room for an article's line ends to grow in place without a second buffer.
TEST_F(FileKinds, ARegularFileComesWithRoomToGrow) {
    const std::string text = readWholeFile(write("big", std::string(800'000, 'a')));
    EXPECT_EQ(text.size(), 800'000u);
    EXPECT_GE(text.capacity(), 900'000u);
}

}  // namespace
}  // namespace lumrask
