// menuvane: the session-bus service that hands a text selected in a browser to the reader.
#include "handoff/menuvane/menuvane.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return lintora::handoff::MenuvaneMain(app);
}
