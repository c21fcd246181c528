#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Runs the real lumrask-cli through the shell and collects what it wrote.
struct ProcessResult {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// arguments: already quoted for the shell. A run that hangs is stopped after five minutes
// (status 124). prefix, when given, is shell text before the run in the same shell: a ulimit,
// "cd DIR && ", or a command such as "prlimit --fsize=1000 " that runs it. tool is the program
// to run, the one built by default.
inline ProcessResult runProcess(const std::string& arguments, const std::filesystem::path& dir,
                                const std::string& prefix = "",
                                const std::filesystem::path& tool = LUMRASK_CLI_PATH) {
    const auto out = dir / "stdout";
    const auto err = dir / "stderr";
    const std::string command = prefix + " timeout 300 '" + tool.string() + "' " + arguments +
                                " > '" + out.string() + "' 2> '" + err.string() + "'";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(out), readFile(err)};
}

// A copy of the tool in dir/bin, for a test that runs it as another user: the build may lie in a
// folder only its owner can enter (a checkout in /root), which dir, a temporary folder, is not.
inline std::filesystem::path toolForEveryone(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    const auto tool = dir / "bin" / "lumrask-cli";
    fs::create_directories(tool.parent_path());
    fs::copy_file(LUMRASK_CLI_PATH, tool, fs::copy_options::overwrite_existing);
    const auto everyoneRunsIt = fs::perms::owner_all | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec;
    fs::permissions(tool.parent_path(), everyoneRunsIt);
    fs::permissions(tool, everyoneRunsIt);
    return tool;
}
