#include "handoff/brozpick/brozpick.h"
#include "platform/application.h"

#include <QStringList>

int main(int argc, char** argv)
{
    // The words as given, before the application object takes the ones it knows.
    QStringList words;
    for (int i = 0; i < argc; ++i)
        words << QString::fromLocal8Bit(argv[i]);
    lintora::platform::LintoraApplication app(argc, argv);
    return RunBrozpick(words);
}
