#pragma once

#include "app/start/startedwindow.h"
#include "app/start/startgate.h"
#include "app/start/startword.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The start function the reading programs share: the single-copy decision before any application
// object or window exists, hand-over to a running copy, the language library, the application
// endpoint, the main window and its start document, the message loop.

namespace lintora::platform {
class ApplicationEndpoint;
}

namespace lintora::app {

// The title of the hidden application window: never translated, so other programs find it.
QString programTitle();

struct ReadingProgram {
    QString mutexName; // "QuelmNavigator" for lintora
    QString title;     // published untranslated
    // Creates the main window; its FormCreate runs inside (the splash included unless
    // startedByHelper).
    std::function<std::unique_ptr<StartedWindow>(bool startedByHelper)> createMainWindow;
    // Optional: runs right after the application window was linked to the main window, so a
    // program can answer the application window's messages its own way.
    std::function<void(lintora::platform::ApplicationEndpoint&, StartedWindow&)> linkWindow;
};

// How a copy went on after looking for a running copy.
enum class CopyRole {
    First,      // no running copy answered: this copy starts and handles its own word
    HandedOver, // the running copy was brought to the front and took the word
};

// Creates the program's mutex and, when it existed, looks for the running copy's application
// window; a found copy is brought to the front and gets the word's message (waiting for its
// answer). A copy that ends before it answers does not count: the search goes on, and without a
// copy that answers this one is the first. A copy that answers other than 0 refused the word
// (it is closing): this copy is the first. The gate is let go while a found copy is reached and
// taken again before the next search; a first copy leaves holding it. Needs no application object.
CopyRole findRunningCopy(const ReadingProgram& program, StartWord word, std::optional<StartGate>& gate);

// The program body: argv as main() received it. Answers the process's exit code, always 0. A
// program started with a hand-over receipt channel (services/storage/handoverreceipt.h) gives
// its receipt once it has read the hand-over file, or once the running copy has taken the word
// that makes it read the file.
int runReadingProgram(int& argc, char** argv, const ReadingProgram& program);

}
