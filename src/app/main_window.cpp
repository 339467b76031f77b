#include "main_window.h"

#include "batch_window.h"
#include "dialogs.h"
#include "dropped_files.h"
#include "language.h"
#include "local_path.h"
#include "manual_window.h"
#include "program_settings.h"
#include "window_texts.h"

#include "assets/png_check.h"
#include "common/file_names.h"
#include "disc/cue_disc.h"
#include "disc/disc_probe.h"
#include "disc/game_code.h"
#include "disc/open_disc.h"
#include "disc/playlist.h"
#include "disc/title.h"
#include "eboot/build_eboot.h"
#include "eboot/build_plan.h"
#include "eboot/extraction_plan.h"
#include "eboot/output_folder.h"
#include "eboot/verify_eboot.h"
#include "formats/block_codec.h"
#include "picture_import.h"
#include "templates/base_store.h"
#include "verification_text.h"

#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QImage>
#include <QIntValidator>
#include <QMimeData>
#include <QStandardPaths>

#include <memory>

namespace ebf {

namespace {

bool showPng(QLabel *view, const std::vector<std::uint8_t> &bytes)
{
    QImage image;
    // Checked quietly first: libpng would print its complaints on stderr.
    if (bytes.empty() || !isDecodablePng(bytes) ||
        !image.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "PNG"))
        return false;
    view->setPixmap(QPixmap::fromImage(image));
    return true;
}

} // namespace

MainWindow::MainWindow(Dialogs &dialogs, QString programFolder, QWidget *parent)
    : QWidget(parent), m_dialogs(dialogs), m_programFolder(std::move(programFolder))
{
    m_ui.setupUi(this);
    setWindowTitle(QStringLiteral("ebootforge %1").arg(QStringLiteral(EBF_VERSION)));
    setAcceptDrops(true);
    m_ui.LangBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_ui.LangBox->addItem(QString(), QVariant::fromValue(static_cast<int>(Language::Automatic)));
    // Each language named in itself, so it can be found from either.
    m_ui.LangBox->addItem(QStringLiteral("中文"), QVariant::fromValue(static_cast<int>(Language::Chinese)));
    m_ui.LangBox->addItem(QStringLiteral("English"), QVariant::fromValue(static_cast<int>(Language::English)));

    QFont bold = font();
    bold.setFamilies({QStringLiteral("Courier New"), QStringLiteral("DejaVu Sans Mono")});
    bold.setPixelSize(12);
    bold.setBold(true);
    m_ui.BtnGO->setFont(bold);
    m_ui.BtnExt->setFont(bold);
    m_ui.TxtComp->setValidator(new QIntValidator(MIN_COMPRESSION_LEVEL, MAX_COMPRESSION_LEVEL, this));

    connect(m_ui.BtnSel, &QPushButton::clicked, this, &MainWindow::chooseInput);
    connect(m_ui.BtnGO, &QPushButton::clicked, this, &MainWindow::startConversion);
    connect(m_ui.BtnIcon, &QPushButton::clicked, this, &MainWindow::chooseIcon);
    connect(m_ui.BtnIconRemove, &QPushButton::clicked, this, &MainWindow::removeIcon);
    connect(m_ui.BtnPic, &QPushButton::clicked, this, &MainWindow::choosePicture);
    connect(m_ui.BtnPicRemove, &QPushButton::clicked, this, &MainWindow::removePicture);
    connect(m_ui.BtnPmf, &QPushButton::clicked, this, &MainWindow::choosePmf);
    connect(m_ui.BtnSnd, &QPushButton::clicked, this, &MainWindow::chooseSound);
    connect(m_ui.BtnSndRemove, &QPushButton::clicked, this, &MainWindow::removeSound);
    connect(m_ui.BtnPmfRemove, &QPushButton::clicked, this, &MainWindow::removePmf);
    connect(m_ui.BtnExt, &QPushButton::clicked, this, &MainWindow::extractDiscs);
    connect(m_ui.BtnVerify, &QPushButton::clicked, this, &MainWindow::verifyPackage);
    connect(m_ui.CheckComp, &QCheckBox::clicked, this, &MainWindow::toggleCompression);
    connect(m_ui.BtnMake, &QPushButton::clicked, this, &MainWindow::openManualWindow);
    connect(m_ui.BtnBatch, &QPushButton::clicked, this, &MainWindow::openBatchWindow);
    connect(m_ui.BtnBase, &QPushButton::clicked, this, &MainWindow::importOfficialParts);
    connect(m_ui.BtnDiscAdd, &QPushButton::clicked, this, &MainWindow::addDiscs);
    connect(m_ui.BtnDiscUp, &QPushButton::clicked, this, [this] { moveDisc(-1); });
    connect(m_ui.BtnDiscDown, &QPushButton::clicked, this, [this] { moveDisc(1); });
    connect(m_ui.BtnDiscRemove, &QPushButton::clicked, this, &MainWindow::removeDisc);
    // The picture buttons have nothing to set on the disc tab.
    connect(m_ui.PicPage, &QTabWidget::currentChanged, this, [this](int index) {
        const bool pictures = index != m_ui.PicPage->indexOf(m_ui.DiscSheet);
        m_ui.BtnPic->setEnabled(pictures);
        m_ui.BtnPicRemove->setEnabled(pictures);
    });
    connect(m_ui.UDComp, &QSpinBox::valueChanged, this, [this](int level) {
        m_level = level;
        if (m_ui.TxtComp->text() != QString::number(level))
            m_ui.TxtComp->setText(QString::number(level));
        ProgramSettings().setValue(settings::LEVEL, level);
    });
    connect(m_ui.LangBox, &QComboBox::activated, this, [this](int index) {
        const auto chosen = static_cast<Language>(m_ui.LangBox->itemData(index).toInt());
        storeLanguage(chosen);
        applyLanguage(chosen);
    });
    connect(m_ui.TxtComp, &QLineEdit::textEdited, this, &MainWindow::syncLevelFromText);
    connect(m_ui.TxtComp, &QLineEdit::editingFinished, this,
            [this] { m_ui.TxtComp->setText(QString::number(m_ui.UDComp->value())); });
    connect(&m_jobs, &JobRunner::rangeChanged, m_ui.ConvPer,
            [this](int maximum) { m_ui.ConvPer->setRange(0, maximum); });
    connect(&m_jobs, &JobRunner::positionChanged, m_ui.ConvPer, &QProgressBar::setValue);
    connect(&m_jobs, &JobRunner::busyChanged, this, &MainWindow::setBusy);

    m_docM = new ManualWindow(
        m_dialogs, [this] { return m_ui.TxtCode->text(); }, [this] { return outputBase(); }, this);
    m_batch = new BatchWindow(
        m_dialogs, [this] { return batchSettings(); }, this);
    resetAssets();
    retranslate();
    restoreSettings();
}

