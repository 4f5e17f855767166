#pragma once
#include <string>
#include <string_view>

// Folder and file names under the application-data folders. The ERP's own
// programs spell some of them in more than one letter case; on Linux that
// would make two folders, so every caller takes the one spelling from here.
namespace AppFolders {

inline constexpr std::string_view kMaker = "Vorteq sistemas";  // also "Vorteq Sistemas"
inline constexpr std::string_view kNombreERP = "Tarvex ERP";
inline constexpr std::string_view kUpdates = "VQUpdates";  // also "VQupdates"
inline constexpr std::string_view kUpdatesIni = "VQupdates.ini";
inline constexpr std::string_view kData = "Data";  // also "data"

// "/Vorteq sistemas/Tarvex ERP": the application sub-folder set at start-up.
inline std::string SubFolderERP() {
  return "/" + std::string(kMaker) + "/" + std::string(kNombreERP);
}

// "/Vorteq sistemas/VQUpdates/VQupdates.ini", under the per-user application data.
inline std::string UpdatesIniPath() {
  return "/" + std::string(kMaker) + "/" + std::string(kUpdates) + "/" + std::string(kUpdatesIni);
}

}  // namespace AppFolders
