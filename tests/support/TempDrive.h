#pragma once

#include "ArticleRecord.h"
#include "ScopedEnv.h"
#include "TempFolder.h"

#include <filesystem>
#include <string>
#include <vector>

// A drive c: of its own in a temporary directory, with the folder "plimsoria", mapped
// through PLIMSORIA_DRIVE_C for as long as it lives.
class TempDrive {
public:
    TempDrive();

    const std::filesystem::path& Root() const { return root_.Path(); }
    std::filesystem::path Folder() const { return Root() / "plimsoria"; }
    std::filesystem::path DataFile() const { return Folder() / "Datensatz.txt"; }

    void WriteDataFile(const std::string& bytes) const;
    void WriteDataFile(const std::vector<ArticleRecord>& records) const;
    std::string ReadDataFile() const;

private:
    TempFolder root_{"plimsoria-drive"};
    ScopedEnv driveSetting_{"PLIMSORIA_DRIVE_C", Root().string()};
};

// An article with the fields the till uses.
ArticleRecord Article(const std::string& barcode, const std::string& description,
                      const std::string& oilEquivalent);