MainWindow::~MainWindow()
{
    // The job reads this window's compression settings; it must end first.
    m_jobs.cancelAndWait();
}

void MainWindow::resetAssets()
{
    m_slots = AssetSlots::defaults();
    for (AssetSlot slot : {AssetSlot::Icon0, AssetSlot::Pic1, AssetSlot::Warning, AssetSlot::Pic0})
        showSlot(slot);
    m_sourceIsEboot = false;
}

std::filesystem::path MainWindow::outputBase() const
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

QLabel *MainWindow::viewFor(AssetSlot slot) const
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

void MainWindow::showSlot(AssetSlot slot)
{
    QLabel *view = viewFor(slot);
    if (!showPng(view, m_slots[slot]))
        view->clear();
}

AssetSlot MainWindow::activePageSlot() const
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

void MainWindow::reportError(const Error &error)
{
    reportFailure(m_dialogs, this, error);
}

void MainWindow::setSourceKind(SourceKind kind)
{
    const bool eboot = kind == SourceKind::Eboot;
    m_ui.BtnGO->setText(eboot ? Texts::update() : Texts::build());
    m_ui.BtnExt->setVisible(eboot);
    m_ui.BtnVerify->setVisible(eboot);
    m_ui.CheckComp->setEnabled(!eboot);
    m_ui.TxtComp->setEnabled(!eboot);
    m_ui.UDComp->setEnabled(!eboot);
}

void MainWindow::chooseInput()
{
    const QString path = m_dialogs.openFile(this, FileKind::Input);
    if (!path.isEmpty())
        openInput(path);
}

