#pragma once

#include <filesystem>
#include <string_view>

// A folder of its own in the temporary directory, named NAME.XXXXXX (mkdtemp), removed with
// everything in it at its end.
class TempFolder {
public:
    explicit TempFolder(std::string_view name);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};
