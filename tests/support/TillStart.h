#pragma once

#include "TillForm.h"
#include "TempDrive.h"

#include <memory>
#include <vector>

// A till started on the drive with the given table: shown, its start-up load done, the
// focus in the entry field, ready for the first scan. The print dialog is answered by
// whatever the caller set up (for instance a PdfPrinter).
std::unique_ptr<Till::TForm1> StartTill(const TempDrive& drive, const std::vector<ArticleRecord>& table);
