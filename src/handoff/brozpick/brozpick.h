#pragma once

#include "handoff/brozpick/documentsource.h"

#include <QStringList>

#include <memory>

// The body of brozpick, run on the application object main() built: loads the language library
// from the program's folder, installs its translation hook, shows the translated TForm1 over
// `source` (the accessibility bus's page when none is given) and runs until the window closes.
// Then frees the language library, with the language-test files written in the current folder
// when `words` (the program's command line, its own path first) is exactly the word "test".
// Answers the event loop's exit code, and kNothingHandedOver when it is 0 but no text was handed
// over (no browser, a page that could not be read, the window closed without "Читать").
int RunBrozpick(const QStringList& words, std::unique_ptr<DocumentSource> source = nullptr);

constexpr int kNothingHandedOver = 1;
