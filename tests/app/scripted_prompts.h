// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A scripted stand-in for the user's dialogs: records every message and
// answers the file and folder dialogs and the questions from queues (cancel
// or No when empty).

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/user_prompts.h"

namespace parlo::test {

struct ShownMessage {
    std::string text;
    MessageIcon icon;
};

struct ShownDialog {
    std::string kind;  // "open", "open files", "save", "folder", "question", "save question",
                       // "table"
    std::string filter;
    std::string start;  // start path, the title of a folder dialog or table, or the question
    std::string startFolder = {};  // where a folder dialog starts
};

class ScriptedPrompts final : public UserPrompts {
public:
    std::vector<ShownMessage> messages;
    std::vector<ShownDialog> dialogs;
    std::deque<QString> answers;              // next answers of open, save and folder dialogs
    std::deque<QStringList> fileListAnswers;  // next answers of multi-file open dialogs
    std::deque<bool> yesNoAnswers;            // next answers of questions
    std::deque<SaveChoice> saveAnswers;       // next answers of "save the changes?" (Discard)
    std::deque<QString> textAnswers;          // next answers of text dialogs (null: cancel)
    // The label and the starting text of every text dialog.
    std::vector<std::pair<std::string, std::string>> editedTexts;
    std::deque<int> rowAnswers;       // next answers of table choices
    std::vector<TableChoice> tables;  // every table offered
    int aboutShown = 0;
    bool noticeOpen = false;
    // Called as every message, notice and file or folder dialog opens, to
    // look at the window behind it.
    std::function<void()> onShown;

    void ShowMessage(QWidget*, const QString& text, MessageIcon icon) override {
        messages.push_back({text.toStdString(), icon});
        if (onShown) onShown();
    }
    // A notice is recorded like a message and stays open until closed.
    void ShowNotice(QWidget*, const QString& text, MessageIcon icon) override {
        messages.push_back({text.toStdString(), icon});
        noticeOpen = true;
        if (onShown) onShown();
    }
    void CloseNotice() override { noticeOpen = false; }
    bool AskYesNo(QWidget*, const QString& text) override {
        dialogs.push_back({"question", {}, text.toStdString()});
        return NextOf(yesNoAnswers, false);
    }
    SaveChoice AskSaveChanges(QWidget*, const QString& text) override {
        dialogs.push_back({"save question", {}, text.toStdString()});
        return NextOf(saveAnswers, SaveChoice::Discard);
    }
    QString ChooseOpenFile(QWidget*, const QString& filter, const QString& start) override {
        return Answer("open", filter, start);
    }
    QStringList ChooseOpenFiles(QWidget*, const QString& filter, const QString& start) override {
        dialogs.push_back({"open files", filter.toStdString(), start.toStdString()});
        return NextOf(fileListAnswers, QStringList{});
    }
    QString ChooseSaveFile(QWidget*, const QString& filter, const QString&,
                           const QString& start) override {
        return Answer("save", filter, start);
    }
    QString ChooseFolder(QWidget*, const QString& title, const QString& start) override {
        dialogs.push_back({"folder", {}, title.toStdString(), start.toStdString()});
        if (onShown) onShown();
        return NextOf(answers, QString{});
    }
    std::optional<QString> EditText(QWidget*, const QString& title, const QString& label,
                                    const QString& text) override {
        dialogs.push_back({"text", {}, title.toStdString()});
        editedTexts.push_back({label.toStdString(), text.toStdString()});
        const QString answer = NextOf(textAnswers, QString());
        if (answer.isNull()) return std::nullopt;
        return answer;
    }
    int ChooseTableRow(QWidget*, const TableChoice& choice) override {
        dialogs.push_back({"table", {}, choice.title.toStdString()});
        tables.push_back(choice);
        return NextOf(rowAnswers, -1);
    }
    void ShowAbout(QWidget*) override { ++aboutShown; }

private:
    QString Answer(const char* kind, const QString& filter, const QString& start) {
        dialogs.push_back({kind, filter.toStdString(), start.toStdString()});
        if (onShown) onShown();
        return NextOf(answers, QString{});
    }
    template <typename T>
    static T NextOf(std::deque<T>& queue, T whenEmpty) {
        if (queue.empty()) return whenEmpty;
        T answer = std::move(queue.front());
        queue.pop_front();
        return answer;
    }
};

}  // namespace parlo::test