void MainWindow::openInput(const QString &path)
{
    if (lowerExtension(toPath(path)) == ".pbp") {
        loadEboot(path);
        return;
    }
    if (lowerExtension(toPath(path)) == ".m3u") {
        auto listed = readPlaylist(toPath(path), MAX_DISCS);
        if (!listed) {
            reportError(listed.error());
            return;
        }
        QStringList discs;
        for (const auto &disc : listed.value())
            discs << QString::fromStdString(disc.string());
        useDiscs(discs, path);
        return;
    }
    QString chosen = path;
    // One track file of a several-file set cannot be converted alone: offer
    // the cue sheet that describes the whole disc.
    if (lowerExtension(toPath(path)) != ".cue") {
        if (const auto set = findCueSheetsNaming(toPath(path)).setOf) {
            const QString cue = QString::fromStdString(set->string());
            const auto answer = m_dialogs.message(this, Texts::captionWarning(), Texts::partOfDiscSet(cue),
                                                  QMessageBox::Yes | QMessageBox::No);
            if (answer == QMessageBox::Yes)
                chosen = cue;
        }
    }
    useDiscs(QStringList{chosen}, chosen);
}

void MainWindow::useDiscs(const QStringList &discs, const QString &shown)
{
    m_ui.TxtSel->setText(shown);
    m_ui.TxtSel->setToolTip(shown);
    m_discs = discs;
    m_ui.BtnGO->setVisible(true);
    m_sourceIsEboot = false;
    m_loaded.reset();
    setSourceKind(SourceKind::DiscImage);
    showDiscs();
    planChosenDiscs();
}

void MainWindow::loadEboot(const QString &path)
{
    auto loaded = ebf::loadEboot(toPath(path));
    if (!loaded) {
        // The window stays as it was: nothing may work on a package that
        // could not be read.
        reportError(loaded.error());
        return;
    }
    m_ui.TxtSel->setText(path);
    m_ui.TxtSel->setToolTip(path);
    m_ui.BtnGO->setVisible(true);
    m_sourceIsEboot = true;
    setSourceKind(SourceKind::Eboot);
    m_loaded = std::move(loaded).value();
    m_slots = m_loaded->assets;
    showDiscs();
    showSlot(AssetSlot::Icon0);
    showSlot(AssetSlot::Pic0);
    showSlot(AssetSlot::Pic1);
    // The warning view keeps its picture when the package has none.
    showPng(m_ui.ImgWarn, m_slots.warning);
    m_ui.TxtCode->setText(QString::fromStdString(m_loaded->gameCode));
    m_ui.TxtTitle->setText(QString::fromStdString(m_loaded->title));
}

std::vector<std::filesystem::path> MainWindow::discPaths() const
{
    std::vector<std::filesystem::path> paths;
    for (const QString &disc : m_discs)
        paths.push_back(toPath(disc));
    return paths;
}

void MainWindow::planChosenDiscs(bool fillFields)
{
    BuildOverrides overrides;
    overrides.noAuto = !m_ui.CheckAuto->isChecked() || !fillFields;
    NullProgress silent;
    auto plan = planBuild(discPaths(), overrides, silent);
    m_plan.reset();
    showStatus();
    // Said when the discs are chosen, not only when the build is asked for.
    if (!plan) {
        reportError(plan.error());
        return;
    }
    if (!fillFields) {
        m_plan = std::make_shared<const BuildPlan>(std::move(plan).value());
        showStatus();
        return;
    }
    if (m_ui.CheckAuto->isChecked()) {
        m_ui.TxtTitle->setText(QString::fromStdString(plan.value().title));
        m_ui.TxtCode->setText(QString::fromStdString(plan.value().gameCode));
    }
    m_plan = std::make_shared<const BuildPlan>(std::move(plan).value());
    showStatus();
    // The code field is the user's to mend: what filled it is said at once.
    QStringList warnings;
    for (const PlanNotice &notice : m_plan->notices) {
        if (notice.kind == PlanNotice::Kind::CodeDefaulted && notice.disc == 1)
            warnings << Texts::planNotice(notice);
    }
    if (!warnings.isEmpty())
        m_dialogs.message(this, Texts::captionWarning(), warnings.join(QStringLiteral("\n")));
}

