// The product window's timer with the window shown and animating: 200 steps of the
// 50 ms timer, each interval measured from one step to the next. Goal: every step
// 50 ms ± 10 ms. The counters give the mean interval, the shortest and longest one,
// and the time a step's own work takes (scroll, heading colour, picture frame, paint).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <vector>

#include "web/TfrmAbout.h"

namespace {

constexpr int kSteps = 200;

void BM_AboutTimer200Steps(benchmark::State& state) {
    for (auto _ : state) {
        web::TfrmAbout form;
        form.show();
        QApplication::processEvents();
        std::vector<qint64> intervals;
        std::vector<qint64> work;
        QElapsedTimer clock;
        qint64 last = -1;
        // Each step records when it came and how long its own work took.
        QObject::disconnect(form.tmr, nullptr, &form, nullptr);
        QObject::connect(form.tmr, &QTimer::timeout, &form, [&] {
            const qint64 now = clock.nsecsElapsed();
            if (last >= 0)
                intervals.push_back(now - last);
            last = now;
            form.tmrTimer();
            form.repaint();
            work.push_back(clock.nsecsElapsed() - now);
        });
        clock.start();
        form.tmr->start();
        while (int(intervals.size()) < kSteps)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        form.tmr->stop();

        double sum = 0;
        for (qint64 i : intervals)
            sum += double(i);
        const auto [shortest, longest] = std::minmax_element(intervals.begin(), intervals.end());
        double workSum = 0;
        for (qint64 w : work)
            workSum += double(w);
        state.counters["mean_ms"] = sum / double(intervals.size()) / 1e6;
        state.counters["min_ms"] = double(*shortest) / 1e6;
        state.counters["max_ms"] = double(*longest) / 1e6;
        state.counters["step_work_ms"] = workSum / double(work.size()) / 1e6;
        state.counters["outside_10ms"] = double(std::count_if(
            intervals.begin(), intervals.end(), [](qint64 i) { return i < 40'000'000 || i > 60'000'000; }));
        state.counters["frame"] = form.frame();
    }
}
BENCHMARK(BM_AboutTimer200Steps)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
