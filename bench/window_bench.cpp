// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The window's side of bench/window.sh: an analysis started from the window (offscreen) over the
// given folder, with the current dates as the only sources. Prints the run's seconds and the
// longest gap between two ticks of a 1 ms timer on the GUI thread (the window's longest stall).
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>

#include "engine/settings_file.h"
#include "engine/source_codes.h"
#include "engine/startup.h"
#include "ui/main_window.h"

using namespace kalvento;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: kalvento-window-bench FOLDER/\n");
    return 2;
  }
  StartupRequest request;
  request.short_date_format = "dd.MM.yyyy";
  StartupContext context = StartUp(request);
  StoredSettings settings = DefaultSettings(context.folders.documents);
  for (Target target : {Target::kCreated, Target::kModified}) {
    SourceList list = DefaultSourceList();
    const int same = SourceIndexOf(target, "SAMEDATE");
    for (SourceEntry& entry : list) entry.enabled = entry.index == same;
    settings.correction.Of(target).sources = list;
  }
  ui::MainWindow window(context, QSize(756, 702));
  window.LoadIntoControls(settings);
  window.show();
  if (!window.SelectFolder(argv[1])) {
    std::fprintf(stderr, "no such folder: %s\n", argv[1]);
    return 2;
  }

  QElapsedTimer run_time;
  QElapsedTimer since_tick;
  qint64 longest_gap = 0;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  ticker.setInterval(1);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const qint64 gap = since_tick.restart();
    if (gap > 20 && qEnvironmentVariableIsSet("KALVENTO_BENCH_DETAIL")) {
      std::fprintf(stderr, "gap %lld ms at %.3f s\n", static_cast<long long>(gap),
                   static_cast<double>(run_time.elapsed()) / 1e3);
    }
    longest_gap = std::max(longest_gap, gap);
  });
  QObject::connect(&window, &ui::MainWindow::RunFinished, [&] {
    const double seconds = static_cast<double>(run_time.nsecsElapsed()) / 1e9;
    ticker.stop();
    std::printf("%.3f %lld %lld\n", seconds, static_cast<long long>(longest_gap),
                static_cast<long long>(window.Results().file_count));
    app.quit();
  });
  QTimer::singleShot(200, [&] {
    since_tick.start();
    ticker.start();
    run_time.start();
    QElapsedTimer start_call;
    start_call.start();
    window.StartAnalysis();
    if (qEnvironmentVariableIsSet("KALVENTO_BENCH_DETAIL")) {
      std::fprintf(stderr, "start call: %lld ms\n", static_cast<long long>(start_call.elapsed()));
    }
  });
  app.exec();
  ShutDown(context);
  return 0;
}