void MainWindow::showStatus()
{
    QStringList parts;
    if (m_plan && !m_sourceIsEboot) {
        for (const PlannedDisc &disc : m_plan->discs)
            parts << Texts::tracksRead(disc, m_plan->discs.size());
    }
    if (m_baseHintVisible)
        parts << Texts::noBaseStatus();
    m_ui.TxtStatus->setText(parts.join(QStringLiteral("  ·  ")));
    m_ui.TxtStatus->setToolTip(m_baseHintVisible ? Texts::noBaseHint() : QString());
}

void MainWindow::toggleCompression()
{
    const bool on = m_ui.CheckComp->isChecked();
    m_compress = on;
    ProgramSettings().setValue(settings::COMPRESS, on);
    m_ui.TxtComp->setEnabled(on);
    m_ui.UDComp->setEnabled(on);
}

void MainWindow::syncLevelFromText()
{
    bool ok = false;
    const int level = m_ui.TxtComp->text().toInt(&ok);
    if (ok && level >= MIN_COMPRESSION_LEVEL && level <= MAX_COMPRESSION_LEVEL)
        m_ui.UDComp->setValue(level);
}

void MainWindow::startConversion()
{
    // The field takes a code as people write it; the stored form is shown.
    const std::string written = m_ui.TxtCode->text().toStdString();
    const std::string code = normalizeGameCode(written);
    if (!isValidGameCode(code)) {
        m_dialogs.message(this, Texts::captionError(), Texts::gameCodeRefusal(written));
        return;
    }
    m_ui.TxtCode->setText(QString::fromStdString(code));
    if (normalizeTitle(m_ui.TxtTitle->text().toStdString()).blank()) {
        reportError(Error{ErrorCode::EmptyTitle, {}});
        return;
    }
    if (m_sourceIsEboot)
        startUpdate();
    else
        startBuild();
}

Result<std::optional<PackageBlobs>> MainWindow::officialParts()
{
    auto stored = loadStoredBase(defaultBaseFolder());
    if (!stored) {
        // Never a silent fall-back to the stand-ins: the user must know the
        // package would not boot.
        m_dialogs.message(this, Texts::captionError(),
                          Texts::error(stored.error()) + QStringLiteral("\n") + Texts::baseDamagedAdvice());
        return stored.error();
    }
    if (!stored.value())
        return std::optional<PackageBlobs>{};
    return std::optional<PackageBlobs>(std::move(stored.value()->blobs));
}

void MainWindow::importOfficialParts()
{
    const QString path = m_dialogs.openFile(this, FileKind::OfficialPackage);
    if (path.isEmpty())
        return;
    auto base = readDonorPackage(toPath(path), std::nullopt);
    if (!base) {
        reportError(base.error());
        return;
    }
    const std::filesystem::path folder = defaultBaseFolder();
    if (Status st = storeBase(folder, base.value()); !st) {
        reportError(st.error());
        return;
    }
    const DonorRecord &r = base.value().record;
    QString text = Texts::baseStored(r.title, r.discId, r.contentId, base.value().blobs.dataPsp.size(),
                                     base.value().blobs.keys.has_value(), folder);
    if (!base.value().blobs.keys)
        text += QStringLiteral("\n\n") + Texts::baseWithoutKeys();
    if (!r.knownTag)
        text += QStringLiteral("\n\n") + Texts::unknownLoaderTag();
    m_baseHintVisible = false;
    showStatus();
    m_dialogs.message(this, Texts::captionSuccess(), text);
}

void MainWindow::showDiscs()
{
    m_ui.ListDiscs->clear();
    if (m_sourceIsEboot && m_loaded) {
        for (std::size_t n = 0; n < m_loaded->discs.size(); ++n)
            m_ui.ListDiscs->addItem(
                QStringLiteral("%1: %2").arg(n + 1).arg(QString::fromStdString(m_loaded->discs[n].gameCode)));
    } else {
        for (int n = 0; n < m_discs.size(); ++n)
            m_ui.ListDiscs->addItem(QStringLiteral("%1: %2").arg(n + 1).arg(m_discs[n]));
    }
    const bool editable = !m_sourceIsEboot;
    for (QPushButton *button : {m_ui.BtnDiscAdd, m_ui.BtnDiscUp, m_ui.BtnDiscDown, m_ui.BtnDiscRemove})
        button->setEnabled(editable);
    m_ui.TxtDiscCount->setText(Texts::discCount(m_ui.ListDiscs->count()));
}

