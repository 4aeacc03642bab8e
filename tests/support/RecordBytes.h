#pragma once

#include "ArticleRecord.h"

#include <array>
#include <cstddef>
#include <string>

// Data files as bytes, built from the record layout alone, for tests that compare files.

using FieldTexts = std::array<std::string, ArticleFieldCount>;

// The size of a data file as the data-entry program saves it.
inline constexpr std::size_t SavedFileSize = SavedRecordCount * RecordSize;

// A record as it lies in the file: for each field the count byte, the text cut to the
// field's capacity and filler up to it.
std::string RecordBytes(const FieldTexts& texts, char filler);

// The bytes of a record object, exactly as a write puts them into the file.
std::string Bytes(const ArticleRecord& record);

// The text of a field of record k (counted from 0) in a file's bytes.
std::string FieldText(const std::string& file, std::size_t k, ArticleField field);

// Record k of a test file: its barcode and description tell its number.
ArticleRecord Numbered(int k);

// The bytes of records first to first + count - 1, numbered so.
std::string NumberedRecords(int first, int count);
