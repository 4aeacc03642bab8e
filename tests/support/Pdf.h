#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The text of a PDF as `pdftotext -layout` reads it: its non-empty lines, each with its runs
// of blanks made one. Receipts count characters in a proportional font, so their blanks
// come back as gaps of any width.
std::vector<std::string> PdfTextLines(const std::filesystem::path& pdf);

// The same normalisation for expected lines (Windows-1252 in, UTF-8 out).
std::vector<std::string> Normalised(const std::vector<std::string>& lines);
