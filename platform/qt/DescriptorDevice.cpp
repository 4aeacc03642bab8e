/*
 * Passes a QIODevice's writes to a file descriptor, keeping the running offset in written_ and
 * refusing every write after the first failure.
 */
#include "DescriptorDevice.h"

#include "Files.h"

DescriptorDevice::DescriptorDevice(int fd) : fd_(fd)
{
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 DescriptorDevice::writeData(const char* data, qint64 size)
{
    if (failureCode_ != 0)
        return -1;
    failureCode_ = Files::WriteAt(fd_, written_, data, static_cast<std::size_t>(size));
    if (failureCode_ != 0)
        return -1;
    written_ += static_cast<std::uint64_t>(size);
    return size;
}