void MainWindow::addDiscs()
{
    const QStringList paths = m_dialogs.openFiles(this, FileKind::Disc);
    if (paths.isEmpty())
        return;
    if (m_sourceIsEboot) {
        m_sourceIsEboot = false;
        m_loaded.reset();
        m_discs.clear();
        setSourceKind(SourceKind::DiscImage);
    }
    if (m_discs.size() + paths.size() > static_cast<qsizetype>(MAX_DISCS)) {
        m_dialogs.message(this, Texts::captionError(), Texts::tooManyDiscs());
        return;
    }
    // The first discs are chosen as "选择 ISO/PBP" chooses one; later ones join them.
    if (m_discs.isEmpty()) {
        useDiscs(paths, paths.front());
        return;
    }
    m_discs << paths;
    showDiscs();
    planChosenDiscs(false);
}

void MainWindow::moveDisc(int step)
{
    const int row = m_ui.ListDiscs->currentRow();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= m_discs.size())
        return;
    m_discs.swapItemsAt(row, to);
    showDiscs();
    m_ui.ListDiscs->setCurrentRow(to);
    planChosenDiscs(false);
}

void MainWindow::removeDisc()
{
    const int row = m_ui.ListDiscs->currentRow();
    if (row < 0 || row >= m_discs.size() || m_discs.size() == 1)
        return;
    m_discs.removeAt(row);
    showDiscs();
    planChosenDiscs(false);
}

void MainWindow::startBuild()
{
    BuildOverrides overrides;
    overrides.title = m_ui.TxtTitle->text().toStdString();
    overrides.gameCode = m_ui.TxtCode->text().toStdString();
    NullProgress silent;
    auto plan = planBuild(discPaths(), overrides, silent);
    if (!plan) {
        reportError(plan.error());
        return;
    }
    auto blobs = officialParts();
    if (!blobs)
        return;
    BuildRequest request = plan.value().request();
    request.blobs = std::move(blobs).value();
    request.outputBase = outputBase();
    request.assets = m_slots;
    // Whether any block went in uncompressed; the box may change while the build runs.
    auto storedBlocks = std::make_shared<std::atomic<bool>>(false);
    request.compression = [this, storedBlocks] {
        const CompressionSetting setting{m_compress.load(), m_level.load()};
        if (!setting.enabled)
            storedBlocks->store(true);
        return setting;
    };
    QStringList notes;
    for (const PlanNotice &notice : plan.value().notices)
        notes << Texts::planNotice(notice);
    m_plan = std::make_shared<const BuildPlan>(std::move(plan).value());
    showStatus();

    auto result = std::make_shared<std::optional<Result<BuildOutcome>>>();
    const bool standIns = !request.blobs;
    m_jobs.start([request, result](ProgressSink &progress) { *result = buildEboot(request, progress); },
                 [this, result, notes, storedBlocks, standIns] {
                     const Result<BuildOutcome> &outcome = **result;
                     if (!outcome) {
                         reportError(outcome.error());
                         return;
                     }
                     QString text = Texts::buildSuccess(outcome.value().outputFolder);
                     m_builtPackage = outcome.value().package;
                     m_ui.BtnVerify->setVisible(true);
                     QStringList all = notes;
                     if (storedBlocks->load())
                         all << Texts::storedBlocksWarning();
                     if (outcome.value().keysFile == KeysFile::NoKeys)
                         all << Texts::baseWithoutKeys();
                     // Said once a session, where it stays in sight without
                     // a box to click away after every build.
                     if (standIns && !m_baseHintShown) {
                         m_baseHintVisible = true;
                         m_baseHintShown = true;
                         showStatus();
                     }
                     for (const QString &note : all)
                         text += QStringLiteral("\n\n") + note;
                     m_dialogs.message(this, Texts::captionSuccess(), text);
                 });
}

