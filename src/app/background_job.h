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
#include <type_traits>

#include "base/problem.h"
#include "base/unexpected.h"
#include "i18n/text_numbers.h"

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
    // What `work` throws comes to `done` as a result holding the problem
    // (language text 8720 with the error's text): an Outcome of it, or a
    // result whose `problem` member is set.
    template <class Result>
    void Start(QObject* receiver, std::function<Result()> work, std::function<void(Result)> done) {
        Join();
        m_running = true;
        m_thread = std::thread([this, receiver, work = std::move(work), done = std::move(done)] {
            auto result = std::make_shared<Result>(Guarded(work));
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
    // The barrier of the job's thread: no exception leaves it.
    template <class Result>
    static Result Guarded(const std::function<Result()>& work) {
        try {
            return work();
        } catch (...) {
            Problem problem = Problem::Text(kTextUnexpectedError, {}, CurrentExceptionText());
            if constexpr (std::is_constructible_v<Result, Problem>) {
                return Result(std::move(problem));
            } else {
                Result result{};
                result.problem = std::move(problem);
                return result;
            }
        }
    }

    void Join() {
        if (m_thread.joinable()) m_thread.join();
    }

    std::thread m_thread;
    bool m_running = false;  // the window's thread only
};

}  // namespace parlo
