/*
 * Keeps the pictures, icon video and sound of the package in one AssetSlots object and mirrors it
 * in the labels of the main window's form. A chosen or dropped picture goes through importPicture,
 * which converts it, fits it if wanted, stores it and then redraws its view through showSlot.
 * Video and sound are taken as whole files and have only a text label. Tab changes and running
 * jobs both decide which buttons work, so setEditable remembers the last state it was given. The
 * m_packageAssets flag keeps a language change from replacing pictures that came from a loaded
 * package.
 */
#include "assets_panel.h"

#include "language.h"

#include "dialogs.h"
#include "local_path.h"
#include "program_settings.h"
#include "window_texts.h"

#include "picture_import.h"
#include "psp_preview.h"

#include <QImage>

namespace ebf {

namespace {

// Leaves the view as it was when the bytes do not decode and returns false, so the caller decides
// whether the old picture may stay. showSlot clears the view in that case, while the direct calls
// for the warning ignore the result.
bool showPng(QLabel *view, const std::vector<std::uint8_t> &bytes)
{
    const QImage image = decodePng(bytes);
    if (image.isNull())
        return false;
    view->setPixmap(QPixmap::fromImage(image));
    return true;
}

} // namespace

AssetsPanel::AssetsPanel(Ui::MainWindow &ui, Dialogs &dialogs, QWidget *window)
    : QObject(window), m_ui(ui), m_dialogs(dialogs), m_window(window)
{
    connect(m_ui.BtnIcon, &QPushButton::clicked, this, &AssetsPanel::chooseIcon);
    connect(m_ui.BtnIconRemove, &QPushButton::clicked, this, &AssetsPanel::removeIcon);
    connect(m_ui.BtnPic, &QPushButton::clicked, this, &AssetsPanel::choosePicture);
    connect(m_ui.BtnPicRemove, &QPushButton::clicked, this, &AssetsPanel::removePicture);
    connect(m_ui.BtnPmf, &QPushButton::clicked, this, &AssetsPanel::choosePmf);
    connect(m_ui.BtnPmfRemove, &QPushButton::clicked, this, &AssetsPanel::removePmf);
    connect(m_ui.BtnSnd, &QPushButton::clicked, this, &AssetsPanel::chooseSound);
    connect(m_ui.BtnSndRemove, &QPushButton::clicked, this, &AssetsPanel::removeSound);
    // The preview draws the title as well, so each edit of the field redraws it.
    connect(m_ui.TxtTitle, &QLineEdit::textChanged, this, &AssetsPanel::showPreview);
    // The picture buttons have nothing to set on the disc tab.
    connect(m_ui.PicPage, &QTabWidget::currentChanged, this, [this] { setEditable(m_editable); });
}

void AssetsPanel::retranslate()
{
    // Runs before the early return because these words belong to the program and change language
    // even when a package is loaded.
    showWholeFiles();
    // A loaded package's pictures are its own, whatever they say.
    if (m_packageAssets)
        return;
    m_slots.speak(windowPictureLanguage());
    showSlot(AssetSlot::Pic0);
    showPng(m_ui.ImgWarn, m_slots.warning);
    showPreview();
}

void AssetsPanel::reset()
{
    // Has to be cleared here, or a later language change would leave the new package's default
    // pictures in the old language.
    m_packageAssets = false;
    m_slots = AssetSlots::defaults(windowPictureLanguage());
    // Only slots with a picture view may be passed to showSlot. Video and sound get their text
    // from showWholeFiles below.
    for (AssetSlot slot : {AssetSlot::Icon0, AssetSlot::Pic1, AssetSlot::Warning, AssetSlot::Pic0})
        showSlot(slot);
    showWholeFiles();
}

void AssetsPanel::showPackageAssets(const AssetSlots &assets)
{
    m_packageAssets = true;
    m_slots = assets;
    showSlot(AssetSlot::Icon0);
    showSlot(AssetSlot::Pic0);
    showSlot(AssetSlot::Pic1);
    showPng(m_ui.ImgWarn, m_slots.warning);
}

// Returns null for the video and sound slots, which have no picture view. Callers that use the
// result directly must pass one of the other four.
QLabel *AssetsPanel::viewFor(AssetSlot slot) const
{
    switch (slot) {
    case AssetSlot::Icon0:
        return m_ui.ImgICON;
    case AssetSlot::Pic0:
        return m_ui.ImgPic0;
    case AssetSlot::Pic1:
        return m_ui.ImgPIC;
    case AssetSlot::Warning:
        return m_ui.ImgWarn;
    case AssetSlot::Icon1:
    case AssetSlot::Snd0:
        break;
    }
    return nullptr;
}

// Requires a slot that has a view. A slot without a decodable picture empties its label, so the
// previous picture does not linger, and the preview is redrawn either way.
void AssetsPanel::showSlot(AssetSlot slot)
{
    QLabel *view = viewFor(slot);
    assert(view != nullptr);
    if (!showPng(view, m_slots[slot]))
        view->clear();
    showPreview();
}

void AssetsPanel::showPreview()
{
    m_ui.ImgPreview->setPixmap(QPixmap::fromImage(renderPspPreview(m_slots, m_ui.TxtTitle->text().toStdString())));
}

// Goes by tab position: 0 is PIC1, 1 is PIC0, and every other index gives the warning, even the
// disc and preview tabs. Check pageTakesPictures first where that matters; choosePicture and
// removePicture rely on setEditable having disabled their buttons on those tabs.
AssetSlot AssetsPanel::activePageSlot() const
{
    switch (m_ui.PicPage->currentIndex()) {
    case 0:
        return AssetSlot::Pic1;
    case 1:
        return AssetSlot::Pic0;
    default:
        return AssetSlot::Warning;
    }
}

bool AssetsPanel::pageTakesPictures() const
{
    return m_ui.PicPage->currentWidget() != m_ui.DiscSheet && m_ui.PicPage->currentWidget() != m_ui.PreviewSheet;
}

std::optional<AssetSlot> AssetsPanel::slotAt(QPoint point) const
{
    // childAt gives the innermost widget, usually a label inside the frame or page, which is why
    // the tests below accept the container itself and anything within it.
    const QWidget *under = m_window->childAt(point);
    if (under == nullptr)
        return std::nullopt;
    if (under == m_ui.IconFrame || m_ui.IconFrame->isAncestorOf(under))
        return AssetSlot::Icon0;
    const QWidget *page = m_ui.PicPage->currentWidget();
    if (pageTakesPictures() && (under == page || page->isAncestorOf(under)))
        return activePageSlot();
    return std::nullopt;
}

void AssetsPanel::setEditable(bool editable)
{
    // Remembered because the tab-change handler calls this again with the stored value. Without
    // it, switching tabs during a job would enable the buttons.
    m_editable = editable;
    for (QWidget *w : std::initializer_list<QWidget *>{m_ui.BtnIcon, m_ui.BtnIconRemove, m_ui.BtnPic, m_ui.BtnPicRemove,
                                                       m_ui.BtnPmf, m_ui.BtnSnd, m_ui.BtnSndRemove, m_ui.BtnPmfRemove})
        w->setEnabled(editable);
    if (editable && !pageTakesPictures()) {
        m_ui.BtnPic->setEnabled(false);
        m_ui.BtnPicRemove->setEnabled(false);
    }
}

void AssetsPanel::choosePictureFor(AssetSlot slot)
{
    const QString path = m_dialogs.openFile(m_window, FileKind::Picture);
    if (!path.isEmpty())
        importPicture(slot, path);
}

// The slot is written only at the end, so a failed conversion or a failed fit leaves the earlier
// picture in place. A picture of another size that the user declines to fit is stored at its own
// size.
void AssetsPanel::importPicture(AssetSlot slot, const QString &path)
{
    auto png = convertPictureToPng(toPath(path));
    if (!png) {
        reportFailure(m_dialogs, m_window, png.error());
        return;
    }
    if (!pictureFitsSlot(png.value(), slot)) {
        // Asked until the user says to remember the answer.
        ProgramSettings settings;
        const QString choice = settings.value(settings::FIT, QStringLiteral("ask")).toString();
        bool fit = choice == QStringLiteral("always");
        // Any stored value other than the two fixed answers leads to the question. With "never"
        // stored, fit stays false, nothing is asked and the converted picture is kept unchanged.
        if (choice != QStringLiteral("always") && choice != QStringLiteral("never")) {
            const FitAnswer answer =
                m_dialogs.askFit(m_window, Texts::fitQuestion(Texts::slotName(slot), pngPictureSize(png.value()),
                                                              fittingSize(slot, pngPictureSize(png.value()))));
            fit = answer.fit;
            if (answer.remember)
                settings.setValue(settings::FIT, fit ? QStringLiteral("always") : QStringLiteral("never"));
        }
        if (fit) {
            png = fitPictureToSlot(png.value(), slot);
            if (!png) {
                reportFailure(m_dialogs, m_window, png.error());
                return;
            }
        }
    }
    m_slots[slot] = std::move(png).value();
    showSlot(slot);
}

void AssetsPanel::chooseIcon()
{
    choosePictureFor(AssetSlot::Icon0);
}

void AssetsPanel::choosePicture()
{
    choosePictureFor(activePageSlot());
}

void AssetsPanel::removeIcon()
{
    m_slots.clear(AssetSlot::Icon0);
    m_ui.ImgICON->clear();
}

void AssetsPanel::removePicture()
{
    const AssetSlot slot = activePageSlot();
    m_slots.clear(slot);
    viewFor(slot)->clear();
}

// An empty path or a failed read returns before the label changes, so the label reads as loaded
// only after setFromFile has succeeded.
void AssetsPanel::setWholeFile(AssetSlot slot, QLabel *label, FileKind kind)
{
    const QString path = m_dialogs.openFile(m_window, kind);
    if (path.isEmpty())
        return;
    if (Status st = m_slots.setFromFile(slot, toPath(path)); !st) {
        reportFailure(m_dialogs, m_window, st.error());
        return;
    }
    label->setText(Texts::loaded());
}

void AssetsPanel::showWholeFiles()
{
    m_ui.TxtIcon1->setText(m_slots.isEmpty(AssetSlot::Icon1) ? Texts::notSet() : Texts::loaded());
    m_ui.TxtSnd0->setText(m_slots.isEmpty(AssetSlot::Snd0) ? Texts::notSet() : Texts::loaded());
}

void AssetsPanel::choosePmf()
{
    setWholeFile(AssetSlot::Icon1, m_ui.TxtIcon1, FileKind::Pmf);
}

void AssetsPanel::chooseSound()
{
    setWholeFile(AssetSlot::Snd0, m_ui.TxtSnd0, FileKind::At3);
}

void AssetsPanel::removePmf()
{
    m_slots.clear(AssetSlot::Icon1);
    m_ui.TxtIcon1->setText(Texts::notSet());
}

void AssetsPanel::removeSound()
{
    m_slots.clear(AssetSlot::Snd0);
    m_ui.TxtSnd0->setText(Texts::notSet());
}

} // namespace ebf
