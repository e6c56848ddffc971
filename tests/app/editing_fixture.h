// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window fixture with what the editing tests share: the demo project,
// menu commands by number, and drops of files onto the grid or the window.

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QUrl>

#include "window_fixture.h"

namespace parlo::test {

class EditingTest : public WindowTest {
protected:
    static std::string Text(int number, bool caption = false) {
        return GetLangString(number, caption);
    }
    static std::filesystem::path Demo(const char* language) {
        return SourceDir() / "examples" / "demo" / language;
    }
    static std::filesystem::path DemoProject() { return Demo("demo.ipc"); }

    void Command(int id) {
        QAction* action = MenuCommand(0, id);
        ASSERT_NE(action, nullptr) << "no command " << id;
        action->trigger();
    }
    void Import(const std::filesystem::path& project) {
        Window();
        m_prompts->answers.push_back(QString::fromStdString(project.string()));
        Command(ID_FILE_IMPORT);
    }

    // What a file manager delivers: the files as URLs, entering, then dropped.
    static void Drop(QWidget* target, QPoint at, const std::vector<std::filesystem::path>& files) {
        QMimeData mime;
        QList<QUrl> urls;
        for (const auto& file : files)
            urls << QUrl::fromLocalFile(QString::fromStdString(file.string()));
        mime.setUrls(urls);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    }
    // Onto prompt row `row` of the grid (-1: the grid's header row).
    void DropOnGrid(int row, const std::vector<std::filesystem::path>& files) {
        PromptGrid* grid = Window().Grid();
        if (row < 1) return Drop(grid->horizontalHeader()->viewport(), {10, 5}, files);
        const QRect cell = grid->visualRect(grid->model()->index(row - 1, 1));
        Drop(grid->viewport(), cell.center(), files);
    }
    void DropOnWindow(const std::vector<std::filesystem::path>& files) {
        Drop(&Window(), QPoint(5, 40), files);
    }
};

}  // namespace parlo::test