void MainWindow::startUpdate()
{
    if (!m_loaded)
        return;
    const UpdateRequest request{m_ui.TxtTitle->text().toStdString(), m_ui.TxtCode->text().toStdString(), m_slots};
    if (planUpdate(*m_loaded, request.assets) == UpdatePlan::NeedsRepack) {
        const QString name = QString::fromStdString(m_loaded->path.filename().string());
        const auto answer = m_dialogs.message(this, Texts::captionWarning(),
                                              Texts::repackQuestion(name, grownAssets(*m_loaded, request.assets)),
                                              QMessageBox::Yes | QMessageBox::No);
        if (answer == QMessageBox::Yes)
            startRepack(request);
        return;
    }
    if (Status st = updateEbootInPlace(*m_loaded, request); !st) {
        reportError(st.error());
        return;
    }
    // The offsets stay; the file's length and tail moved with the warning picture.
    if (auto reloaded = ebf::loadEboot(m_loaded->path))
        m_loaded = std::move(reloaded).value();
    m_dialogs.message(this, Texts::captionSuccess(), Texts::updateSuccess());
}

void MainWindow::startRepack(const UpdateRequest &request)
{
    auto blobs = officialParts();
    if (!blobs)
        return;
    UpdateRequest withParts = request;
    withParts.blobs = std::move(blobs).value();
    const LoadedPackage package = *m_loaded;
    const std::filesystem::path keysFolder = outputFolder(outputBase(), request.gameCode);
    auto result = std::make_shared<std::optional<Result<RepackOutcome>>>();
    m_jobs.start([package, request = withParts, keysFolder,
                  result](ProgressSink &progress) { *result = repackEboot(package, request, keysFolder, progress); },
                 [this, result, keysFolder] {
                     const Result<RepackOutcome> &outcome = **result;
                     if (!outcome) {
                         reportError(outcome.error());
                         return;
                     }
                     // Further updates and extractions work on the new layout.
                     m_loaded = outcome.value().reloaded;
                     m_dialogs.message(this, Texts::captionSuccess(), Texts::repackSuccess(m_loaded->path, keysFolder));
                 });
}

