#pragma once

#include <QIODevice>

// A write-only device over an open file descriptor: every write goes to the descriptor at
// once and is checked, and the first failure's code (as in Files.h) is kept.
class DescriptorDevice : public QIODevice {
public:
    explicit DescriptorDevice(int fd);

    int FailureCode() const { return failureCode_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    int fd_;
    std::uint64_t written_ = 0;
    int failureCode_ = 0;
};
