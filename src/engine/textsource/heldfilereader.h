#pragma once

#include <QIODevice>

namespace lintora::engine {

// Reads a file through a descriptor that another object holds open, at a position of its own
// (pread): the holder's position never moves, and the file is never opened anew, so what was
// opened stays readable after its permissions change or its name goes to another file. Opened for
// reading on construction; the descriptor must stay open while the reader is used.
class HeldFileReader : public QIODevice {
public:
    // size: where the data ends, as the holder knows it.
    HeldFileReader(int fd, qint64 size);

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    int m_fd;
    qint64 m_size;
};

}
