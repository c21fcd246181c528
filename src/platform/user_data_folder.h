#pragma once

#include <string>

namespace lumrask {

// The per-user data folder, where the programs keep the files a user writes when the folder
// beside the program is not the user's (an installed program): the program's name in the
// user's data folder, ~/.local/share/Lumrask by default. It is not made here.
std::string userDataFolder();

}  // namespace lumrask
