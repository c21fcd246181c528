#include <signal.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli_app.h"
#include "lexicon/system_lexicon.h"
#include "platform/file_system.h"
#include "platform/user_data_folder.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    // Over a file size limit (ulimit -f) a write then fails with "File too large", which is
    // reported as any failed write, rather than the signal ending the process mid-output.
    ::signal(SIGXFSZ, SIG_IGN);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const lumrask::cli::CliEnvironment env{
        lumrask::runningProgramPath(),
        [](lumrask::LexiconList& list) { lumrask::loadSystemLexicon(list); },
        lumrask::readStandardInput,
        std::cout,
        std::cerr,
        lumrask::userDataFolder(),
    };
    return lumrask::cli::runCli(args, env);
}
