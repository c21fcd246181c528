#include "platform/user_data_folder.h"

#include <QStandardPaths>

#include "platform/version.h"

namespace lumrask {

// The generic location, not the application's: that one would add the organisation's name.
std::string userDataFolder() {
    return (QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
            QLatin1Char('/') + QLatin1String(kProductName))
        .toStdString();
}

}  // namespace lumrask
