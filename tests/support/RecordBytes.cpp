/*
 * Makes the bytes of a data file in two separate ways, from texts and the layout table or from the
 * memory of an ArticleRecord, so that tests can hold one against the other. Single fields are read
 * back through the same table.
 */
#include "RecordBytes.h"

#include <algorithm>

std::string RecordBytes(const FieldTexts& texts, char filler)
{
    std::string bytes;
    bytes.reserve(RecordSize);
    for (std::size_t f = 0; f < ArticleFieldCount; ++f) {
        // Cut before counting, so the count byte stays within the capacity and the filler length
        // below cannot wrap below zero.
        const std::string text = texts[f].substr(0, RecordLayout[f].capacity);
        bytes += static_cast<char>(text.size());
        bytes += text;
        bytes += std::string(RecordLayout[f].capacity - text.size(), filler);
    }
    return bytes;
}

std::string Bytes(const ArticleRecord& record)
{
    return std::string(reinterpret_cast<const char*>(&record), RecordSize);
}

std::string FieldText(const std::string& file, std::size_t k, ArticleField field)
{
    const FieldLayout& layout = RecordLayout[static_cast<std::size_t>(field)];
    const std::size_t at = k * RecordSize + layout.offset;
    // Read as unsigned and held to the capacity: a count byte of 200 in a field of 30 gives 30
    // bytes, not the neighbour's.
    const std::size_t count = std::min<std::size_t>(static_cast<unsigned char>(file.at(at)), layout.capacity);
    return file.substr(at + 1, count);
}

ArticleRecord Numbered(int k)
{
    ArticleRecord record;
    record.barcode = std::to_string(k);
    record.description = "Artikel " + std::to_string(k);
    record.oilEquivalent = "0.35";
    return record;
}

std::string NumberedRecords(int first, int count)
{
    std::string bytes;
    for (int k = first; k < first + count; ++k)
        bytes += Bytes(Numbered(k));
    return bytes;
}
