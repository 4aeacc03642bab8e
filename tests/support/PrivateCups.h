#pragma once

#include <QString>
#include <QStringList>

#include <filesystem>
#include <string>
#include <vector>

// The private print server of cups/with_private_cupsd, as a test sees it: its tools, and
// the file into which each of its queues prints.
namespace PrivateCups {

// Whether the test runs beside that server.
bool Running();

// What one of the server's tools (lpstat, cupsreject, …) writes to its standard output.
QString Tool(const QString& program, const QStringList& arguments);

// The jobs the queue has finished so far.
int CompletedJobs(const std::string& queue);

// Waits until the queue has finished this many jobs; false when it does not within a minute.
bool AwaitCompletedJobs(const std::string& queue, int count);

// The text of the queue's last job, read from its file as pdftotext reads it (see Pdf.h).
std::vector<std::string> LastJobLines(const std::string& queue);

}  // namespace PrivateCups
