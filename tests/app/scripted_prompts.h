#pragma once
// A scripted stand-in for the user's dialogs: records every message and
// answers the file and folder dialogs from queues (cancel when empty).

#include <QString>
#include <deque>
#include <string>
#include <vector>

#include "app/user_prompts.h"

namespace parlo::test {

struct ShownMessage {
    std::string text;
    MessageIcon icon;
};

struct ShownDialog {
    std::string kind;  // "open", "save", "folder"
    std::string filter;
    std::string start;  // start path, or the title of a folder dialog
};

class ScriptedPrompts final : public UserPrompts {
public:
    std::vector<ShownMessage> messages;
    std::vector<ShownDialog> dialogs;
    std::deque<QString> answers;  // next answers of open, save and folder dialogs
    int aboutShown = 0;

    void ShowMessage(QWidget*, const QString& text, MessageIcon icon) override {
        messages.push_back({text.toStdString(), icon});
    }
    QString ChooseOpenFile(QWidget*, const QString& filter, const QString& start) override {
        return Answer("open", filter, start);
    }
    QString ChooseSaveFile(QWidget*, const QString& filter, const QString&,
                           const QString& start) override {
        return Answer("save", filter, start);
    }
    QString ChooseFolder(QWidget*, const QString& title) override {
        return Answer("folder", {}, title);
    }
    void ShowAbout(QWidget*) override { ++aboutShown; }

private:
    QString Answer(const char* kind, const QString& filter, const QString& start) {
        dialogs.push_back({kind, filter.toStdString(), start.toStdString()});
        if (answers.empty()) return {};
        QString answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

}  // namespace parlo::test
