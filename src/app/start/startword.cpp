/*
 * Turns the single command-line argument into a StartWord. From that word it derives whether a
 * helper program started the reading program, which message a second copy forwards, and which
 * start document a first copy opens.
 */
#include "app/start/startword.h"

namespace lintora::app {

StartWord startWordOf(const QStringList& arguments)
{
    if (arguments.size() != 1)
        return StartWord::None;
    const QString& word = arguments.front();
    if (word == QLatin1String("FileNameInClipboard"))
        return StartWord::FileNameInClipboard;
    if (word == QLatin1String("SelectTextInClipboard"))
        return StartWord::SelectTextInClipboard;
    if (word == QLatin1String("TempTextInFile"))
        return StartWord::TempTextInFile;
    if (word == QLatin1String("test"))
        return StartWord::Test;
    return StartWord::None;
}

bool startedByHelper(StartWord word)
{
    return word == StartWord::FileNameInClipboard || word == StartWord::SelectTextInClipboard
        || word == StartWord::TempTextInFile;
}

// TempTextInFile and Test forward nothing and return 0, the same as None.
quint32 forwardedMessage(StartWord word)
{
    switch (word) {
    case StartWord::FileNameInClipboard:
        return WM_FILENAMEINCLIPBOARD;
    case StartWord::SelectTextInClipboard:
        return WM_SELECTTEXTINCLIPBOARD;
    default:
        return 0;
    }
}

// The callback runs only for FileNameInClipboard; when no callback is given, that word yields an
// empty document instead of a call.
QString startDocumentFor(StartWord word, const std::function<QString()>& readHandedFileName)
{
    switch (word) {
    case StartWord::FileNameInClipboard:
        return readHandedFileName ? readHandedFileName() : QString();
    case StartWord::SelectTextInClipboard:
        return QString::fromLatin1(kHandedTextDocument);
    case StartWord::TempTextInFile:
        return QString::fromLatin1(kTempTextDocument);
    default:
        return {};
    }
}

}
