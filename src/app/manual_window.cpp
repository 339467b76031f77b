#include "manual_window.h"

#include "dialogs.h"
#include "dropped_files.h"
#include "language.h"
#include "list_moves.h"
#include "local_path.h"
#include "program_settings.h"
#include "window_texts.h"

#include "common/file_names.h"
#include "eboot/output_folder.h"
#include "game/game_code.h"
#include "manual_pages.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QListWidget>
#include <QMimeData>
#include <QPixmap>

namespace ebf {

ManualWindow::ManualWindow(Dialogs &dialogs, std::function<QString()> gameCode,
                           std::function<std::filesystem::path()> outputBase, QWidget *parent)
    : QDialog(parent), m_dialogs(dialogs), m_gameCode(std::move(gameCode)), m_outputBase(std::move(outputBase))
{
    m_ui.setupUi(this);
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAcceptDrops(true);
    QFont bold = font();
    bold.setBold(true);
    m_ui.BtnGO->setFont(bold);
    // The encodings old text files come in; the names are iconv's. The box
    // grows with its longest name in either language.
    m_ui.EncodingBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_ui.EncodingBox->addItem(Texts::encodingFromEachFile(), QString());
    for (const char *name : {"UTF-8", "GBK", "BIG5", "SHIFT_JIS", "EUC-KR", "ISO-8859-1", "WINDOWS-1252", "UTF-16LE"})
        m_ui.EncodingBox->addItem(QString::fromLatin1(name), QString::fromLatin1(name));
    // Sized once everything it shows is in it.
    if (!restoreGeometry(ProgramSettings().value(settings::MANUAL_GEOMETRY).toByteArray()))
        resize(sizeHint());

    connect(m_ui.BtnPic, &QPushButton::clicked, this, &ManualWindow::addPages);
    connect(m_ui.BtnRem, &QPushButton::clicked, this, &ManualWindow::removePages);
    connect(m_ui.BtnUp, &QPushButton::clicked, this, &ManualWindow::movePagesUp);
    connect(m_ui.BtnDown, &QPushButton::clicked, this, &ManualWindow::movePagesDown);
    connect(m_ui.BtnGO, &QPushButton::clicked, this, &ManualWindow::writeManual);
    connect(m_ui.FileList, &QListWidget::currentRowChanged, this, &ManualWindow::showPagePreview);
    connect(m_ui.EncodingBox, &QComboBox::currentIndexChanged, this, &ManualWindow::showPagePreview);
    connect(m_ui.BtnFont, &QPushButton::clicked, this, &ManualWindow::chooseFont);
    connect(m_ui.BtnBg, &QPushButton::clicked, this, &ManualWindow::chooseBackground);
    connect(m_ui.BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QStringList ManualWindow::pageList() const
{
    QStringList pages;
    for (int i = 0; i < m_ui.FileList->count(); ++i)
        pages << m_ui.FileList->item(i)->text();
    return pages;
}

std::vector<ListEntry> ManualWindow::entries() const
{
    std::vector<ListEntry> out;
    out.reserve(static_cast<std::size_t>(m_ui.FileList->count()));
    for (int i = 0; i < m_ui.FileList->count(); ++i)
        out.push_back({m_ui.FileList->item(i)->text(), m_ui.FileList->item(i)->isSelected()});
    return out;
}

void ManualWindow::setEntries(const std::vector<ListEntry> &entries)
{
    m_ui.FileList->clear();
    for (const ListEntry &e : entries) {
        m_ui.FileList->addItem(e.text);
        m_ui.FileList->item(m_ui.FileList->count() - 1)->setSelected(e.selected);
    }
}

void ManualWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    showStyle();
    showTarget();
}

void ManualWindow::showTarget()
{
    // The manual belongs to one game: the one the main window names now.
    // Only named: the folder is made when the manual is written.
    const std::string code = normalizeGameCode(m_gameCode().toStdString());
    m_ui.TxtTarget->setText(Texts::manualTarget(
        QString::fromStdString(code),
        packagePathIn(m_outputBase(), code, {}, OutputLayout::PspFolders).parent_path() / "DOCUMENT.DAT"));
}

void ManualWindow::hideEvent(QHideEvent *event)
{
    ProgramSettings().setValue(settings::MANUAL_GEOMETRY, saveGeometry());
    QDialog::hideEvent(event);
}

void ManualWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_ui.retranslateUi(this);
        m_ui.EncodingBox->setItemText(0, Texts::encodingFromEachFile());
        showTarget();
    }
    QDialog::changeEvent(event);
}

void ManualWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (!droppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void ManualWindow::dropEvent(QDropEvent *event)
{
    event->acceptProposedAction();
    appendPages(droppedFiles(event->mimeData()));
}

void ManualWindow::appendPages(const QStringList &files)
{
    // Only what the page dialog offers: a folder or another file would fail
    // only when the manual is written, far from the drop that added it.
    static const QStringList PAGES{QStringLiteral(".bmp"), QStringLiteral(".jpg"), QStringLiteral(".png"),
                                   QStringLiteral(".txt")};
    for (const QString &file : files) {
        if (PAGES.contains(QString::fromStdString(lowerExtension(toPath(file)))))
            m_ui.FileList->addItem(file);
    }
}

void ManualWindow::showStyle()
{
    m_ui.TxtFont->setText(m_style.font.family());
    paintSwatch();
}

void ManualWindow::paintSwatch()
{
    QPixmap swatch(m_ui.ImgBg->size());
    swatch.fill(m_style.background);
    m_ui.ImgBg->setPixmap(swatch);
}

void ManualWindow::addPages()
{
    m_ui.FileList->addItems(m_dialogs.openFiles(this, FileKind::Pages));
}

void ManualWindow::removePages()
{
    // From the last to the first, so the rows still to go keep their numbers.
    for (int i = m_ui.FileList->count() - 1; i >= 0; --i) {
        if (m_ui.FileList->item(i)->isSelected())
            delete m_ui.FileList->takeItem(i);
    }
}

void ManualWindow::movePagesUp()
{
    auto list = entries();
    moveSelectedUp(list);
    setEntries(list);
}

void ManualWindow::movePagesDown()
{
    auto list = entries();
    moveSelectedDown(list);
    setEntries(list);
}

void ManualWindow::chooseFont()
{
    if (const auto chosen = m_dialogs.font(this, m_style.font)) {
        m_style.font = *chosen;
        m_ui.TxtFont->setText(m_style.font.family());
        showPagePreview();
    }
}

void ManualWindow::chooseBackground()
{
    if (const auto chosen = m_dialogs.colour(this, m_style.background)) {
        m_style.background = *chosen;
        paintSwatch();
        showPagePreview();
    }
}

void ManualWindow::showPagePreview()
{
    m_ui.ImgPagePreview->clear();
    m_ui.TxtPagePreview->clear();
    const QListWidgetItem *item = m_ui.FileList->currentItem();
    if (item == nullptr)
        return;
    const std::filesystem::path file = toPath(item->text());
    const QString named = m_ui.EncodingBox->currentData().toString();
    RenderingPageProducer producer(m_style,
                                   named.isEmpty() ? std::nullopt : std::optional<std::string>(named.toStdString()),
                                   usualTextEncodings(wordingLanguage()));
    std::vector<PageNote> notes;
    std::vector<std::uint8_t> png;
    int pages = 1;
    if (lowerExtension(file) == ".txt") {
        auto made = producer.renderTextPage(file, notes);
        if (!made || made.value().empty()) {
            m_ui.TxtPagePreview->setText(made ? QString() : Texts::error(made.error()));
            return;
        }
        pages = static_cast<int>(made.value().size());
        png = std::move(made.value().front());
    } else {
        auto made = producer.convertPicture(file, notes);
        if (!made) {
            m_ui.TxtPagePreview->setText(Texts::error(made.error()));
            return;
        }
        png = std::move(made).value();
    }
    QImage page;
    page.loadFromData(png.data(), static_cast<int>(png.size()), "PNG");
    m_ui.ImgPagePreview->setPixmap(
        QPixmap::fromImage(page.scaled(m_ui.ImgPagePreview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    QStringList said{Texts::pagePreviewSize(page.width(), page.height(), pages)};
    for (const PageNote &note : notes)
        said << Texts::pageNote(note);
    m_ui.TxtPagePreview->setText(said.join(QLatin1Char('\n')));
}

void ManualWindow::writeManual()
{
    std::vector<std::filesystem::path> pages;
    for (const QString &page : pageList())
        pages.push_back(toPath(page));
    // The first entry tells each file's encoding from its bytes; the others name one.
    const QString named = m_ui.EncodingBox->currentData().toString();
    RenderingPageProducer producer(m_style,
                                   named.isEmpty() ? std::nullopt : std::optional<std::string>(named.toStdString()),
                                   usualTextEncodings(wordingLanguage()));
    auto outcome = buildDocumentDat(m_gameCode().toStdString(), pages, m_outputBase(), producer);
    // A manual already there is replaced only when the user says so.
    if (!outcome && outcome.error().code == ErrorCode::OutputExists) {
        const QString existing = QString::fromStdString(utf8Name(outcome.error().path));
        if (m_dialogs.message(this, Texts::captionWarning(), Texts::replaceFilesQuestion(existing),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        outcome = buildDocumentDat(m_gameCode().toStdString(), pages, m_outputBase(), producer, true);
    }
    if (!outcome) {
        reportFailure(m_dialogs, this, outcome.error());
        return;
    }
    QString text = Texts::manualSuccess(outcome.value().outputFolder);
    for (const PageNote &note : outcome.value().notes)
        text += QStringLiteral("\n") + Texts::pageNote(note);
    m_dialogs.message(this, Texts::captionSuccess(), text);
}

} // namespace ebf
