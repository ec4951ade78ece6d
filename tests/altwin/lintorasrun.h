#pragma once

// Running the lintoras program (and its neighbours) as real processes on the test's X server:
// starting copies, waiting for their windows, reading what xdotool and xwininfo tell of them.

#include "platform/copies/appwindow.h"

#include <QByteArray>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace lintora::test {

// program started with args on the test's display; cwd the working folder when not empty.
std::unique_ptr<QProcess> startProgram(const QString& program, const QStringList& args, const QString& cwd = {});
// The lintoras program of the build.
QString lintorasProgram();
QString lintorapProgram();

// Runs a later copy of program to its end where no window could open (any window would end it
// with an error); its exit code, -1 when it hung or crashed.
int runWithoutWindows(const QString& program, const QStringList& args);

// Polls done() (no event loop) until it holds or timeoutMs passed; answers done().
bool pollFor(const std::function<bool()>& done, int timeoutMs = 20000);
// Waits until the file at path holds exactly bytes.
bool waitForBytes(const QString& path, const QByteArray& bytes, int timeoutMs = 20000);
// A text of 2000 lines that takes minutes to read.
QByteArray longText();

// xdotool with args; its output, trimmed.
QString xdotool(const QStringList& args);
// The visible windows of process pid, as xdotool finds them.
QStringList visibleWindowsOf(qint64 pid);
// Their names.
QStringList windowNames(qint64 pid);
// The first visible window of process pid, waiting for it up to 20 s; empty when none showed.
QString waitForVisibleWindow(qint64 pid);
// Left, top, width and height of a window as xwininfo tells them.
QRect xwininfoBounds(const QString& window);

// The running lintorap of process pid (any when 0).
std::optional<lintora::platform::AppWindowRef> waitForLintoraP(qint64 pid = 0, int timeoutMs = 20000);

// Setup's close through the channel: the copy closes its main window.
bool closeThroughChannel(const lintora::platform::AppWindowRef& copy);

}
