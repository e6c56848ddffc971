#pragma once
// The main window. It holds the widgets; the project it edits lives in the
// Qt-free model.

#include <QDialog>

#include "project/language_table.h"
#include "project/voice_project.h"

class QMenuBar;

namespace parlo {

class CParloDlg : public QDialog {
public:
    explicit CParloDlg(QWidget* parent = nullptr);

    VoiceProject& Project() { return m_project; }
    const LanguageMaps& Maps() const { return m_maps; }

private:
    void BuildMenu();

    VoiceProject m_project;
    LanguageMaps m_maps;
    QMenuBar* m_menuBar = nullptr;
};

}  // namespace parlo
