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
// "cd DIR && ", or a command such as "prlimit --fsize=1000 " that runs it.
inline ProcessResult runProcess(const std::string& arguments, const std::filesystem::path& dir,
                                const std::string& prefix = "") {
    const auto out = dir / "stdout";
    const auto err = dir / "stderr";
    const std::string command = prefix + " timeout 300 '" LUMRASK_CLI_PATH "' " + arguments +
                                " > '" + out.string() + "' 2> '" + err.string() + "'";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(out), readFile(err)};
}
