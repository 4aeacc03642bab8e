#pragma once

#include "TillForm.h"
#include "support/PdfPrinter.h"
#include "support/TempDrive.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A till started on a drive of its own with the given table (the tests' StartTill),
// printing to "PDF-Datei", ready for its first scan.
struct StartedTill {
    explicit StartedTill(const std::vector<ArticleRecord>& table);

    void ClearReceipts() const;

    TempDrive drive;
    std::filesystem::path receipts;
    PdfPrinter printer;
    std::unique_ptr<Till::TForm1> form;
};

// Runs the registered benchmarks inside one application object under the offscreen
// platform; `start` makes what they need once the application exists. Each pair of names
// (path, floor) gets the ratio of its medians reported after the run.
int RunGuiBenchmarks(int argc, char** argv, const std::function<std::unique_ptr<StartedTill>()>& start,
                     StartedTill*& till, const std::vector<std::pair<std::string, std::string>>& ratios = {});
