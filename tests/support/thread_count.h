#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace lumrask::testing_support {

// The threads this process has now, as the kernel lists them, all or those of one name.
inline size_t threadsOfThisProcess(std::string_view named = {}) {
    size_t count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        if (!named.empty()) std::getline(std::ifstream(task.path() / "comm"), name);
        count += named.empty() || name == named;
    }
    return count;
}

}  // namespace lumrask::testing_support
