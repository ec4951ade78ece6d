#pragma once

// The link to the trainer library libdrillmate.so, which is no part of the product: loading it
// from the program folder, handing it the main window and the table of callbacks, and letting it
// go when the main window closes. The callbacks reach the reading controller and the window's
// trainer panel through one target that the main window sets. Main thread only.

#include "app/trainer/trainerabi.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

class QWidget;
class TMyStaticText;

namespace lintora::app {
class ReadingController;
}

// The loaded library (a dlopen handle); null while none is loaded.
extern void* TrainerLibraryHandle;

// Loads Folder + "/libdrillmate.so" by its absolute path (an empty or relative Folder, or no
// ordinary file there, loads nothing) and finds "open_main_menu", "SyncApp" and "close_main_menu".
// True when the library is loaded, whether or not every entry point was found.
bool LoadTrainer(const QString& Folder);
// LoadTrainer from the trainer folder (the program folder unless a test set another).
bool LoadTrainer();

// Loads the library when none is loaded; then, when all three entry points were found, "SyncApp"
// with AppWindow's native window and "open_main_menu" with the table and the texts. Without a
// library: the message box, owned by AppWindow, at every call. An exception the library throws is
// dropped. A later call tries a failed load again.
void RunTrainer(QWidget* AppWindow, const TTrainerCallbacks* Callbacks, const QByteArray& ProgramText,
                const QByteArray& Language);

// When a library is loaded: "close_main_menu" (once), then the library is released, at once or,
// while an "open_main_menu" is still running, as soon as it has returned.
void CloseTrainer();

// The nine callbacks. Each does its work only on the main thread while a target is set; else it
// changes nothing and answers 0 or null. No exception leaves them: an error is shown through
// LintoraApplication::presentError.
void TrainerOpenDocument(const char* FileName) noexcept;
void TrainerSetReading(TTrainerBool Value) noexcept;
TTrainerBool TrainerIsTextOpen() noexcept;
void TrainerShowText(TTrainerBool Show, const char* Text) noexcept;
void TrainerGetSettings(void* TextRec, void* Settings) noexcept;
void TrainerSetSettings(const void* TextRec, const void* Settings) noexcept;
const char* TrainerGetDataFolder() noexcept;

namespace lintora::app {

// The folder LoadTrainer() loads from: the program folder, or the one a test set (empty: back to
// the program folder).
QString trainerFolder();
void setTrainerFolder(const QString& folder);

// What the callbacks act on: the controller, the reading area whose width sets the right margin,
// and the trainer panel with its text panel. Not owned; each may go at any time.
struct TrainerTarget {
    QPointer<ReadingController> controller;
    QPointer<QWidget> readingArea;
    QPointer<QWidget> panel;
    QPointer<TMyStaticText> text;
};
// Sets the callbacks' target (a main window at its creation).
void setTrainerTarget(const TrainerTarget& target);
// Clears the target when it is controller's (its window goes).
void clearTrainerTarget(const ReadingController* controller);

// The table of the nine callbacks in their order.
TTrainerCallbacks trainerCallbacks();

// The right margin that leaves the text percent of the width right of the left margin:
// width - left - ((width - left) * percent) div 100, kept within 0..width.
qint64 trainerRightPosition(qint64 width, qint64 left, qint64 percent);

}
