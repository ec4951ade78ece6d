#pragma once

#include "platform/copies/windowmessage.h"

#include <QString>
#include <QStringList>

#include <functional>

// The command-line words of the reading programs and what each asks of a first and of a second
// copy. A word counts only as the one and only argument, compared exactly (case included).

namespace lintora::app {

inline constexpr quint32 WM_SELECTTEXTINCLIPBOARD = lintora::platform::WM_USER + 101; // 0x465
inline constexpr quint32 WM_FILENAMEINCLIPBOARD = lintora::platform::WM_USER + 102;   // 0x466
inline constexpr lintora::platform::WPARAM kHandOverWParam = 1000;

// Start-document values besides a file name.
inline constexpr const char* kHandedTextDocument = "@";
inline constexpr const char* kTempTextDocument = "#TempTextInFile";

enum class StartWord { None, FileNameInClipboard, SelectTextInClipboard, TempTextInFile, Test };

// The word of the arguments after the program name (argv without argv[0]); None unless there is
// exactly one argument and it is one of the four words.
StartWord startWordOf(const QStringList& arguments);

// True for the three words another program starts a reading program with.
bool startedByHelper(StartWord word);

// The message a second copy forwards to the running copy's main window; 0 for none.
quint32 forwardedMessage(StartWord word);

// The start document of a first copy: the handed-over file name (read through readHandedFileName
// only for that word), "@", "#TempTextInFile", or empty.
QString startDocumentFor(StartWord word, const std::function<QString()>& readHandedFileName);

}
