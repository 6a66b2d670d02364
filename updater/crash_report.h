// The updater's crash report. When the process dies of a fatal signal, the handler writes a
// plain-text report "ERRORLOG.TXT" and a text dump "CRASH.DMP" (registers, backtrace and
// memory map) into the program's folder and, unless a debugger is attached, starts the
// outside program "Crash" from the same folder with the program's file name, when that
// program exists. The process then ends as the signal demands.
//
// Install once, first, on the main thread.
#pragma once

#include <signal.h>

// Installs the handler; a second call does nothing. False when it could not be installed.
bool InstallCrashFilter();

// The report's name of the signal ("an Access Violation", ...).
const char* CrashSignalName(int signal, int code);
