#include "main_window.h"

#include "output_choice.h"

#include "assets_panel.h"
#include "batch_window.h"
#include "dialogs.h"
#include "disc_panel.h"
#include "dropped_files.h"
#include "language.h"
#include "local_path.h"
#include "manual_window.h"
#include "operations_controller.h"
#include "program_settings.h"
#include "window_texts.h"

#include "common/file_names.h"
#include "picture_import.h"
#include "plan/build_plan.h"

#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>

namespace ebf {

MainWindow::MainWindow(Dialogs &dialogs, QString programFolder, QWidget *parent)
    : QWidget(parent), m_dialogs(dialogs), m_programFolder(std::move(programFolder))
{
    m_ui.setupUi(this);
    setAcceptDrops(true);
    m_ui.LangBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_ui.LangBox->addItem(QString(), QVariant::fromValue(static_cast<int>(LanguageChoice::Automatic)));
    // Each language named in itself, so it can be found from either.
    m_ui.LangBox->addItem(QStringLiteral("中文"), QVariant::fromValue(static_cast<int>(LanguageChoice::Chinese)));
    m_ui.LangBox->addItem(QStringLiteral("English"), QVariant::fromValue(static_cast<int>(LanguageChoice::English)));

    QFont bold = font();
    bold.setFamilies({QStringLiteral("Courier New"), QStringLiteral("DejaVu Sans Mono")});
    bold.setPixelSize(12);
    bold.setBold(true);
    m_ui.BtnGO->setFont(bold);
    m_ui.BtnExt->setFont(bold);

    m_discs = new DiscPanel(m_ui, m_dialogs, this);
    m_assets = new AssetsPanel(m_ui, m_dialogs, this);
    m_output = new OutputChoice({settings::OUTPUT_FOLDER, settings::OUTPUT_LAYOUT}, m_ui.TxtOutput, m_ui.BtnOutput,
                                m_ui.LayoutBox, m_dialogs, this, [this] { return defaultOutputBase(); });
    m_operations = new OperationsController(
        m_ui, m_dialogs, this, *m_discs, *m_assets, [this] { return outputBase(); },
        [this] { return m_output->layout(); });
    connect(m_ui.BtnCancel, &QPushButton::clicked, m_operations, &OperationsController::cancel);
    // The start button from the keyboard, wherever the focus is: what it
    // would do, only when it could be pressed.
    auto *start = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    connect(start, &QShortcut::activated, this, [this] {
        if (m_ui.BtnGO->isVisible() && m_ui.BtnGO->isEnabled())
            m_ui.BtnGO->click();
    });
    connect(m_discs, &DiscPanel::packageOpened, m_assets,
            [this](const LoadedPackage &package) { m_assets->showPackageAssets(package.assets); });
    connect(m_operations, &OperationsController::busyChanged, this, &MainWindow::setBusy);
    connect(m_discs, &DiscPanel::readinessChanged, this, [this] { setBusy(isBusy()); });
    connect(m_discs, &DiscPanel::inputChosen, m_operations, &OperationsController::resetProgress);
    connect(m_ui.LangBox, &QComboBox::activated, this, [this](int index) {
        const auto chosen = static_cast<LanguageChoice>(m_ui.LangBox->itemData(index).toInt());
        storeLanguage(chosen);
        applyLanguage(chosen);
    });

    m_manual = new ManualWindow(
        m_dialogs, [this] { return m_ui.TxtCode->text(); }, [this] { return outputBase(); }, this);
    m_batch = new BatchWindow(
        m_dialogs, [this] { return m_operations->batchSettings(); }, [this] { return defaultOutputBase(); }, this);
    connect(m_ui.BtnMake, &QPushButton::clicked, m_manual, &ManualWindow::exec);
    connect(m_ui.BtnBatch, &QPushButton::clicked, m_batch, &BatchWindow::exec);
    m_assets->reset();
    retranslate();
    restoreSettings();
    setBusy(false);
}

MainWindow::~MainWindow()
{
    // The job reads the operations' settings and the panels' slots; it must end first.
    m_operations->cancelAndWait();
}

const AssetSlots &MainWindow::assetSlots() const
{
    return m_assets->assets();
}

bool MainWindow::sourceIsEboot() const
{
    return m_discs->sourceIsEboot();
}

const std::optional<LoadedPackage> &MainWindow::loadedEboot() const
{
    return m_discs->loadedPackage();
}

const QStringList &MainWindow::discs() const
{
    return m_discs->discs();
}

bool MainWindow::isBusy() const
{
    return m_operations->isBusy();
}

bool MainWindow::isPlanning() const
{
    return m_discs->isPlanning();
}

void MainWindow::removeIcon()
{
    m_assets->removeIcon();
}

std::filesystem::path MainWindow::outputBase() const
{
    return m_output->packageBase();
}

std::filesystem::path MainWindow::defaultOutputBase() const
{
    const QFileInfo program(m_programFolder);
    if (program.isDir() && program.isWritable())
        return toPath(program.absoluteFilePath());
    // An installed program's folder is not the user's to write; packages
    // then go to the documents folder.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir().mkpath(documents);
    return toPath(documents);
}

void MainWindow::setBusy(bool busy)
{
    // While a job runs, nothing may start another one or change its inputs.
    m_discs->setEditable(!busy);
    m_assets->setEditable(!busy);
    m_ui.BtnGO->setEnabled(!busy && m_discs->canStart());
    m_ui.BtnMake->setEnabled(!busy);
    m_ui.BtnBatch->setEnabled(!busy);
    m_ui.BtnCancel->setEnabled(busy);
    m_ui.BtnOutput->setEnabled(!busy);
    m_ui.TxtOutput->setEnabled(!busy);
    m_ui.LayoutBox->setEnabled(!busy);
    setAcceptDrops(!busy);
}

void MainWindow::restoreSettings()
{
    ProgramSettings settings;
    m_operations->restoreSettings();
    if (!restoreGeometry(settings.value(settings::MAIN_GEOMETRY).toByteArray()))
        fitToScreen();
    m_ui.LangBox->setCurrentIndex(m_ui.LangBox->findData(static_cast<int>(storedLanguage())));
}

void MainWindow::fitToScreen()
{
    const QScreen *on = screen();
    if (on == nullptr) {
        resize(sizeHint());
        return;
    }
    // The frame the system adds is known only once shown; until then a
    // title bar's worth is kept free. Laptops at 125 % leave little height.
    const QRect room = on->availableGeometry();
    const QSize frame = isVisible() ? frameGeometry().size() - geometry().size() : QSize(16, 40);
    const QSize fits = sizeHint().boundedTo(room.size() - frame).expandedTo(minimumSizeHint());
    resize(fits);
    const QSize whole = fits + frame;
    move(room.x() + std::max(0, (room.width() - whole.width()) / 2),
         room.y() + std::max(0, (room.height() - whole.height()) / 2));
}

void MainWindow::openArguments(const QStringList &arguments)
{
    // What a file manager's "Open with" or a drop on the program hands over:
    // names relative to the folder the program was started in.
    QStringList paths;
    for (const QString &argument : arguments)
        paths << QFileInfo(argument).absoluteFilePath();
    openDropped(paths);
}

void MainWindow::retranslate()
{
    m_ui.retranslateUi(this);
    m_output->retranslate();
    setWindowTitle(QStringLiteral("ebootforge %1").arg(QStringLiteral(EBF_VERSION)));
    m_ui.LangBox->setItemText(0, tr("自动"));
    m_assets->retranslate();
    m_discs->retranslate();
}

void MainWindow::changeEvent(QEvent *event)
{
    // Panels are made in the constructor, after the first change events.
    if (event->type() == QEvent::LanguageChange && m_discs != nullptr)
        retranslate();
    QWidget::changeEvent(event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (!droppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    const QStringList paths = droppedFiles(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    openDropped(paths, m_assets->slotAt(event->position().toPoint()));
}

void MainWindow::openDropped(const QStringList &paths, std::optional<AssetSlot> slot)
{
    if (isBusy() || paths.isEmpty())
        return;
    if (paths.size() == 1) {
        // A picture dropped beside the slots is no input either: it goes to
        // the picture tab in sight, as its set button would put it.
        if (isPictureFile(toPath(paths.front()))) {
            if (!slot && m_assets->pageTakesPictures())
                slot = m_assets->activePageSlot();
            if (slot)
                m_assets->importPicture(*slot, paths.front());
            return;
        }
        m_discs->openInput(paths.front());
        return;
    }
    // Several files make the discs of one game, in the order given; the plan
    // refuses what cannot be one (too many, a playlist among them, a file
    // that is no disc) with the words the command line gives.
    m_discs->useDiscs(paths, paths.front());
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    ProgramSettings().setValue(settings::MAIN_GEOMETRY, saveGeometry());
    // Closing asks nothing: a running job is stopped and removes its
    // unfinished file before the window goes.
    m_operations->cancelAndWait();
    event->accept();
}

} // namespace ebf
