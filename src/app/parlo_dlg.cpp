#include "app/parlo_dlg.h"

#include <QMenuBar>
#include <QVBoxLayout>

#include "i18n/xstring_file.h"

namespace parlo {
namespace {
QString Caption(int number, const char* fallback) {
    std::string text;
    return FindCaptionString(number, text) ? QString::fromStdString(text) : QString(fallback);
}
}  // namespace

CParloDlg::CParloDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(Caption(8436, "Parlo"));
    m_maps = LanguageMaps(ParseLanguageNames(GetLangString(kLanguageNamesText)));
    BuildMenu();
    setFixedSize(640, 480);
}

void CParloDlg::BuildMenu() {
    m_menuBar = new QMenuBar(this);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(m_menuBar);
    QMenu* file = m_menuBar->addMenu(Caption(8431, "File"));
    file->addAction(Caption(8427, "New File"));
    file->addAction(Caption(8428, "Import File"));
    file->addAction(Caption(8429, "Export File"));
    file->addAction(Caption(8430, "Close"), this, &QDialog::reject);
    QMenu* operate = m_menuBar->addMenu(Caption(8432, "Operate"));
    operate->addAction(Caption(8454, "Burn .Bin File"));
}

}  // namespace parlo
