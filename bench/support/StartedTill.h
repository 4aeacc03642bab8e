#pragma once

#include "Form1.h"
#include "support/TempDrive.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

// A till started on a drive of its own with the given table, printing to "PDF-Datei",
// ready for its first scan.
struct StartedTill {
    explicit StartedTill(const std::vector<ArticleRecord>& table);
    ~StartedTill();

    void ClearReceipts() const;

    TempDrive drive;
    std::filesystem::path receipts;
    std::unique_ptr<Till::TForm1> form;
};

// Runs the registered benchmarks inside one application object under the offscreen
// platform; `start` makes what they need once the application exists.
int RunGuiBenchmarks(int argc, char** argv, const std::function<std::unique_ptr<StartedTill>()>& start,
                     StartedTill*& till);
