// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Long work of the window (Convert, Prepare Audio Files) on a thread of its
// own, so that the window's thread keeps painting and answering. The result
// comes back to the window's thread as a queued call.

#include <QMetaObject>
#include <QObject>
#include <functional>
#include <memory>
#include <thread>

namespace parlo {

class BackgroundJob {
public:
    BackgroundJob() = default;
    // Waits for work still running; its result is dropped with the receiver.
    ~BackgroundJob() { Join(); }
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    // Runs `work` on the job's thread, then `done` with its result on the
    // thread of `receiver`. One job at a time: call it only when !Running().
    // `work` must not touch what the window's thread uses; give it copies.
    template <class Result>
    void Start(QObject* receiver, std::function<Result()> work, std::function<void(Result)> done) {
        Join();
        m_running = true;
        m_thread = std::thread([this, receiver, work = std::move(work), done = std::move(done)] {
            auto result = std::make_shared<Result>(work());
            QMetaObject::invokeMethod(
                receiver,
                [this, done, result] {
                    m_running = false;
                    done(std::move(*result));
                },
                Qt::QueuedConnection);
        });
    }

    // True from Start until `done` is called. Read on the window's thread only.
    bool Running() const { return m_running; }

private:
    void Join() {
        if (m_thread.joinable()) m_thread.join();
    }

    std::thread m_thread;
    bool m_running = false;  // the window's thread only
};

}  // namespace parlo
