// Reporting what ends or endangers the program, with or without a Qt application:
// standard error always, then a Qt message box or, before Qt exists, an external
// dialog program started without a shell.
#pragma once

#include <string>

// Whether the process context holds its QApplication: main sets it once it has stored the
// application and clears it before deleting it. Only then are Qt's message boxes shown.
void setQtApplicationHeld(bool held);

// True when a Qt message box can reach a user: the Qt application is held and its platform
// shows windows ("offscreen" and "minimal" do not, so a box there would wait for ever).
// Without that every message goes to standard error only.
bool canShowDialogs();

// Shows the text as a fatal error; never ends the process itself.
void showFatalError(const std::string& text);
// Shows the text as a fatal error from any thread, with the heap nearly spent: standard error,
// the log, then a box of an external dialog program (kdialog on KDE, zenity, xmessage), started
// without copying the process, waited for. Needs no Qt event loop.
void showFatalErrorFromAnyThread(const std::string& text);
// Shows the text as a warning (standard error, and a Qt box once Qt exists).
void showWarning(const std::string& text);
