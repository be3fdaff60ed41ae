// Reading the game's JSON text: the built-in text assets and copies kept in the user's data folder.
#pragma once

#include <optional>
#include <string>

#include "game/data/RecordFields.h"

namespace Quillon::Library {

class TextLoader {
public:
    static constexpr const char* STATIC_DATA_DIRECTORY = "Static";

    // isLocal: the built-in asset "Static/<pFile>"; otherwise the copy in the user's data folder.
    // Empty text (and one error) when it is missing, cannot be read or passes the text size limit.
    static std::string LoadFile(const std::string& pFile, bool isLocal);
    // LoadFile parsed as JSON; none when the text is not JSON.
    static std::optional<OrderedJson> LoadJsonFile(const std::string& pFile, bool isLocal);
    static std::string GetFullFilename(const std::string& pFile, bool isLocal);
    static bool FileExists(const std::string& pFile);
    static std::string LoadFileFromPersistentDataPath(const std::string& pFile);

    // The text of a built-in text asset by path without extension ("Static/StageInfoList"); none
    // when there is no such asset, or when it is refused (too big, unreadable, a path that leaves
    // the assets): that logs one error naming the file and sets `reported`.
    static std::optional<std::string> BuiltInText(const std::string& assetPath, bool* reported = nullptr);

    // Folders (from the running application; tests may set them).
    static std::string DataFolder();        // holds Resources/
    static std::string PersistentFolder();  // the user's data folder
    static void SetFolders(std::string dataFolder, std::string persistentFolder);
};

}  // namespace Quillon::Library
