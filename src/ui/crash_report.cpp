// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/crash_report.h"

#include <fcntl.h>
#include <unistd.h>  // environ, fork, execve

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMessageBox>
#include <csignal>
#include <cstring>
#include <exception>

#include "texts/program_config.h"
#include "texts/text_table.h"

namespace kalvento::ui {
namespace {

// Set only through SetCrashReportHookForTesting; while it is non-null, ShowCrashReport hands the
// report to it instead of a box or stderr.
CrashReportHook report_hook = nullptr;

// Filled once at install time: a signal handler may not allocate.
char signal_report_path[4096];
char reporter_path[4096];  // empty: no reporter, the next start shows the report
// The report text before the error field, cut to this buffer's size. Together with the tail, it
// frames the signal name and number that the handler writes.
char signal_report_head[8192];
size_t signal_report_head_size = 0;
char signal_report_tail[1024];
size_t signal_report_tail_size = 0;

// Loops because write may take only part of the bytes, and gives up at the first error or
// zero-byte write, leaving the rest unwritten.
void WriteAll(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, bytes, size);
    if (written <= 0) return;
    bytes += written;
    size -= static_cast<size_t>(written);
  }
}

// Decimal digits of a small non-negative number, without the C library.
size_t FormatNumber(int value, char* out) {
  // Digits are collected least significant first and then reversed into `out`, so 15 gives '5','1'
  // and then "15". A negative value prints as 0.
  char digits[12];
  size_t count = 0;
  unsigned number = value < 0 ? 0u : static_cast<unsigned>(value);
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0 && count < sizeof digits);
  for (size_t k = 0; k < count; ++k) out[k] = digits[count - 1 - k];
  return count;
}

const char* SignalName(int signal_number) {
  // Covers exactly the five signals InstallCrashHandlers hooks; any other number is named just
  // "signal".
  switch (signal_number) {
    case SIGSEGV:
      return "SIGSEGV";
    case SIGBUS:
      return "SIGBUS";
    case SIGFPE:
      return "SIGFPE";
    case SIGILL:
      return "SIGILL";
    case SIGABRT:
      return "SIGABRT";
    default:
      return "signal";
  }
}

// The reporter is the program itself, started afresh: the crashed process can show nothing.
void StartReporter() {
  // With no reporter, the report file stays on disk for ShowLeftoverCrashReport at the next start.
  if (reporter_path[0] == '\0') return;
  const pid_t child = fork();
  // The parent returns here, and so does a failed fork, since fork gives -1; only the child goes
  // on to exec.
  if (child != 0) return;
  // The reporter runs as the program with kCrashReportOption and the report path, in the crashed
  // process's environment.
  char* const arguments[] = {reporter_path, const_cast<char*>(kCrashReportOption),
                             signal_report_path, nullptr};
  execve(reporter_path, arguments, environ);
  // Reached only when execve fails; _exit ends the child without running exit handlers or flushing
  // the stdio buffers it copied.
  _exit(127);
}

void OnFatalSignal(int signal_number) {
  // O_TRUNC drops any older report. The file gets the head, the signal name, a tab, the number and
  // then the tail, for example "SIGSEGV\t11" between head and tail.
  const int fd = open(signal_report_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd >= 0) {
    WriteAll(fd, signal_report_head, signal_report_head_size);
    const char* name = SignalName(signal_number);
    WriteAll(fd, name, std::strlen(name));
    char number[16];
    number[0] = '\t';
    const size_t digits = FormatNumber(signal_number, number + 1);
    WriteAll(fd, number, digits + 1);
    WriteAll(fd, signal_report_tail, signal_report_tail_size);
    close(fd);
    StartReporter();
  }
  // Restoring the default action and raising again lets the signal end the process as it would
  // have without the handler, so the exit status still names it.
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

void OnTerminate() {
  // Rethrows the exception in flight, if any, only to read its message. The report gets code "0",
  // file "-" and line "0".
  std::string error = "std::terminate";
  if (std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& exception) {
      error = exception.what();
    } catch (...) {
      error = "unknown exception";
    }
  }
  ShowCrashReport(CrashReport(error, "0", "-", "0"));
  // Ending here keeps terminate from going on to abort, whose SIGABRT would start the signal path
  // and a second report.
  _exit(3);
}

}  // namespace

