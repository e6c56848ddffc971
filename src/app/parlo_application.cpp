// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/parlo_application.h"

#include <QMetaObject>
#include <cstdio>

#include "app/window_text.h"
#include "base/text_encoding.h"
#include "base/unexpected.h"
#include "i18n/text_numbers.h"
#include "i18n/xstring_file.h"

namespace parlo {
namespace {

ParloApplication::UnexpectedHandler& Handler() {
    static ParloApplication::UnexpectedHandler handler;
    return handler;
}

void Show(const Problem& problem) {
    if (Handler()) return Handler()(problem);
    const std::string text = DescribeProblem(problem, LookUp);
    std::fprintf(stderr, "parlo: %s\n", EscapeForTerminal(text).c_str());
}

}  // namespace

ParloApplication::ParloApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool ParloApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // Shown once the event is over: a message box opened here would run
        // its own event loop inside the delivery that failed.
        const Problem problem = Problem::Text(kTextUnexpectedError, {}, CurrentExceptionText());
        QMetaObject::invokeMethod(
            this, [problem] { Show(problem); }, Qt::QueuedConnection);
        return false;
    }
}

void ParloApplication::SetUnexpectedHandler(UnexpectedHandler handler) {
    Handler() = std::move(handler);
}

}  // namespace parlo
