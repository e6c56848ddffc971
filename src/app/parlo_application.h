// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Qt application of the window, with the barrier every event passes:
// Qt gives an exception that leaves a slot or an event handler nowhere to
// go, so one that nothing expected is caught where the event is delivered
// and shown to the user as a problem, and the window carries on.

#include <QApplication>
#include <functional>

#include "base/problem.h"

namespace parlo {

class ParloApplication : public QApplication {
public:
    ParloApplication(int& argc, char** argv);

    // Delivers the event; what its handler throws becomes a Problem (language
    // text 8720 with the error's text) for the handler set below, shown after
    // the event has ended. The event counts as not handled.
    bool notify(QObject* receiver, QEvent* event) override;

    // Who shows what the barrier caught (the main window, while it lives);
    // without one it is printed on the standard error.
    using UnexpectedHandler = std::function<void(const Problem&)>;
    static void SetUnexpectedHandler(UnexpectedHandler handler);
};

}  // namespace parlo
