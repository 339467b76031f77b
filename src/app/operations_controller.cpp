#include "operations_controller.h"
#include "common/file_names.h"

#include "assets_panel.h"
#include "dialogs.h"
#include "disc_panel.h"
#include "language.h"
#include "local_path.h"
#include "package_wording.h"
#include "plan_wording.h"
#include "program_settings.h"
#include "verification_text.h"
#include "window_texts.h"

#include "eboot/build_eboot.h"
#include "eboot/output_folder.h"
#include "eboot/verify_eboot.h"
#include "formats/block_codec.h"
#include "game/game_code.h"
#include "game/title.h"
#include "plan/build_plan.h"
#include "plan/extraction_plan.h"
#include "templates/base_store.h"

#include <QIntValidator>

#include <memory>

namespace ebf {

OperationsController::OperationsController(Ui::MainWindow &ui, Dialogs &dialogs, QWidget *window, DiscPanel &discs,
                                           AssetsPanel &assets, std::function<std::filesystem::path()> outputBase,
                                           std::function<OutputLayout()> layout)
    : QObject(window), m_ui(ui), m_dialogs(dialogs), m_window(window), m_discs(discs), m_assets(assets),
      m_outputBase(std::move(outputBase)), m_layout(std::move(layout)), m_jobs(this)
{
    m_ui.TxtComp->setValidator(new QIntValidator(MIN_COMPRESSION_LEVEL, MAX_COMPRESSION_LEVEL, this));
    connect(m_ui.BtnGO, &QPushButton::clicked, this, &OperationsController::startConversion);
    connect(m_ui.BtnExt, &QPushButton::clicked, this, &OperationsController::extractDiscs);
    connect(m_ui.BtnVerify, &QPushButton::clicked, this, &OperationsController::verifyPackage);
    connect(m_ui.BtnBase, &QPushButton::clicked, this, &OperationsController::importOfficialParts);
    connect(m_ui.CheckComp, &QCheckBox::clicked, this, &OperationsController::toggleCompression);
    connect(m_ui.UDComp, &QSpinBox::valueChanged, this, [this](int level) {
        m_level = level;
        if (m_ui.TxtComp->text() != QString::number(level))
            m_ui.TxtComp->setText(QString::number(level));
        ProgramSettings().setValue(settings::LEVEL, level);
    });
    connect(m_ui.TxtComp, &QLineEdit::textEdited, this, &OperationsController::syncLevelFromText);
    connect(m_ui.TxtComp, &QLineEdit::editingFinished, this,
            [this] { m_ui.TxtComp->setText(QString::number(m_ui.UDComp->value())); });
    connect(&m_jobs, &JobRunner::rangeChanged, m_ui.ConvPer,
            [this](int maximum) { m_ui.ConvPer->setRange(0, maximum); });
    connect(&m_jobs, &JobRunner::positionChanged, m_ui.ConvPer, &QProgressBar::setValue);
    connect(&m_jobs, &JobRunner::faulted, this, [this](const Error &error) { endJob(&error, {}); });
    connect(&m_jobs, &JobRunner::busyChanged, this, [this](bool busy) {
        // While a job runs, nothing may start another one.
        for (QWidget *w : {m_ui.BtnExt, m_ui.BtnVerify, m_ui.BtnBase})
            w->setEnabled(!busy);
        if (busy)
            resetProgress();
        emit busyChanged(busy);
    });
}

void OperationsController::resetProgress()
{
    m_ui.ConvPer->setRange(0, 100);
    m_ui.ConvPer->setValue(0);
    m_ui.ConvPer->setTextVisible(false);
}

void OperationsController::endJob(const Error *error, const std::filesystem::path &kept)
{
    // The bar keeps saying how the job ended until another input is chosen.
    QString word = Texts::jobDone();
    if (error && error->code == ErrorCode::Cancelled)
        word = Texts::jobCancelled();
    else if (error)
        word = Texts::jobFailed();
    if (!error)
        m_ui.ConvPer->setValue(m_ui.ConvPer->maximum());
    m_ui.ConvPer->setFormat(word);
    m_ui.ConvPer->setTextVisible(true);
    if (!error)
        return;
    if (error->code == ErrorCode::Cancelled) {
        m_dialogs.message(m_window, Texts::jobCancelled(),
                          kept.empty() ? Texts::cancelledNothingWritten() : Texts::cancelledOldKept(kept));
        return;
    }
    reportFailure(m_dialogs, m_window, *error);
}

OperationsController::~OperationsController()
{
    // A running job reports back to this controller; it must end first.
    m_jobs.cancelAndWait();
}

void OperationsController::reportError(const Error &error)
{
    reportFailure(m_dialogs, m_window, error);
}

void OperationsController::restoreSettings()
{
    ProgramSettings settings;
    m_ui.CheckComp->setChecked(settings.value(settings::COMPRESS, true).toBool());
    toggleCompression();
    const int level = settings.value(settings::LEVEL, DEFAULT_COMPRESSION_LEVEL).toInt();
    if (level >= MIN_COMPRESSION_LEVEL && level <= MAX_COMPRESSION_LEVEL)
        m_ui.UDComp->setValue(level);
}

void OperationsController::toggleCompression()
{
    const bool on = m_ui.CheckComp->isChecked();
    m_compress = on;
    m_discs.setCompressionOff(!on);
    ProgramSettings().setValue(settings::COMPRESS, on);
    m_ui.TxtComp->setEnabled(on);
    m_ui.UDComp->setEnabled(on);
}

void OperationsController::syncLevelFromText()
{
    bool ok = false;
    const int level = m_ui.TxtComp->text().toInt(&ok);
    if (ok && level >= MIN_COMPRESSION_LEVEL && level <= MAX_COMPRESSION_LEVEL)
        m_ui.UDComp->setValue(level);
}

void OperationsController::startConversion()
{
    // The plans check the fields; the window only reports what they say.
    if (m_discs.sourceIsEboot())
        startUpdate();
    else
        startBuild();
}

Result<std::optional<PackageBlobs>> OperationsController::officialParts()
{
    auto stored = loadStoredBase(defaultBaseFolder());
    if (!stored) {
        // Never a silent fall-back to the stand-ins: the user must know the
        // package would not boot.
        m_dialogs.message(m_window, Texts::captionError(),
                          Texts::error(stored.error()) + QStringLiteral("\n") + Texts::baseDamagedAdvice());
        return stored.error();
    }
    if (!stored.value())
        return std::optional<PackageBlobs>{};
    return std::optional<PackageBlobs>(std::move(stored.value()->blobs));
}

void OperationsController::importOfficialParts()
{
    const QString path = m_dialogs.openFile(m_window, FileKind::OfficialPackage);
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
    m_discs.setBaseHint(false);
    m_dialogs.message(m_window, Texts::captionSuccess(), text);
}

void OperationsController::startBuild()
{
    // The plan made when the discs were chosen, with the fields as they are now.
    const std::shared_ptr<const BuildPlan> chosen = m_discs.plan();
    if (!chosen)
        return;
    auto plan = renamePlan(*chosen, m_ui.TxtTitle->text().toStdString(), m_ui.TxtCode->text().toStdString(),
                           !m_ui.CheckAuto->isChecked());
    if (!plan) {
        reportError(plan.error());
        return;
    }
    // The field takes a code as people write it; the stored form is shown.
    m_ui.TxtCode->setText(QString::fromStdString(plan.value().gameCode));
    auto blobs = officialParts();
    if (!blobs)
        return;
    // What the build runs with is what was set when it started; the
    // controls stay locked while it runs.
    BuildSettings settings;
    settings.blobs = std::move(blobs).value();
    settings.outputBase = m_outputBase();
    settings.layout = m_layout();
    settings.assets = m_assets.assets();
    settings.compression = {m_compress, m_level};
    std::filesystem::path kept;
    if (const auto existing = plan.value().packageToReplace(settings)) {
        const auto answer =
            m_dialogs.message(m_window, Texts::captionWarning(), Texts::replacePackageQuestion(*existing),
                              QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return;
        settings.replaceExisting = true;
        kept = existing->path;
    }
    const BuildRequest request = plan.value().request(settings);

    auto result = std::make_shared<std::optional<Result<BuildOutcome>>>();
    const bool standIns = !request.blobs;
    m_jobs.start([request, result](ProgressSink &progress) { *result = buildEboot(request, progress); },
                 [this, result, standIns, kept, compressed = settings.compression.enabled] {
                     const Result<BuildOutcome> &outcome = **result;
                     if (!outcome) {
                         endJob(&outcome.error(), kept);
                         return;
                     }
                     endJob(nullptr, {});
                     QString text = outcome.value().keysFile == KeysFile::NotInLayout
                                        ? Texts::flatBuildSuccess(outcome.value().package)
                                        : Texts::buildSuccess(outcome.value().outputFolder, outcome.value().keysFile);
                     m_builtPackage = outcome.value().package;
                     m_ui.BtnVerify->setVisible(true);
                     // The plan's warnings were in sight before the build;
                     // here only what the build itself found.
                     QStringList all;
                     if (outcome.value().rawBlocks > 0)
                         all << QString::fromStdString(
                             compressed ? rawBlocksWords(outcome.value().rawBlocks, wordingLanguage())
                                        : uncompressedWords(wordingLanguage()) + ' ' +
                                              storedBlocksCountWords(outcome.value().rawBlocks, wordingLanguage()));
                     if (outcome.value().keysFile == KeysFile::NoKeys)
                         all << Texts::baseWithoutKeys();
                     if (outcome.value().keysFile == KeysFile::KeptExisting)
                         all << Texts::keptExistingKeys(outcome.value().keys);
                     if (const QString sbi = Texts::sbiFiles(outcome.value().sbiFiles); !sbi.isEmpty())
                         all << sbi;
                     // Said once a session, where it stays in sight without
                     // a box to click away after every build.
                     if (standIns && !m_baseHintShown) {
                         m_baseHintShown = true;
                         m_discs.setBaseHint(true);
                     }
                     for (const QString &note : all)
                         text += QStringLiteral("\n\n") + note;
                     m_dialogs.message(m_window, Texts::captionSuccess(), text);
                 });
}

void OperationsController::startUpdate()
{
    if (!m_discs.loadedPackage())
        return;
    // An update of it that was cut off (by another run) is rolled back first,
    // and the package read again, as it now is.
    auto prepared = prepareForUpdate(m_discs.loadedPackage()->path);
    if (!prepared) {
        reportError(prepared.error());
        return;
    }
    if (prepared.value() != Recovery::NothingToDo) {
        auto reread = loadEboot(m_discs.loadedPackage()->path);
        if (!reread) {
            reportError(reread.error());
            return;
        }
        m_discs.setLoadedPackage(std::move(reread).value());
    }
    const std::optional<LoadedPackage> &loaded = m_discs.loadedPackage();
    UpdateOverrides overrides{m_ui.TxtTitle->text().toStdString(), m_ui.TxtCode->text().toStdString(),
                              m_assets.assets(), m_outputBase()};
    auto planned = planUpdate(*loaded, overrides);
    if (!planned) {
        reportError(planned.error());
        return;
    }
    const UpdatePlan &plan = planned.value();
    m_ui.TxtCode->setText(QString::fromStdString(plan.request.gameCode));
    QStringList notices;
    for (const PlanNotice &notice : plan.notices)
        notices << Texts::planNotice(notice);
    if (plan.way == UpdateWay::NeedsRepack) {
        QString question = Texts::repackQuestion(loaded->path, plan.grown);
        if (!notices.isEmpty())
            question = notices.join(QLatin1Char('\n')) + QStringLiteral("\n\n") + question;
        const auto answer =
            m_dialogs.message(m_window, Texts::captionWarning(), question, QMessageBox::Yes | QMessageBox::No);
        if (answer == QMessageBox::Yes)
            startRepack(plan);
        return;
    }
    NullProgress quiet;
    if (auto done = runUpdate(*loaded, plan, quiet); !done) {
        reportError(done.error());
        return;
    }
    // The offsets stay; the file's length and tail moved with the warning picture.
    if (auto reloaded = loadEboot(loaded->path))
        m_discs.setLoadedPackage(std::move(reloaded).value());
    QString text = Texts::updateSuccess();
    if (!notices.isEmpty())
        text += QStringLiteral("\n\n") + notices.join(QLatin1Char('\n'));
    m_dialogs.message(m_window, Texts::captionSuccess(), text);
}

void OperationsController::startRepack(const UpdatePlan &plan)
{
    auto blobs = officialParts();
    if (!blobs)
        return;
    UpdatePlan withParts = plan;
    withParts.request.blobs = std::move(blobs).value();
    const LoadedPackage package = *m_discs.loadedPackage();
    auto result = std::make_shared<std::optional<Result<UpdateOutcome>>>();
    m_jobs.start([package, plan = std::move(withParts),
                  result](ProgressSink &progress) { *result = runUpdate(package, plan, progress); },
                 [this, result, kept = package.path] {
                     const Result<UpdateOutcome> &outcome = **result;
                     if (!outcome) {
                         endJob(&outcome.error(), kept);
                         return;
                     }
                     endJob(nullptr, {});
                     assert(outcome.value().repack);
                     const RepackOutcome &repacked = *outcome.value().repack;
                     // Further updates and extractions work on the new layout.
                     m_discs.setLoadedPackage(repacked.reloaded);
                     m_dialogs.message(
                         m_window, Texts::captionSuccess(),
                         Texts::repackSuccess(repacked.reloaded.path, repacked.keys.parent_path(), repacked.keysFile));
                 });
}

void OperationsController::extractDiscs()
{
    if (!m_discs.loadedPackage())
        return;
    const SaveChoice choice = m_dialogs.saveFile(m_window, FileKind::CueSheet, QStringLiteral("cue"));
    if (choice.path.isEmpty())
        return;
    ExtractionRequest request;
    request.target = toPath(choice.path);
    request.cue = true;
    request.split = choice.filter == 1;
    const LoadedPackage package = *m_discs.loadedPackage();
    auto plan = planExtraction(package, request);
    if (!plan) {
        reportError(plan.error());
        return;
    }
    // One question for every file the extraction would replace.
    const bool replace = !plan.value().existing.empty();
    if (replace) {
        QStringList names;
        for (const auto &file : plan.value().existing)
            names << QString::fromStdString(utf8Name(file));
        const auto answer = m_dialogs.message(m_window, Texts::captionWarning(),
                                              Texts::replaceFilesQuestion(names.join(QLatin1Char('\n'))),
                                              QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return;
    }
    auto result = std::make_shared<std::optional<Result<ExtractOutcome>>>();
    m_jobs.start([package, plan = std::move(plan).value(), replace,
                  result](ProgressSink &progress) { *result = runExtraction(package, plan, replace, progress); },
                 [this, result, discs = package.discs.size()] {
                     const Result<ExtractOutcome> &outcome = **result;
                     if (!outcome) {
                         endJob(&outcome.error(), {});
                         return;
                     }
                     endJob(nullptr, {});
                     QString text = Texts::extractSuccess();
                     for (const AssetWriteFailure &failure : outcome.value().assetFailures)
                         text += QStringLiteral("\n") + Texts::cannotWriteAsset(failure.path);
                     for (const std::string &note : extractionNotes(outcome.value(), discs, wordingLanguage()))
                         text += QStringLiteral("\n") + QString::fromStdString(note);
                     m_dialogs.message(m_window, Texts::captionSuccess(), text);
                 });
}

void OperationsController::verifyPackage()
{
    std::optional<LoadedPackage> package = m_discs.loadedPackage();
    if (!package || (!m_discs.sourceIsEboot() && !m_builtPackage.empty())) {
        auto loaded = loadEboot(m_builtPackage);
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
                         endJob(&outcome.error(), {});
                         return;
                     }
                     endJob(nullptr, {});
                     const bool sound = outcome.value().sound();
                     m_dialogs.message(m_window, sound ? Texts::captionSuccess() : Texts::captionWarning(),
                                       verificationText(outcome.value()));
                 });
}

std::optional<BuildSettings> OperationsController::batchSettings()
{
    auto blobs = officialParts();
    if (!blobs)
        return std::nullopt;
    BuildSettings settings;
    settings.outputBase = m_outputBase();
    settings.layout = m_layout();
    settings.compression = {m_compress, m_level};
    settings.assets = AssetSlots::defaults(windowPictureLanguage());
    settings.blobs = std::move(blobs).value();
    return settings;
}

} // namespace ebf
