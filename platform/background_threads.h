// Threads nobody waits for as they end: a job started to run on its own (children reaped,
// pictures read ahead) and a worker whose owner let it go as it ended (one whose last act
// destroyed its own owner). They are never detached: the process ends them before it exits
// (EndBackgroundThreads at the end of main), so that none runs on while the statics are
// destroyed, and the leak check of a sanitizer build, which stops every thread of the
// process to look through its memory, meets a quiet process.
//
// Every function is safe to call from any thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <thread>

namespace platform {

// Runs `job` on a thread of its own. A job that does not end by itself gives `stop`, which
// EndBackgroundThreads calls (on its own thread) to ask the job to end soon. False when
// no thread could be had: then the job does not run.
bool StartBackgroundThread(std::function<void()> job, std::function<void()> stop = {});

// Takes a thread whose work is over and that only has to return (a worker that destroyed its
// own owner on the way out), to be joined by the process. Handed over by that thread itself,
// it counts as ended once it exits: what it still destroys after the call is waited for as
// any job is (EndBackgroundThreads' deadline holds), never by a later start.
void LetGoEndingThread(std::thread thread);

// Asks the jobs that said how to stop, waits until every background thread has ended (at
// most `deadline`) and joins them. True when none is left; one that did not end in time is
// left running. The programs and the test programs call it at the end of main; jobs may
// start again after it.
bool EndBackgroundThreads(std::chrono::milliseconds deadline);

// The background threads not joined yet (ended ones too).
size_t BackgroundThreadsForTesting();

}  // namespace platform
