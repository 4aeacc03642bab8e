#pragma once

#include "ArticleRecord.h"
#include "ScopedEnv.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A drive c: of its own in a temporary directory, with the folder "plimsoria", mapped
// through PLIMSORIA_DRIVE_C for as long as it lives.
class TempDrive {
public:
    TempDrive();
    ~TempDrive();
    TempDrive(const TempDrive&) = delete;
    TempDrive& operator=(const TempDrive&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    std::filesystem::path Folder() const { return root_ / "plimsoria"; }
    std::filesystem::path DataFile() const { return Folder() / "Datensatz.txt"; }

    void WriteDataFile(const std::string& bytes) const;
    void WriteDataFile(const std::vector<ArticleRecord>& records) const;
    std::string ReadDataFile() const;

private:
    std::filesystem::path root_;
    std::optional<ScopedEnv> driveSetting_;
};

// An article with the fields the till uses.
ArticleRecord Article(const std::string& barcode, const std::string& description,
                      const std::string& oilEquivalent);

