/*
 * Entry point: drops the program's own name and returns runTornhop's answer as the exit code.
 */
#include "outside/tornhop.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return lintora::outside::runTornhop(QCoreApplication::arguments().mid(1));
}