std::string CrashReport(const std::string& error, const std::string& code, const std::string& file,
                        const std::string& line) {
  // A build that names no contact asks for none.
  const std::string& contact = config::ContactAddress();
  const std::string send_to =
      contact.empty() ? std::string() : Text("TXT00322") + "\r\n" + contact + "\r\n\r\n";
  return Text("TXT00320") + "\r\n\r\n" + Text("TXT00321") + "\r\n\r\n" + send_to +
         Text("TXT00323") + "\r\n" + error + "\t" + code + "\r\n" + config::ProgramName() + "\t" +
         config::VersionName() + "\r\n" + file + "\t" + line + "\r\n\r\n";
}

void SetCrashReportHookForTesting(CrashReportHook hook) { report_hook = hook; }

void ShowCrashReport(const std::string& report) {
  bool copy = false;
  // The hook takes precedence over the box. With neither a hook nor a QApplication, the report
  // goes to stderr and nothing is copied.
  if (report_hook != nullptr) {
    copy = report_hook(report);
  } else if (qApp != nullptr) {
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(Text("TXT00325")),
                    QString::fromStdString(report + Text("TXT00324")),
                    QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::No);
    copy = box.exec() == QMessageBox::Yes;
  } else {
    WriteAll(STDERR_FILENO, report.data(), report.size());
  }
  // The clipboard needs a running application, so a hook answering yes without one copies nothing.
  if (copy && qApp != nullptr)
    QGuiApplication::clipboard()->setText(QString::fromStdString(report));
}

void InstallCrashHandlers(const std::string& report_path, const std::string& reporter) {
  // A path longer than the buffer is cut by snprintf, while a reporter path too long for its
  // buffer is skipped, leaving reporter_path as it was (empty on the first call), so no reporter
  // starts.
  std::snprintf(signal_report_path, sizeof signal_report_path, "%s", report_path.c_str());
  if (reporter.size() < sizeof reporter_path) {
    std::snprintf(reporter_path, sizeof reporter_path, "%s", reporter.c_str());
  }
  // The report up to the error, and after it; the handler puts the signal in between. The
  // source line of a signal is not known.
  const std::string full = CrashReport("\x01", "", "-", "0");
  const size_t cut = full.find('\x01');
  const std::string head = full.substr(0, cut);
  const std::string tail = full.substr(cut + 2);  // past the marker and its tab
  // Each part is cut to its buffer's size, so a longer head loses its end in a signal report.
  signal_report_head_size = std::min(head.size(), sizeof signal_report_head);
  std::memcpy(signal_report_head, head.data(), signal_report_head_size);
  signal_report_tail_size = std::min(tail.size(), sizeof signal_report_tail);
  std::memcpy(signal_report_tail, tail.data(), signal_report_tail_size);

  // The handlers go in only after the buffers are filled, so a first installation never catches a
  // signal with half-built report parts.
  std::set_terminate(OnTerminate);
  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESETHAND restores the default action on entry, so a second fault inside the handler ends
  // the process instead of entering it again.
  action.sa_flags = SA_RESETHAND;
  for (int signal_number : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    sigaction(signal_number, &action, nullptr);
  }
}

void ShowLeftoverCrashReport(const std::string& report_path) {
  QFile file(QString::fromStdString(report_path));
  if (!file.exists()) return;
  QByteArray bytes;
  // Reads at most 64 KiB. The file is removed whether or not it could be read, so the same report
  // is not offered at every start. An empty read shows nothing.
  if (file.open(QIODevice::ReadOnly)) bytes = file.read(64 * 1024);
  file.close();
  file.remove();
  if (!bytes.isEmpty()) ShowCrashReport(bytes.toStdString());
}

}  // namespace kalvento::ui
