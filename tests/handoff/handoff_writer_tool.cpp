// Writes the hand-over file again and again from its own process, for the test of racing writers.
//   handoff_writer_tool TEXTFILE COUNT     prints "failed <n>" when done
#include "handoff/handover.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly))
        return 3;
    const QByteArray text = in.readAll();
    const int count = QByteArray(argv[2]).toInt();
    int failed = 0;
    for (int i = 0; i < count; ++i)
        failed += WriteBufferFile(text) ? 0 : 1;
    std::printf("failed %d\n", failed);
    return 0;
}
