#include "manual_window.h"

#include "dialogs.h"
#include "list_moves.h"
#include "texts.h"

#include "common/messages.h"
#include "eboot/output_folder.h"
#include "manual_pages.h"

#include <QPixmap>

namespace ebf {

TDocM::TDocM(Dialogs &dialogs, std::function<QString()> gameCode, std::function<std::filesystem::path()> outputBase,
             QWidget *parent)
    : QDialog(parent), m_dialogs(dialogs), m_gameCode(std::move(gameCode)), m_outputBase(std::move(outputBase))
{
    m_ui.setupUi(this);
    setFixedSize(size());
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    QFont bold = font();
    bold.setBold(true);
    m_ui.BtnGO->setFont(bold);

    connect(m_ui.BtnPic, &QPushButton::clicked, this, &TDocM::BtnPicClick);
    connect(m_ui.BtnRem, &QPushButton::clicked, this, &TDocM::BtnRemClick);
    connect(m_ui.BtnUp, &QPushButton::clicked, this, &TDocM::BtnUpClick);
    connect(m_ui.BtnDown, &QPushButton::clicked, this, &TDocM::BtnDownClick);
    connect(m_ui.BtnGO, &QPushButton::clicked, this, &TDocM::BtnGOClick);
    connect(m_ui.BtnFont, &QPushButton::clicked, this, &TDocM::BtnFontClick);
    connect(m_ui.BtnBg, &QPushButton::clicked, this, &TDocM::BtnBgClick);
    connect(m_ui.BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QStringList TDocM::pageList() const
{
    QStringList pages;
    for (int i = 0; i < m_ui.FileList->count(); ++i)
        pages << m_ui.FileList->item(i)->text();
    return pages;
}

std::vector<ListEntry> TDocM::entries() const
{
    std::vector<ListEntry> out;
    for (int i = 0; i < m_ui.FileList->count(); ++i)
        out.push_back({m_ui.FileList->item(i)->text(), m_ui.FileList->item(i)->isSelected()});
    return out;
}

void TDocM::setEntries(const std::vector<ListEntry> &entries)
{
    m_ui.FileList->clear();
    for (const ListEntry &e : entries) {
        m_ui.FileList->addItem(e.text);
        m_ui.FileList->item(m_ui.FileList->count() - 1)->setSelected(e.selected);
    }
}

void TDocM::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TDocM::FormShow()
{
    m_ui.TxtFont->setText(m_style.font.family());
    paintSwatch();
}

void TDocM::paintSwatch()
{
    QPixmap swatch(m_ui.ImgBg->size());
    swatch.fill(m_style.background);
    m_ui.ImgBg->setPixmap(swatch);
}

void TDocM::BtnPicClick()
{
    const QStringList files = m_dialogs.openFiles(this, OPEN_PAGE_FILTER);
    m_ui.FileList->addItems(files);
}

void TDocM::BtnRemClick()
{
    // From the last to the first, so the rows still to go keep their numbers.
    for (int i = m_ui.FileList->count() - 1; i >= 0; --i) {
        if (m_ui.FileList->item(i)->isSelected())
            delete m_ui.FileList->takeItem(i);
    }
}

void TDocM::BtnUpClick()
{
    auto list = entries();
    moveSelectedUp(list);
    setEntries(list);
}

void TDocM::BtnDownClick()
{
    auto list = entries();
    moveSelectedDown(list);
    setEntries(list);
}

void TDocM::BtnFontClick()
{
    if (const auto chosen = m_dialogs.font(this, m_style.font)) {
        m_style.font = *chosen;
        m_ui.TxtFont->setText(m_style.font.family());
    }
}

void TDocM::BtnBgClick()
{
    if (const auto chosen = m_dialogs.colour(this, m_style.background)) {
        m_style.background = *chosen;
        paintSwatch();
    }
}

void TDocM::BtnGOClick()
{
    std::vector<std::filesystem::path> pages;
    for (const QString &page : pageList())
        pages.emplace_back(page.toStdString());
    RenderingPageProducer producer(m_style);
    auto outcome = buildDocumentDat(m_gameCode().toStdString(), pages, m_outputBase(), producer);
    if (!outcome) {
        reportFailure(m_dialogs, this, outcome.error());
        return;
    }
    m_dialogs.message(this, qText(text::CAPTION_SUCCESS),
                      qText(manualSuccessText(folderForDisplay(outcome.value().outputFolder))));
}

} // namespace ebf
