// The log window's state report: the main window's own threads, the
// monitoring engine's threads, timers and jobs, the log file, every path the
// program uses, the history database and the transfer options in force,
// plus the libraries the program links. It only reads; the log window
// writes the lines.
#pragma once

#include <wx/arrstr.h>

class DownloadThread;
class LogDlg;
class PingThread;

// The lines before the log file's (the threads and the engine).
wxArrayString StateReportEngineLines(DownloadThread* downloadThread, PingThread* pingThread);
// The lines after the log file's (paths, history, transfer options, libraries).
wxArrayString StateReportStoreLines();
// The whole report into the window, each line through LogInternal.
void WriteStateReport(LogDlg& window);
