#pragma once

#include <QString>

// What setup writes to and deletes from the per-user store besides the reading programs' own
// values: the product key as a whole, the word processor's add-in key and the web browser's
// tool-bar button and context-menu entry. The keys of the two hosts live in Lintora's own store
// only; neither host reads them on this system. Every operation opens its own registry object,
// keeps nothing between calls and never throws.

// Deletes "SOFTWARE\Tesmar\Lintora" with all its values and subkeys. False when there was no such
// key or the store could not be written (nothing changes then).
bool DeleteProductKey();

// "Software\Microsoft\Office\Word\Addins\LqzWord.TLqzWord": FriendlyName "Load Lintora" (string),
// then LoadBehavior 3 (number). False when a value was not written.
bool WriteWordAddinKey();
// Deletes the add-in key. False when it was missing or could not be deleted.
bool DeleteWordAddinKey();
// The add-in has no host here: nothing is loaded or called, and the answer is always false.
bool RegisterWordAddin(const QString& Folder);
bool UnregisterWordAddin(const QString& Folder);

// The tool-bar button key with its eight string values in their fixed order. ExecPath is the page
// picker's full path; Icon and HotIcon name "1.ico" and "1h.ico" in its folder. Also writes the
// button's form on this desktop, a start-menu entry for the picker (WritePickerMenuEntry). False
// when a value was not written.
bool WriteIEButtonKey(const QString& ExecPath);
// Deletes the button key and the picker's start-menu entry. False when the key was missing or
// could not be deleted.
bool DeleteIEButtonKey();

// Deletes every context-menu entry left by an earlier installation: each subkey of MenuExt whose
// name holds "Lintora" (case-sensitive) and whose default value names "LintoraJS.htm" in any
// letter case. Creates MenuExt when missing. False when the store could not be read or written.
bool DeleteOldMenuExtEntries();
// Whether MenuExt\Name exists (it is not created) and its default value, upper-cased, holds Text.
// False on any failure.
bool MenuExtValueContains(const QString& Name, const QString& Text);
// Deletes MenuExt\Name. False when it was missing or could not be deleted.
bool DeleteMenuExtKey(const QString& Name);
// The context-menu entry "&" + T("Прочитать текст с помощью программы Lintora"): default value
// PagePath, Contexts 17 (number). False when a value was not written.
bool WriteMenuExtEntry(const QString& PagePath);
// Deletes the context-menu entry of the current menu text.
bool DeleteMenuExtEntry();

// Lets the context-menu server register itself: runs Folder's "menuvane -RegServer" and waits for
// it, at most 10 seconds (then it is ended). True when it ran to its end with exit code 0. When it
// ran and refused, what it said is in *Refusal (when given; never empty then); a server that is
// missing or cannot be started leaves *Refusal as it is.
bool RegisterMenuvane(const QString& Folder, QString* Refusal = nullptr);
// Runs Folder's "menuvane -UnregServer" and waits for it, at most 10 seconds (then it is ended).
// True when it ran to its end with exit code 0.
bool UnregisterMenuvane(const QString& Folder);