void MainWindow::extractDiscs()
{
    if (!m_loaded)
        return;
    const SaveChoice choice = m_dialogs.saveFile(this, FileKind::CueSheet, QStringLiteral("cue"));
    if (choice.path.isEmpty())
        return;
    ExtractionRequest request;
    request.target = toPath(choice.path);
    request.cue = true;
    request.split = choice.filter == 1;
    auto plan = planExtraction(*m_loaded, request);
    if (!plan) {
        reportError(plan.error());
        return;
    }
    // One question for every file the extraction would replace.
    const bool replace = !plan.value().existing.empty();
    if (replace) {
        QStringList names;
        for (const auto &file : plan.value().existing)
            names << QString::fromStdString(file.string());
        const auto answer =
            m_dialogs.message(this, Texts::captionWarning(), Texts::replaceFilesQuestion(names.join(QLatin1Char('\n'))),
                              QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return;
    }
    const LoadedPackage package = *m_loaded;
    auto result = std::make_shared<std::optional<Result<ExtractOutcome>>>();
    m_jobs.start([package, plan = std::move(plan).value(), replace,
                  result](ProgressSink &progress) { *result = runExtraction(package, plan, replace, progress); },
                 [this, result] {
                     const Result<ExtractOutcome> &outcome = **result;
                     if (!outcome) {
                         reportError(outcome.error());
                         return;
                     }
                     QString text = Texts::extractSuccess();
                     for (const AssetWriteFailure &failure : outcome.value().assetFailures)
                         text += QStringLiteral("\n") + Texts::cannotWriteAsset(failure.path);
                     m_dialogs.message(this, Texts::captionSuccess(), text);
                 });
}

void MainWindow::verifyPackage()
{
    std::optional<LoadedPackage> package = m_loaded;
    if (!package || (!m_sourceIsEboot && !m_builtPackage.empty())) {
        auto loaded = ebf::loadEboot(m_builtPackage);
        if (!loaded) {
            reportError(loaded.error());
            return;
        }
        package = std::move(loaded).value();
    }
    auto result = std::make_shared<std::optional<Result<Verification>>>();
    m_jobs.start([package = *package, result](ProgressSink &progress) { *result = verifyEboot(package, progress); },
                 [this, result] {
                     const Result<Verification> &outcome = **result;
                     if (!outcome) {
                         reportError(outcome.error());
                         return;
                     }
                     const bool sound = outcome.value().sound();
                     m_dialogs.message(this, sound ? Texts::captionSuccess() : Texts::captionWarning(),
                                       verificationText(outcome.value()));
                 });
}

void MainWindow::choosePictureFor(AssetSlot slot)
{
    const QString path = m_dialogs.openFile(this, FileKind::Picture);
    if (!path.isEmpty())
        importPicture(slot, path);
}

void MainWindow::importPicture(AssetSlot slot, const QString &path)
{
    auto png = convertPictureToPng(toPath(path));
    if (!png) {
        reportError(png.error());
        return;
    }
    if (!pictureFitsSlot(png.value(), slot)) {
        // Asked until the user says to remember the answer.
        ProgramSettings settings;
        const QString choice = settings.value(settings::FIT, QStringLiteral("ask")).toString();
        bool fit = choice == QStringLiteral("always");
        if (choice != QStringLiteral("always") && choice != QStringLiteral("never")) {
            const FitAnswer answer =
                m_dialogs.askFit(this, Texts::fitQuestion(Texts::slotName(slot), pngPictureSize(png.value()),
                                                          fittingSize(slot, pngPictureSize(png.value()))));
            fit = answer.fit;
            if (answer.remember)
                settings.setValue(settings::FIT, fit ? QStringLiteral("always") : QStringLiteral("never"));
        }
        if (fit) {
            png = fitPictureToSlot(png.value(), slot);
            if (!png) {
                reportError(png.error());
                return;
            }
        }
    }
    m_slots[slot] = std::move(png).value();
    showSlot(slot);
}

void MainWindow::chooseIcon()
{
    choosePictureFor(AssetSlot::Icon0);
}

void MainWindow::choosePicture()
{
    choosePictureFor(activePageSlot());
}

void MainWindow::removeIcon()
{
    m_slots.clear(AssetSlot::Icon0);
    m_ui.ImgICON->clear();
}

void MainWindow::removePicture()
{
    const AssetSlot slot = activePageSlot();
    m_slots.clear(slot);
    viewFor(slot)->clear();
}

void MainWindow::setWholeFile(AssetSlot slot, QLabel *label, FileKind kind)
{
    const QString path = m_dialogs.openFile(this, kind);
    if (path.isEmpty())
        return;
    if (Status st = m_slots.setFromFile(slot, toPath(path)); !st) {
        reportError(st.error());
        return;
    }
    label->setText(Texts::loaded());
}

void MainWindow::showWholeFiles()
{
    m_ui.TxtIcon1->setText(m_slots.isEmpty(AssetSlot::Icon1) ? Texts::notSet() : Texts::loaded());
    m_ui.TxtSnd0->setText(m_slots.isEmpty(AssetSlot::Snd0) ? Texts::notSet() : Texts::loaded());
}

void MainWindow::choosePmf()
{
    setWholeFile(AssetSlot::Icon1, m_ui.TxtIcon1, FileKind::Pmf);
}

void MainWindow::chooseSound()
{
    setWholeFile(AssetSlot::Snd0, m_ui.TxtSnd0, FileKind::At3);
}

void MainWindow::removePmf()
{
    m_slots.clear(AssetSlot::Icon1);
    m_ui.TxtIcon1->setText(Texts::notSet());
}

void MainWindow::removeSound()
{
    m_slots.clear(AssetSlot::Snd0);
    m_ui.TxtSnd0->setText(Texts::notSet());
}

void MainWindow::openManualWindow()
{
    m_docM->exec();
}

void MainWindow::openBatchWindow()
{
    m_batch->exec();
}

std::optional<BatchSettings> MainWindow::batchSettings()
{
    auto blobs = officialParts();
    if (!blobs)
        return std::nullopt;
    BatchSettings settings;
    settings.outputBase = outputBase();
    settings.compression = {m_compress.load(), m_level.load()};
    settings.blobs = std::move(blobs).value();
    return settings;
}

void MainWindow::setBusy(bool busy)
{
    // While a job runs, nothing may start another one or change its inputs.
    for (QWidget *w : std::initializer_list<QWidget *>{m_ui.BtnGO, m_ui.BtnExt, m_ui.BtnVerify, m_ui.BtnSel,
                                                       m_ui.BtnIcon, m_ui.BtnIconRemove, m_ui.BtnPic, m_ui.BtnPicRemove,
                                                       m_ui.BtnPmf, m_ui.BtnSnd, m_ui.BtnSndRemove, m_ui.BtnPmfRemove,
                                                       m_ui.BtnMake, m_ui.BtnBase, m_ui.BtnBatch})
        w->setEnabled(!busy);
    setAcceptDrops(!busy);
    if (!busy && m_ui.PicPage->currentWidget() == m_ui.DiscSheet) {
        m_ui.BtnPic->setEnabled(false);
        m_ui.BtnPicRemove->setEnabled(false);
    }
}

void MainWindow::restoreSettings()
{
    ProgramSettings settings;
    const bool compress = settings.value(settings::COMPRESS, true).toBool();
    m_ui.CheckComp->setChecked(compress);
    toggleCompression();
    const int level = settings.value(settings::LEVEL, MAX_COMPRESSION_LEVEL).toInt();
    if (level >= MIN_COMPRESSION_LEVEL && level <= MAX_COMPRESSION_LEVEL)
        m_ui.UDComp->setValue(level);
    if (!restoreGeometry(settings.value(settings::MAIN_GEOMETRY).toByteArray()))
        resize(sizeHint());
    m_ui.LangBox->setCurrentIndex(m_ui.LangBox->findData(static_cast<int>(storedLanguage())));
}

void MainWindow::retranslate()
{
    m_ui.retranslateUi(this);
    setWindowTitle(QStringLiteral("ebootforge %1").arg(QStringLiteral(EBF_VERSION)));
    m_ui.LangBox->setItemText(0, tr("自动"));
    setSourceKind(m_sourceIsEboot ? SourceKind::Eboot : SourceKind::DiscImage);
    showWholeFiles();
    showDiscs();
    showStatus();
}

void MainWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

std::optional<AssetSlot> MainWindow::slotAt(QPoint point) const
{
    const QWidget *under = childAt(point);
    if (under == nullptr)
        return std::nullopt;
    if (under == m_ui.IconFrame || m_ui.IconFrame->isAncestorOf(under))
        return AssetSlot::Icon0;
    const QWidget *page = m_ui.PicPage->currentWidget();
    if (page != m_ui.DiscSheet && (under == page || page->isAncestorOf(under)))
        return activePageSlot();
    return std::nullopt;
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
    openDropped(paths, slotAt(event->position().toPoint()));
}

void MainWindow::openDropped(const QStringList &paths, std::optional<AssetSlot> slot)
{
    if (isBusy() || paths.isEmpty())
        return;
    if (paths.size() == 1) {
        // A picture dropped beside the slots is no input either: it goes to
        // the picture tab in sight, as its set button would put it.
        if (isPictureFile(toPath(paths.front()))) {
            if (!slot && m_ui.PicPage->currentWidget() != m_ui.DiscSheet)
                slot = activePageSlot();
            if (slot)
                importPicture(*slot, paths.front());
            return;
        }
        openInput(paths.front());
        return;
    }
    // Several files make the discs of one game, in the order given.
    if (paths.size() > static_cast<qsizetype>(MAX_DISCS)) {
        m_dialogs.message(this, Texts::captionError(), Texts::tooManyDiscs());
        return;
    }
    for (const QString &path : paths) {
        const std::filesystem::path file = toPath(path);
        const std::string ext = lowerExtension(file);
        if (ext == ".pbp" || ext == ".m3u" || isPictureFile(file)) {
            reportError(Error{ErrorCode::InvalidArgument, Reason::None, file});
            return;
        }
    }
    useDiscs(paths, paths.front());
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    ProgramSettings().setValue(settings::MAIN_GEOMETRY, saveGeometry());
    // Closing asks nothing: a running job is stopped and removes its
    // unfinished file before the window goes.
    m_jobs.cancelAndWait();
    event->accept();
}

} // namespace ebf
