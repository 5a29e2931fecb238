/*
 * Times a callback over several runs and keeps the fastest; with reps at zero or below, work is
 * not called and 1e300 comes back.
 */
#include "besttime.h"

#include <QElapsedTimer>

#include <algorithm>

namespace tarvex::bench {

double bestMs(int reps, const std::function<void()> &work)
{
    double best = 1e300;
    for (int i = 0; i < reps; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace tarvex::bench
