/*
 * Drives the private print server through its command-line tools and reads back what its queues
 * printed. Tool runs a program and captures its output, CompletedJobs counts lines of it, and
 * AwaitCompletedJobs polls that count. LastJobLines needs PRIVATE_CUPSD_OUTPUT to be set, so ask
 * Running first.
 */
#include "PrivateCups.h"

#include "ChildProcess.h"
#include "Pdf.h"

#include <QDeadlineTimer>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace PrivateCups {

bool Running() { return std::getenv("CUPS_SERVER") != nullptr && std::getenv("PRIVATE_CUPSD_OUTPUT") != nullptr; }

QString Tool(const QString& program, const QStringList& arguments)
{
    std::vector<std::string> command = {program.toStdString()};
    for (const QString& argument : arguments)
        command.push_back(argument.toStdString());
    return QString::fromStdString(OutputOf(std::move(command)));
}

int CompletedJobs(const std::string& queue)
{
    // lpstat names each job QUEUE-ID at the start of its line.
    const QString name = QString::fromStdString(queue);
    // The hyphen ends the queue's name: for "kasse", "kasse-12" counts and "kasse2-3" does not.
    int jobs = 0;
    for (const QString& line : Tool(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("completed"),
                                                               QStringLiteral("-o"), name})
                                   .split(QLatin1Char('\n')))
        if (line.startsWith(name + QLatin1Char('-')))
            ++jobs;
    return jobs;
}

bool AwaitCompletedJobs(const std::string& queue, int count)
{
    for (QDeadlineTimer deadline(60000); !deadline.hasExpired();) {
        // At least count, since the server may hold earlier jobs; add those to the number awaited.
        if (CompletedJobs(queue) >= count)
            return true;
        // Spares the server a stream of lpstat runs.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

std::vector<std::string> LastJobLines(const std::string& queue)
{
    return PdfTextLines(std::filesystem::path(std::getenv("PRIVATE_CUPSD_OUTPUT")) / (queue + ".pdf"));
}

}  // namespace PrivateCups
